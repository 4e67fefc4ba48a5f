// Release of the per-atom pair lists that the force-field set-up builds.
#include <cstdlib>
#include "forcefield/forcefield.h"
#include "model/layers.h"

void FreeAtomPairLists(short layer) {
  Layer &L = layerTable[layer];
  if (!L.groups || !L.atomRecords) return;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    AtomRecord *recs = L.atomRecords[i];
    const Group *g = L.groups[i];
    if (!recs || !g) continue;
    uint32_t n = uint32_t(g->atomCount) + g->hydrogenSlots;
    for (uint32_t a = 0; a < n; a++) {
      free(recs[a].pairList);
      recs[a].pairList = nullptr;
    }
  }
}
