// Apple menu: the Tyr-to-Lys check, which offers to mutate every tyrosine of
// the current layer to lysine.
#include <cstdio>
#include "building/mutation.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/selection.h"
#include "model/session.h"
#include "shell/pendingservices.h"

// Uses the group selection as the work list: the user's selection is saved, the 'Y' groups are
// selected and counted, and after a yes each selected group is handed to MutateGroup through the
// shared mutation variables. The saved selection comes back whether there was nothing to do, the
// user declined or the groups were changed.
void CheckY2KCompliance() {
  if (lastLayerIndex < 0 || controlLayer < 0) {
    ShowMessage("Please load a protein first", false);
    return;
  }
  const short layer = controlLayer;
  SaveSelection(layer);
  SelectGroupKind(layer, layer, 'Y', false);
  const int n = CountSelectedGroups(layer);
  if (n == 0) {
    ShowMessage("This protein is Y2K compliant!", false);
  } else {
    char text[200];
    snprintf(text, sizeof text,
             "I'm afraid this protein is not Y2K compliant. I can fix that by mutating the %d Y to K. Do you wish to "
             "proceed ?",
             n);
    if (AskYesNo(text)) {
      mutationLayer = layer;
      for (uint32_t i = 0; i < layerTable[layer].groupCount; i++) {
        if (!(layerTable[layer].groups[i]->flags & kGroupSelected)) continue;
        // Cleared before each group, so no mutation starts with the active state left by the one
        // before.
        mutationActive = 0;
        mutationGroup = uint16_t(i);
        MutateGroup('K', -1);
      }
      mutationActive = 0;
      ShowMessage("You no longer have to worry: all Y have been mutated 2 K  :-)", false);
      redrawFlags |= 0xF;
    } else {
      ShowMessage("Too bad ;-)", false);
    }
  }
  RestoreSelection(layer);
}
