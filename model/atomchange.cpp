/*
 * Brings what is derived from a layer's atoms back in line after a change: H-bonds, disulfides and
 * stale flags first, then the box and redraw flag, and last the follow-up steps, which thus run
 * after the rest.
 */
#include "model/atomchange.h"
#include "model/bounds.h"
#include "model/hbondtable.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"

void EndAtomChange(short layer, uint16_t first, uint16_t last, uint32_t what) {
  if (layer < 0 || layer >= kLayerSlots || !layerTable[layer].groups) return;
  Layer &L = layerTable[layer];
  if (L.groupCount == 0) return;
  if (last >= L.groupCount) last = uint16_t(L.groupCount - 1);
  if (!(what & kPositionsRestored)) MarkLayerModified(layer);
  if (!(what & kWholeLayerRigid)) {
    if (!(what & (kHBondsKept | kOnlyRangeChanged)))
      DiscardHBonds(layer);
    else if (!(what & kHBondsKept) && L.hbonds)
      for (uint32_t g = first; g <= last; g++) RemoveGroupHBonds(layer, uint16_t(g));
    DetectSSBonds(layer);
    // The hydrogens stood on the atoms as they were and named: the energy
    // set-up places them afresh (each histidine's tautomer chosen again).
    if (!(what & kHydrogensFollowed)) L.flags |= kLayerHydrogensStale | kLayerTopologyStale;
  }
  // A rigid move needs this too, since the corners are absolute coordinates.
  ComputeLayerBounds(layer);
  redrawFlags |= 0x1;
  RunAtomsChangedSteps(layer, first, last, what);
}

// Empty layers return early, as groupCount - 1 would wrap to 65535.
void EndLayerAtomChange(short layer, uint32_t what) {
  if (layer < 0 || layer >= kLayerSlots || layerTable[layer].groupCount == 0) return;
  EndAtomChange(layer, 0, uint16_t(layerTable[layer].groupCount - 1), what);
}
