// The exhaustive side-chain search's energy of one residue (see
// sidechainscore.h).  ComputeEnergy with the cut-off walks every group of the
// layer and, for each, marks its partners against every other group: a
// residue's energy costs the square of the layer's size.  Only the residue
// itself and the groups before it that lie within the cut-off of it add
// anything, so only those are walked, with the spheres measured once.
#include "building/sidechainscore.h"

#include <cmath>

#include "forcefield/energy.h"
#include "forcefield/energydriver.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/settings.h"

namespace {

// Whether group h has an atom within radius of an atom of group g, tested
// from g's side exactly as the energy pass marks its partners (the sum of
// the radii in that order), so both agree to the last bit.
bool WithinCutoff(const Group *G, const CutoffSphere &sg, const Group *H, const CutoffSphere &sh, double radius) {
  if (std::sqrt(SquaredDistance(sg.centre, sh.centre)) > radius + sg.radius + sh.radius) return false;
  const double r2 = radius * radius;
  for (uint16_t a = 0; a < AllAtoms(G); a++) {
    const Point3D &pa = GroupAtoms(G)[a];
    if (IsMissing(pa)) continue;
    for (uint16_t b = 0; b < AllAtoms(H); b++) {
      const Point3D &pb = GroupAtoms(H)[b];
      if (!IsMissing(pb) && SquaredDistance(pa, pb) <= r2) return true;
    }
  }
  return false;
}

// The cut-off marks of group g for its partners up to group last; the
// groups after last stay unmarked (their pairs add nothing here).
void MarkPartnersUpTo(Layer &L, const std::vector<CutoffSphere> &spheres, uint16_t g, uint16_t last, double radius) {
  for (uint16_t h = 0; h < L.groupCount; h++)
    if (L.groups[h]) L.groups[h]->flags &= ~kCutoffMark;
  L.groups[g]->flags |= kCutoffMark;
  for (uint16_t h = uint16_t(g + 1); h <= last && h < L.groupCount; h++) {
    Group *H = L.groups[h];
    if (H && spheres[h].placed && WithinCutoff(L.groups[g], spheres[g], H, spheres[h], radius))
      H->flags |= kCutoffMark;
  }
}

}  // namespace

void MeasureCutoffSpheres(short layer, std::vector<CutoffSphere> *spheres) {
  const Layer &L = layerTable[layer];
  spheres->assign(L.groupCount, CutoffSphere{{0, 0, 0}, 0, false});
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    CutoffSphere &s = (*spheres)[g];
    if (G) s.placed = GroupSphere(G, &s.centre, &s.radius);
  }
}

float PreparedResidueEnergy(short layer, uint16_t group, const std::vector<CutoffSphere> &spheres) {
  Layer &L = layerTable[layer];
  if (group >= L.groupCount || spheres.size() != L.groupCount) return 0;
  energyLayer = layer;
  const bool cutoff = neighbourCutoff != 0;
  const uint16_t flags = uint16_t(kEnergyLennardJones | kEnergyCoulomb | (cutoff ? kEnergyCutoff : 0));
  const double radius = neighbourCutoff * 0.1;  // nm
  double lj = 0, coulomb = 0;
  // A group after this one reaches none of its pairs; a group before it
  // only its pairs with this one, and only when this one is its partner.
  for (uint16_t g = 0; g <= group; g++) {
    if (!L.groups[g]) continue;
    if (cutoff) {
      if (!spheres[g].placed) continue;
      if (g < group && !(L.groups[group] && spheres[group].placed &&
                         WithinCutoff(L.groups[g], spheres[g], L.groups[group], spheres[group], radius)))
        continue;
      MarkPartnersUpTo(L, spheres, g, g == group ? uint16_t(L.groupCount - 1) : group, radius);
    }
    double c = 0;
    lj += NonBondedEnergy(layer, g, group, uint16_t(group + 1), flags, &c, nullptr, nullptr);
    coulomb += c;
  }
  return float(lj + coulomb);
}
