// Side-chain clash count, shaking and the deviation across layers.
#include "building/coordtools.h"
#include <cmath>
#include <vector>
#include "model/distance.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/settings.h"

// L'Ecuyer's combined generator (1988) by Schrage's method, no shuffle table:
// one step of both seeds, giving a value in 1..2147483562.
int32_t CombinedRandomStep(int32_t *seed1, int32_t *seed2) {
  // 53668 and 12211 are the quotient and remainder of 2147483563 by 40014, which keeps the
  // products within 32 bits.
  int32_t k = *seed1 / 53668;
  *seed1 = 40014 * (*seed1 - k * 53668) - k * 12211;
  // The difference may fall below zero; adding the modulus brings the seed back into range.
  if (*seed1 < 0) *seed1 += 2147483563;
  k = *seed2 / 52774;
  *seed2 = 40692 * (*seed2 - k * 52774) - k * 3791;
  if (*seed2 < 0) *seed2 += 2147483399;
  int32_t z = *seed1 - *seed2;
  // Equal seeds give 0, which becomes 2147483562, so the result is at least 1.
  if (z < 1) z += 2147483562;
  return z;
}

namespace {

int32_t shakeSeed1 = 12415, shakeSeed2 = 22217;

// The result lies strictly between -0.5 and 0.5.
double NextUniform() { return CombinedRandomStep(&shakeSeed1, &shakeSeed2) / 2147483563.0 - 0.5; }

void ShakePoint(Point3D *p, double distance) {
  double ux = NextUniform(), uy = NextUniform(), uz = NextUniform();
  double f = distance / std::sqrt(ux * ux + uy * uy + uz * uz);
  // Tested after the three draws, so a missing atom still uses up its numbers and the moves of the
  // atoms after it don't depend on it.
  if (IsMissing(*p)) return;
  p->x += f * ux;
  p->y += f * uy;
  p->z += f * uz;
}

const char kDivergence[] =
    "Cannot color by divergence: All layers must have exactly the same number of residues, and all residues must "
    "have the same number of atoms.";

}  // namespace

void ShakeSelectedGroups(short layer, double distance) {
  shakeSeed1 = 12415;
  shakeSeed2 = 22217;
  Layer &L = layerTable[layer];
  for (uint32_t i = 0; L.groups && i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (!(g->flags & kGroupSelected)) continue;
    for (int a = 0; a < g->atomCount; a++) ShakePoint(&GroupAtoms(g)[a], distance);
  }
  // Hydrogens continue the same random sequence and get directions of their own, so they don't
  // follow the atom they belong to.
  for (uint32_t i = 0; L.hydrogens && i < L.hydrogenCount; i++) {
    HydrogenEntry &h = L.hydrogens[i];
    if (h.group < L.groupCount && (L.groups[h.group]->flags & kGroupSelected)) ShakePoint(&h.position, distance);
  }
}

bool SetStdDevIntoBFactors() {
  const int layers = lastLayerIndex + 1;
  // The deviation divides by layers - 1, so a single layer must be turned away here.
  if (layers < 2 || controlLayer < 0) return true;
  const Layer &C = layerTable[controlLayer];
  // Every group of every layer is checked before any B-factor changes.
  for (short l = 0; l < layers; l++) {
    const Layer &L = layerTable[l];
    bool same = L.groupCount == C.groupCount;
    // Groups are compared only once the counts agree, which keeps the index valid in both layers.
    for (uint32_t g = 0; same && g < C.groupCount; g++) same = L.groups[g]->atomCount == C.groups[g]->atomCount;
    if (!same) {
      ShowMessage(kDivergence, false);
      return true;
    }
  }
  for (uint32_t g = 0; g < C.groupCount; g++)
    for (int a = 0; a < C.groups[g]->atomCount; a++) C.atomRecords[g][a].bFactor = 0;
  std::vector<Point3D> mean;
  std::vector<double> squares;
  for (uint32_t g = 0; g < C.groupCount; g++) {
    const int n = C.groups[g]->atomCount;
    mean.assign(size_t(n), Point3D{0, 0, 0});
    squares.assign(size_t(n), 0.0);
    // An atom missing from any layer has no deviation; it keeps B-factor 0.
    std::vector<char> missing(size_t(n), 0);
    for (short l = 0; l < layers; l++) {
      const Point3D *p = GroupAtoms(layerTable[l].groups[g]);
      for (int a = 0; a < n; a++) {
        // Once set, the mark holds for the remaining layers, and a sum already begun for that atom
        // is not used.
        if (IsMissing(p[a])) missing[a] = 1;
        if (!missing[a]) mean[a] = {mean[a].x + p[a].x, mean[a].y + p[a].y, mean[a].z + p[a].z};
      }
    }
    for (int a = 0; a < n; a++) mean[a] = {mean[a].x / layers, mean[a].y / layers, mean[a].z / layers};
    // A second pass is needed because the deviations are taken from the finished mean.
    for (short l = 0; l < layers; l++) {
      const Point3D *p = GroupAtoms(layerTable[l].groups[g]);
      for (int a = 0; a < n; a++)
        if (!missing[a]) squares[a] += SquaredDistance(p[a], mean[a]);
    }
    for (int a = 0; a < n; a++) {
      if (missing[a]) continue;
      // Two layers with an atom 2 A apart lie 1 A each from the mean: the squares sum to 2,
      // divided by 1, and the root 1.414 is stored as 141.
      const int32_t b = int32_t(std::sqrt(squares[a] / (layers - 1)) * 100);
      for (short l = 0; l < layers; l++) layerTable[l].atomRecords[g][a].bFactor = b;
    }
  }
  return false;
}
