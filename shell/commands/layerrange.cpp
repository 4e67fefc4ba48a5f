// The layer range of a command and the raw-sequence question.
#include "shell/commands/layerrange.h"
#include "Events.h"
#include "model/layers.h"
#include "model/notices.h"
#include "shell/menus.h"

// Gives menu commands the layer span they act on, taken from the shift key and controlLayer, and
// the user's consent before a layer flagged kLayerRawSequence is touched.
bool CommandRange(short *first, short *last) {
  if (currentEvent.modifiers & shiftKey) {
    *first = 0;
    *last = lastLayerIndex;
  } else {
    *first = *last = controlLayer;
  }
  // If lastLayerIndex is -1, shift gives 0 to -1, which fails the last test.
  return *first >= 0 && *last <= lastLayerIndex && *first <= *last;
}

bool RawSequenceConfirmed() {
  if (controlLayer < 0 || !(layerTable[controlLayer].flags & kLayerRawSequence)) return true;
  return AskYesNo("Performing this operation on a 'raw sequence' is possible ONLY for proteins with all loops and "
                  "sidechains present (for example those that return from Dravek). Otherwise a CRASH might occur. "
                  "Do you really want to proceed?");
}
