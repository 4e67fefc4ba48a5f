// The Align-window row table.
#include "building/aligncolumns.h"

int16_t alignRows[kLayerSlots];

void RebuildAlignRows() {
  int counter = 0;
  for (int row = 0; row <= lastLayerIndex; row++) {
    for (int l = 0; l <= lastLayerIndex; l++) {
      const Layer &L = layerTable[l];
      if (!(L.flags & kLayerRawSequence) && L.alignRow == counter) {
        alignRows[row] = int16_t(l);
        counter++;
        break;
      }
    }
  }
  referenceLayer = alignRows[0];
}
