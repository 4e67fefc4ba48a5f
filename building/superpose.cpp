// The fit of one layer onto another from the groups selected in both.
#include "building/superpose.h"
#include <cmath>
#include <cstdlib>
#include <vector>
#include "model/atomchange.h"
#include "model/transform.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/notices.h"

// The atoms fitAtomSet takes from a pair of groups: first index and count, or
// a refusal message.
static const char *PairAtoms(const Group *ref, const Group *mov, uint32_t *first, uint32_t *n) {
  uint32_t m = ref->atomCount;
  switch (fitAtomSet) {
    case 0:  // CA; a group without one (a lone ion) adds nothing rather than a stray read
      *first = 1;
      *n = m > 1 && mov->atomCount > 1 ? 1 : 0;
      return nullptr;
    case 1:  // N, CA, C as far as both groups have them
      *first = 0;
      *n = m < 3 ? m : 3;
      if (mov->atomCount < *n) *n = mov->atomCount;
      return nullptr;
    case 2:
      *first = 4;
      *n = m > 4 ? m - 4 : 0;  // a group without side chain adds nothing
      return mov->atomCount == m ? nullptr
                                 : "Source structure does not have the same number of sidechain atoms than dest";
    default:
      *first = 0;
      *n = m;
      return mov->atomCount == m ? nullptr : "Source structure does not have the same number of atoms than dest";
  }
}

static std::vector<uint32_t> SelectedGroups(const Layer &L) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; L.groups && i < L.groupCount; i++)
    if (L.groups[i]->flags & kGroupSelected) out.push_back(i);
  return out;
}

short FitFromSelection(short reference, short moving) {
  if (reference < 0 || reference > lastLayerIndex || moving < 0 || moving > lastLayerIndex) return 1;
  const Layer &R = layerTable[reference];
  const Layer &M = layerTable[moving];
  std::vector<uint32_t> refGroups = SelectedGroups(R), movGroups = SelectedGroups(M);
  if (refGroups.empty() || movGroups.empty()) {
    ShowMessage("No groups selected. To select groups, use the Control Panel.", false);
    return 1;
  }
  if (refGroups.size() != movGroups.size()) {
    ShowMessage("\"Auto Fit\" impossible because there is not the same number of selected groups in each concerned "
                "layer",
                false);
    return 1;
  }
  std::vector<Point3D> target, mov;
  for (size_t k = 0; k < refGroups.size(); k++) {
    const Group *gr = R.groups[refGroups[k]];
    const Group *gm = M.groups[movGroups[k]];
    uint32_t first, n;
    const char *refusal = PairAtoms(gr, gm, &first, &n);
    if (refusal) {
      ShowMessageNumber(refusal, long(refGroups[k]), false);
      return 1;
    }
    const Point3D *pr = GroupAtoms(gr), *pm = GroupAtoms(gm);
    for (uint32_t a = first; a < first + n; a++) {
      // A pair with a missing atom on either side carries no position.
      if (IsMissing(pr[a]) || IsMissing(pm[a])) continue;
      target.push_back(pr[a]);
      mov.push_back(pm[a]);
    }
  }
  if (target.size() <= 2) {
    ShowMessage("I need at least 3 atoms to fit a molecule", false);
    return 1;
  }
  Point3D centroid;
  FitPointSets(target.data(), mov.data(), unsigned(target.size()), moving, &centroid, 1u << moving, false);
  // The layer stands elsewhere among the others: a save has that to keep.
  EndLayerAtomChange(moving, kAtomsMoved | kWholeLayerRigid);
  return 0;
}
