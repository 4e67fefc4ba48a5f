// Stand-in until the pick tools are built: ends the pick state only.
#include "shell/picking.h"
#include "model/session.h"

void HandlePickClick(short, short, short, bool, bool, bool) {}
void DrawPromptArea() {}

void EndPickMode() {
  pickMode = kNoPick;
  pickStage = kNoPick;
}
