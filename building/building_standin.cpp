// Stand-ins for the alignment and threading entry points.  The layer's own
// columns are put in sequence order so saved alignment records mean something.
#include "building/building_standin.h"
#include "model/layers.h"

uint16_t ResetLayerAlignment(short layer) {
  if (layer < 0 || layer >= kLayerSlots) return 0;
  Layer &L = layerTable[layer];
  int16_t next = 0;
  for (uint32_t i = 0; L.groups && i < L.groupCount; i++) {
    Group *g = L.groups[i];
    bool amino = g->code >= 'A' && g->code <= 'Y' && g->code != 'X';
    g->alignColumn = amino && next < 32767 ? next++ : -1;
  }
  L.alignLength = L.groupCount;
  return L.alignLength;
}
void RebuildAlignRows() {}
void CompressAlignmentGaps() {}
short AlignLayerSequences(short, short, short, short) { return 0; }
short GenerateStructuralAlignment(short, short) { return 0; }
short ComputeThreadingEnergy(short, short, short, short) { return 0; }
void FreeMeanForceTables() {}
