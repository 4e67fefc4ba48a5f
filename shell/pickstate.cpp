// Pick state and the common start of a pick mode.
#include "shell/pickstate.h"
#include "model/session.h"
#include "QuickdrawResources.h"

PickSlot pickSlots[kPickSlotCount];
uint8_t pickOption = 0;
uint8_t pickAllLayers = 0;
uint16_t savedToolMode = 0;

void BeginPickMode() {
  InitCursor();
  pickOption = 0;
  pickAllLayers = 0;
  promptText[0] = 0;
  messageLine[0] = 0;
  pickStage = 0;
  savedToolMode = (uint16_t)toolMode;
  toolMode = 0;
  redrawFlags |= kRedrawToolWindow | kRedrawPrompt;
}
