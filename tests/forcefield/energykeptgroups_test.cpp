// The minimiser's last evaluation stores every residue's energy through the
// kept non-bonded pass: each residue's share of the pair energies (every pair
// halved between its two groups) is the per-group walk's and the residues
// add up to the total, on ubiquitin and on 1tii (two chains, disulfides),
// with and without Coulomb, after the atoms moved; and a descent leaves the
// residue energies that walk gives.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

#include "forcefield/energydriver.h"
#include "forcefield/energypairs.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

void ClearGroupForces() {
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < AllAtoms(L.groups[g]); a++) L.atomRecords[g][a].force = {0, 0, 0};
}

std::vector<float> ResidueEnergies() {
  const Layer &L = layerTable[0];
  std::vector<float> out;
  const ResidueEnergy *r = L.energy ? L.energy->residueEnergies[kEnergyForceField] : nullptr;
  for (int g = 0; r && g < L.groupCount; g++) out.push_back(r[g].energy);
  return out;
}

std::vector<float> Stored(uint16_t flags, float *total) {
  ClearGroupForces();
  *total = ComputeEnergy(0, 0, layerTable[0].groupCount, uint16_t(flags | kEnergyStoreResidues));
  return ResidueEnergies();
}

// Residue by residue within the walk's own rounding (it sums each pair's
// halves in float: up to 0.03 kJ/mol a residue on 1tii); a pair's share put
// in the wrong group moves a residue by far more.
void ExpectSameResidues(const std::vector<float> &kept, const std::vector<float> &walk, const char *what) {
  ASSERT_EQ(kept.size(), walk.size()) << what;
  ASSERT_GT(walk.size(), 70u) << what;
  int differ = 0;
  for (size_t g = 0; g < walk.size(); g++)
    if (!(std::fabs(kept[g] - walk[g]) <= 0.1)) {
      if (differ++ < 5) ADD_FAILURE() << what << " group " << g << ": " << kept[g] << " vs " << walk[g];
    }
  EXPECT_EQ(differ, 0) << what;
}

void Load(const char *file) {
  FreeForceField();
  const std::string folder = ResetLayerState("energykeptgroups");
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
  ASSERT_GE(LoadAllModelsQuietly(FixturePath(file).c_str()), 1) << file;
}

TEST(KeptNonBondedGroups, ResidueSharesAreThePerGroupWalks) {
  for (const char *file : {"1ubq.pdb", "1tii.pdb"}) {
    Load(file);
    Layer &L = layerTable[0];
    ASSERT_EQ(PrepareEnergy(0), 0) << file;
    for (uint16_t flags : {uint16_t(0x6F), uint16_t(0x2F)}) {
      KeptNonBonded kept;
      ASSERT_EQ(KeepNonBonded(0, flags, &kept), 0) << file;
      // Atoms a little off their file places, as after some steps.
      for (int g = 0; g < L.groupCount; g++)
        for (int a = 0; a < AllAtoms(L.groups[g]); a++) {
          Point3D &p = GroupAtoms(L.groups[g])[a];
          if (!IsMissing(p)) p = {p.x + 0.001 * ((g + a) % 3 - 1), p.y - 0.001 * (a % 2), p.z};
        }
      float walkTotal = 0, keptTotal = 0;
      keptNonBonded = nullptr;
      const std::vector<float> walk = Stored(flags, &walkTotal);
      keptNonBonded = &kept;
      const std::vector<float> fast = Stored(flags, &keptTotal);
      keptNonBonded = nullptr;
      const std::string what = std::string(file) + (flags & 0x40 ? " with Coulomb" : " without Coulomb");
      EXPECT_NEAR(keptTotal, walkTotal, 1e-6 * std::fabs(walkTotal)) << what;
      // The residues add up to the total (the walk's float sums drift from
      // it by over 1 kJ/mol on 1tii).
      double sum = 0;
      for (float e : fast) sum += e;
      EXPECT_NEAR(sum, keptTotal, 1e-5 * std::fabs(keptTotal)) << what;
      ExpectSameResidues(fast, walk, what.c_str());
    }
    RestoreAfterEnergy(0);
    CloseLoadedLayers();
    FreeForceField();
  }
}

TEST(KeptNonBondedGroups, DescentStoresTheWalksResidueEnergies) {
  Load("1ubq.pdb");
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  emTerms = 0x6F;
  emStopOnDeltaE = emStopOnForce = 0;
  ASSERT_EQ(PrepareEnergy(0), 0);
  MinimizeSteepest(0, 3);
  const std::vector<float> descent = ResidueEnergies();
  // The same coordinates (back in angstroms) through an evaluation of their
  // own, as Compute Energy makes it.
  ASSERT_EQ(keptNonBonded, nullptr);
  ComputeEnergy(0, 0, layerTable[0].groupCount,
                uint16_t(0x6F | kEnergyStoreResidues | kEnergyPrepare | kEnergyRestore));
  ExpectSameResidues(descent, ResidueEnergies(), "1ubq after 3 steps");
  CloseLoadedLayers();
  FreeForceField();
}

// Tools > Compute Energy (its flag word: the terms, set-up and restore, the
// report) evaluates the pairs through a kept pass of its own: the residues'
// stored energies add up to the total it returns and prints (the per-group
// walk's float halves drifted from it by 1.8 kJ/mol on 1tii).
TEST(KeptNonBondedGroups, ComputeEnergyResiduesAddUpToItsTotal) {
  Load("1tii.pdb");
  const uint16_t word = uint16_t(0x6F | kEnergyReport | kEnergyPrepare | kEnergyRestore);
  const float total = ComputeEnergy(0, 0, layerTable[0].groupCount, word);
  ASSERT_EQ(keptNonBonded, nullptr);
  const std::vector<float> stored = ResidueEnergies();
  ASSERT_GT(stored.size(), 700u);
  double sum = 0;
  for (float e : stored) sum += e;
  EXPECT_NEAR(sum, total, 1e-5 * std::fabs(total));
  EXPECT_EQ(layerTable[0].energy->energyTotals[kEnergyForceField], total);
  CloseLoadedLayers();
  FreeForceField();
}

}  // namespace
