// The mutation pick tool: picking the residue, the pop-up of the new type,
// and Accept / Discard of the open mutation.
#include "shell/tools/mutationtool.h"
#include <cstdio>
#include "building/mutation.h"
#include "display/mutationpopup.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "shell/pickstate.h"
#include "windows/messages.h"

void EndToolPick() {
  toolMode = int16_t(savedToolMode);
  pickStage = kNoPick;
  pickMode = kNoPick;
  promptText[0] = 0;
  messageLine[0] = 0;
  redrawFlags |= kRedrawToolWindow | kRedrawPrompt;
}

short MutateTool(bool confirm, short rotamer) {
  if (mutationActive) {
    if (!confirm || ConfirmMutation() == 2) FinishMutation();
    else AcceptMutation();
    return 0;
  }
  if (pickStage == kNoPick) {
    BeginPickMode();
    snprintf(promptText, sizeof promptText, "Pick one group (or hit 'esc')");
    pickMode = 7;
    return 0;
  }
  if (pickStage != 0) return 0;
  mutationLayer = pickSlots[0].layer;
  mutationGroup = pickSlots[0].group;
  mutationRotamerRequest = rotamer;
  Group *g = MutationGroupPtr();
  const char *refusal = nullptr;
  if (!g) refusal = "Sorry, only amino-acids can be mutated.";
  else if (torsionToolActive && torsionLayer == mutationLayer && torsionGroup == mutationGroup)
    refusal = "You can't mutate a group while modifying it's torsion angles";
  else if (g->code > 'Y' || g->code < 'A' || g->code == 'X' ||
           (g->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) || g->atomCount < 4)
    refusal = "Sorry, only amino-acids can be mutated.";
  if (refusal) {
    ShowMessage(refusal, false);
    mutationActive = 0;
    EndToolPick();
    return 0;
  }
  mutationOldLetter = mutationLetter = char(g->code);
  drawingBusy = 1;
  // Without the pop-up no choice can come: the residue keeps its type and
  // the view is given back at once.
  mutationPickEnded = EndToolPick;
  if (!PopupMutationMenu()) ApplyChosenMutation();
  return 0;
}
