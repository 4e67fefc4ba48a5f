// The side-chain cone test shared by the threading energy and the buried
// mark of Protein Problems.
#include "building/cone.h"

#include <cmath>

#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"

namespace {

constexpr int kCA = 1, kCB = 4;  // amino-acid atoms: N, CA, C, O, then the side chain from CB

Point3D AtomOrMissing(const Group *g, int a) { return a < g->atomCount ? GroupAtoms(g)[a] : MissingPoint(); }

// The atom standing for a residue in its neighbours' cones: CB, CA for glycine.
Point3D ConeAtom(const Group *g) { return AtomOrMissing(g, g->code == 'G' ? kCA : kCB); }

// The end of the cone's axis: CB, or for glycine a pseudo-CB 1.1 A from CA at
// equal angles to CA-N and CA-C.
Point3D AxisEnd(const Group *g) {
  if (g->code != 'G') return AtomOrMissing(g, kCB);
  Point3D n = AtomOrMissing(g, 0), ca = AtomOrMissing(g, kCA), c = AtomOrMissing(g, 2);
  if (IsMissing(n) || IsMissing(ca) || IsMissing(c)) return MissingPoint();
  double j = (359.5 - BondAngle(n, ca, c)) / 2;
  Point3D cb = PlaceByTwoAngles(ca, n, c, 1.1, j, j);
  return cb.x == kNoSolution ? MissingPoint() : cb;
}

}  // namespace

void SelectInCone(short layer, uint16_t centre, double distance, double angle) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  if (centre >= l.groupCount || !IsAminoAcidResidue(l.groups[centre])) return;
  const Group *c = l.groups[centre];
  Point3D apex = AtomOrMissing(c, kCA), end = AxisEnd(c);
  bool axis = !IsMissing(apex) && !IsMissing(end) && SquaredDistance(apex, end) > 0;
  double cosLimit = std::cos(angle * 0.5 * (M_PI / 2) / 180);
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    g->flags &= ~uint32_t(kGroupSelected);
    if (!axis || !IsAminoAcidResidue(g)) continue;
    Point3D p = ConeAtom(g);
    if (IsMissing(p)) continue;
    double d2 = SquaredDistance(p, apex);
    // The apex itself (a glycine centre's own CA) has no direction: outside.
    if (d2 == 0 || d2 > distance * distance) continue;
    if (std::cos(BondAngle(p, apex, end) * M_PI / 180) > cosLimit) g->flags |= kGroupSelected;
  }
}

void MarkConeBuried(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) l.groups[i]->flags &= ~uint32_t(kGroupScratch2);
  for (int i = 0; i < l.groupCount; i++) {
    if (!IsAminoAcidResidue(l.groups[i])) continue;
    SelectInCone(layer, uint16_t(i), neighbourRadius, neighbourConeAngle);
    int inside = 0;
    for (int k = 0; k < l.groupCount; k++) inside += (l.groups[k]->flags & kGroupSelected) != 0;
    if (inside > 1) l.groups[i]->flags |= kGroupScratch2;
  }
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    g->flags = (g->flags & ~uint32_t(kGroupSelected)) | ((g->flags & kGroupScratch2) ? uint32_t(kGroupSelected) : 0u);
  }
}
