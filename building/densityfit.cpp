// Fitting into density: the rotamer of the residue under mutation, and new
// Gly or Ala residues turned about the torsions that join them to the chain.
#include "building/densityfit.h"

#include <cstdlib>

#include "building/backbone.h"
#include "model/frames.h"
#include "building/mutation.h"
#include "building/rotamers.h"
#include "building/torsiontool.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/session.h"
#include "surfaces/densityprobe.h"

namespace {

constexpr double kRotamerFitHalfBox = 7.6;  // angstroms
constexpr double kResidueFitHalfBox = 4.5;
constexpr float kNoScore = -99999.9f;
constexpr uint16_t kCentreAtomC = 2, kFirstSideChainAtom = 4;

}  // namespace

short SearchRotamersInDensity(short layer, uint16_t group, uint16_t *best) {
  Group *g = layerTable[layer].groups[group];
  const char letter = char(g->code);
  const uint16_t count = letter >= 'A' && letter <= 'Z' && rotamerPoints ? rotamerIndex[letter - 'A'].count : 0;
  const float level = DensityFitLevel();
  float bestScore = kNoScore;
  *best = 0;
  bestFitInCount = bestFitOutCount = 0;
  bestFitScore = 0;
  for (uint16_t k = 0; k < count; k++) {
    if (PlaceRotamer(g, letter, k)) break;
    ContourAroundGroup(layer, group, kCentreAtomC, kFirstSideChainAtom, level);
    // CB hardly moves between rotamers: once it lies outside the density no
    // rotamer will fit better, and the best one so far is kept.
    if (fitProbeCount > 0 && !fitInside[0]) {
      fitInCount = 0;
      fitScore = 0;
      break;
    }
    if (fitScore > bestScore) {  // strictly greater: of equal scores the lower number stays
      bestScore = fitScore;
      *best = k;
      bestFitInCount = fitInCount;
      bestFitOutCount = fitOutCount;
      bestFitScore = fitScore;
    }
  }
  if (count > 0) PlaceRotamer(g, letter, *best);
  return count > 0 ? 0 : 1;
}

uint16_t FitRotamerToDensity() {
  Group *g = MutationGroupPtr();
  if (!g) return 0;
  DensityFitSave save;
  if (BeginDensityFitPass(kRotamerFitHalfBox, &save)) return 0;
  UpdateLayerMatrix(mutationLayer);
  uint16_t best = 0;
  SearchRotamersInDensity(mutationLayer, mutationGroup, &best);
  EndDensityFitPass(save);
  return best;
}

namespace {

// The local score of the new residue in its present pose.
float ScoreNewResidue() {
  ContourAroundGroup(mutationLayer, mutationGroup, kCentreAtomC, 0, DensityFitLevel());
  return fitScore;
}

// One torsion turned a full turn in 15-degree steps, then refined in 1-degree
// steps around the best; turn(angle) moves the residue, after() follows each
// step.  Of equal scores the earlier step wins.
template <class Turn, class After>
void ScanTorsion(Turn turn, After after) {
  const double coarse = DegToRad(15), fine = DegToRad(1);
  float best = kNoScore;
  int b = 0;
  for (int i = 1; i <= 24; i++) {
    turn(coarse);
    after();
    float s = ScoreNewResidue();
    if (s > best) best = s, b = i;
  }
  turn(b * coarse);
  turn(-7.5 * fine);
  best = kNoScore;
  b = 0;
  for (int i = 1; i <= 15; i++) {
    turn(fine);
    after();
    float s = ScoreNewResidue();
    if (s > best) best = s, b = i;
  }
  turn(-15 * fine);
  turn(b * fine);
}

Point3D *AtomsOf(short layer, uint16_t group) { return GroupAtoms(layerTable[layer].groups[group]); }

}  // namespace

void FitAppendedResidue(short layer, uint16_t group) {
  if (group == 0 || group >= layerTable[layer].groupCount) return;
  DensityFitSave save;
  if (BeginDensityFitPass(kResidueFitHalfBox, &save)) return;
  UpdateLayerMatrix(layer);
  const uint16_t previous = uint16_t(group - 1);
  const Point3D c = AtomsOf(layer, previous)[2], ca = AtomsOf(layer, previous)[1];
  // While psi of the residue before turns, its O stands in the new residue's
  // O slot among the probes.
  auto previousO = [&] { AtomsOf(layer, group)[3] = RebuildCarbonylO(layer, previous); };
  ScanTorsion([&](double a) { RotateGroupAboutAxis(layer, group, c, ca, a); }, previousO);
  previousO();
  AtomsOf(layer, group)[3] = AtomsOf(layer, group)[2];
  ScanTorsion([&](double a) { RotateAtomsAfter(layer, group, 0, 1, a); }, [] {});
  Point3D *p = AtomsOf(layer, group);
  p[3] = PlaceAtom(p[2], p[1], p[0], 1.229, 120.4, 128);
  EndDensityFitPass(save);
}

void FitPrependedResidue(short layer, uint16_t group) {
  if (group + 1 >= layerTable[layer].groupCount) return;
  DensityFitSave save;
  if (BeginDensityFitPass(kResidueFitHalfBox, &save)) return;
  UpdateLayerMatrix(layer);
  const uint16_t following = uint16_t(group + 1);
  const Point3D n = AtomsOf(layer, following)[0], ca = AtomsOf(layer, following)[1];
  auto ownO = [&] { RebuildCarbonylO(layer, group); };
  ScanTorsion([&](double a) { RotateGroupAboutAxis(layer, group, n, ca, a); }, ownO);
  ownO();
  // Psi of the new residue turns its N and CB about CA-C with a mask of the
  // fit's own, so an open torsion edit keeps its mask.
  const Group *g = layerTable[layer].groups[group];
  uint8_t *mask = static_cast<uint8_t *>(calloc(g->atomCount, 1));
  if (!mask) {
    ShowMessage("memory is a little tight...", false);
  } else {
    mask[0] = 1;
    if (g->code != 'G' && g->atomCount > kFirstSideChainAtom) mask[kFirstSideChainAtom] = 1;
    uint8_t *userMask = torsionAtomMask;
    torsionAtomMask = mask;
    ScanTorsion([&](double a) { RotateMaskedAtoms(layer, group, 1, 2, a); }, [] {});
    torsionAtomMask = userMask;
    free(mask);
  }
  EndDensityFitPass(save);
}
