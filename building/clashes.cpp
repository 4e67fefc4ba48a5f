// Side-chain against backbone contacts (see clashes.h).
#include "building/clashes.h"

#include <algorithm>

#include "model/distance.h"
#include "model/layers.h"
#include "model/settings.h"

// Counts, pair by pair, the side-chain atoms of one group that come too close to the leading atoms
// of the others, comparing squared distances to avoid roots; missing atoms are passed over and a
// group index out of range gives 0.
uint16_t CountSidechainClashes(short layer, uint16_t group, uint16_t first, uint16_t end) {
  const Layer &L = layerTable[layer];
  if (group >= L.groupCount) return 0;
  const Group *G = L.groups[group];
  const Point3D *ga = GroupAtoms(G);
  double d2max = hbondMinDistNoH * hbondMinDistNoH;
  uint32_t count = 0;
  end = std::min<uint16_t>(end, L.groupCount);
  for (uint32_t h = first; h < end; h++) {
    if (h == group) continue;
    const Group *H = L.groups[h];
    const Point3D *ha = GroupAtoms(H);
    // Far residues are skipped by their CAs; without both CAs every contact is counted.
    if (G->code <= 'Y' && H->code <= 'Y' && G->atomCount > 1 && H->atomCount > 1 && !IsMissing(ga[1]) &&
        !IsMissing(ha[1]) && SquaredDistance(ga[1], ha[1]) > 400.0)
      continue;
    int nb = std::min<int>(5, H->atomCount);
    for (int a = 4; a < G->atomCount; a++) {
      if (IsMissing(ga[a])) continue;
      for (int b = 0; b < nb; b++) {
        if (IsMissing(ha[b])) continue;
        double s = SquaredDistance(ga[a], ha[b]);
        // The lower bound, about 0.016 A, leaves out atoms that practically coincide.
        if (s > 0.00025 && s < d2max) count++;
      }
    }
  }
  // Counting in 32 bits and capping at 65535 keeps a huge count from wrapping to a small one.
  return uint16_t(std::min<uint32_t>(count, 0xFFFF));
}
