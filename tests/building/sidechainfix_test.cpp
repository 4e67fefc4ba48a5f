// Side-chain fixing on ubiquitin: the quick fix against randomised side
// chains, the exhaustive search against a brute-force enumeration, and the
// refusal of too many residues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "building/clashes.h"
#include "building/mutation.h"
#include "building/rotamers.h"
#include "building/sidechainfix.h"
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "forcefield/energydriver.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

std::vector<Point3D> SideChain(uint16_t g) {
  const Group *G = layerTable[0].groups[g];
  return std::vector<Point3D>(GroupAtoms(G) + 4, GroupAtoms(G) + G->atomCount);
}

// Bad contacts of every amino acid's side chain with its surroundings.
long TotalContacts() {
  long total = 0;
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    if (L.groups[g]->code > 'Y' || L.groups[g]->code == 'G') continue;
    long hb = 0, contacts = 0;
    EvaluateGroupContacts(0, g, true, &hb, &contacts);
    total += contacts;
  }
  return total;
}

void SelectOnly(const std::vector<uint16_t> &groups) {
  Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++) L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  for (uint16_t g : groups) L.groups[g]->flags |= kGroupSelected;
}

class SidechainFixTest : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    FreeForceField();
    std::string folder = ResetLayerState("sidechainfix");
    // Ubiquitin's waters share its chain: the force field takes the protein alone.
    ASSERT_GT(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 0);
    controlLayer = 0;
    mutationActive = 0;
    torsionToolActive = 0;
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeForceField();
  }
};

TEST_F(SidechainFixTest, RandomisedSideChainsFixToFewerClashes) {
  Layer &L = layerTable[0];
  srand(38);
  std::vector<uint16_t> all;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    if (G->code > 'Y') continue;
    all.push_back(g);
    uint16_t n = rotamerIndex[G->code - 'A'].count;
    if (G->code != 'G' && n > 0) ASSERT_EQ(0, PlaceRotamer(G, char(G->code), rand() % n));
  }
  long before = TotalContacts();
  SelectOnly(all);
  HandleFixSidechainsMenu(1);  // Quick and Dirty, through the menu
  long after = TotalContacts();
  std::printf("bad contacts: %ld randomised, %ld after the quick fix\n", before, after);
  EXPECT_LT(after, before / 2);
  EXPECT_EQ(0, mutationActive);
}

TEST_F(SidechainFixTest, RangeModeStoresTheBestScoreOfTheRange) {
  uint16_t g = AminoAcidNumbered(27);  // Lys 27
  ASSERT_NE(g, 0xFFFF);
  // The best score by hand: every rotamer tried on the residue alone.
  mutationLayer = 0;
  mutationGroup = g;
  int16_t best = 9999;
  uint16_t count = rotamerIndex['K' - 'A'].count;
  for (uint16_t k = 0; k < count; k++) {
    currentRotamer = k;
    int16_t s = ApplyRotamer();
    if (s < best) best = s;
  }
  sidechainClashScore = -1234;
  QuickFixSidechains(0, g, uint16_t(g + 1), false);
  EXPECT_EQ(best, sidechainClashScore);
  // The selection mode leaves the score alone and skips what is not selected.
  SelectOnly({});
  std::vector<Point3D> kept = SideChain(g);
  QuickFixSidechains(0, 0, layerTable[0].groupCount, false);
  EXPECT_EQ(best, sidechainClashScore);
  std::vector<Point3D> now = SideChain(g);
  for (size_t i = 0; i < kept.size(); i++) EXPECT_EQ(kept[i].x, now[i].x);
}

TEST_F(SidechainFixTest, ExhaustiveSearchEqualsBruteForce) {
  // Three neighbouring residues of few rotamers: Val 5, Thr 7 and Thr 66.
  std::vector<uint16_t> groups = {AminoAcidNumbered(5), AminoAcidNumbered(7), AminoAcidNumbered(66)};
  for (uint16_t g : groups) ASSERT_NE(g, 0xFFFF);
  SelectOnly(groups);
  // What the menu command does before the search.
  AddCTerminalOxygens(0);
  BuildHydrogenTable(0);
  groups = {AminoAcidNumbered(5), AminoAcidNumbered(7), AminoAcidNumbered(66)};
  // Brute force over the same allowed rotamers, with the program's own
  // placement and energy.
  mutationLayer = 0;
  auto place = [](uint16_t g, int k) {
    mutationGroup = g;
    currentRotamer = uint16_t(k);
    ApplyRotamer();
  };
  std::vector<std::vector<int>> allowed;
  for (uint16_t g : groups) {
    std::vector<int> ok;
    int n = rotamerIndex[layerTable[0].groups[g]->code - 'A'].count;
    for (int k = 0; k < n; k++) {
      place(g, k);
      if (CountSidechainClashes(0, g, 0, layerTable[0].groupCount) < 2) ok.push_back(k);
    }
    if (ok.empty())
      for (int k = 0; k < n; k++) ok.push_back(k);
    allowed.push_back(ok);
  }
  const double savedSS = ssBondMaxDist2;
  const uint16_t flags = kEnergyLennardJones | kEnergyCoulomb | kEnergyPrepare | kEnergyRestore | kEnergyCutoff;
  double best = 1e300;
  std::vector<int> bestPick;
  for (int a : allowed[0])
    for (int b : allowed[1])
      for (int c : allowed[2]) {
        std::vector<int> pick = {a, b, c};
        for (int i = 0; i < 3; i++) place(groups[i], pick[i]);
        double sum = 0;
        for (uint16_t g : groups) sum += ComputeEnergy(0, g, uint16_t(g + 1), flags);
        if (sum < best - 1e-6) best = sum, bestPick = pick;
      }
  std::vector<std::vector<Point3D>> expected;
  for (int i = 0; i < 3; i++) place(groups[i], bestPick[i]);
  for (uint16_t g : groups) expected.push_back(SideChain(g));
  // Start again from the first allowed rotamers: the search has to find it.
  for (int i = 0; i < 3; i++) place(groups[i], allowed[i].back());
  const double radius = neighbourRadius;
  ASSERT_EQ(0, ExhaustiveFixSidechains(0));
  for (size_t i = 0; i < groups.size(); i++) {
    std::vector<Point3D> got = SideChain(groups[i]);
    ASSERT_EQ(expected[i].size(), got.size());
    for (size_t k = 0; k < got.size(); k++) EXPECT_NEAR(expected[i][k].x, got[k].x, 1e-6) << i;
  }
  // The user's selection, neighbour radius and disulfide distance are as before.
  for (uint16_t g = 0; g < layerTable[0].groupCount; g++) {
    bool chosen = std::find(groups.begin(), groups.end(), g) != groups.end();
    EXPECT_EQ(chosen, (layerTable[0].groups[g]->flags & kGroupSelected) != 0) << g;
  }
  EXPECT_EQ(radius, neighbourRadius);
  EXPECT_EQ(savedSS, ssBondMaxDist2);
  EXPECT_EQ(0, mutationActive);
}

TEST_F(SidechainFixTest, ElevenSideChainsAreRefusedAndNothingChanges) {
  std::vector<uint16_t> groups;
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount && groups.size() < 11; g++)
    if (L.groups[g]->code <= 'Y' && L.groups[g]->code != 'G') groups.push_back(g);
  // Glycines and hetero groups do not count.
  std::vector<uint16_t> selected = groups;
  selected.push_back(AminoAcidNumbered(10));  // Gly 10
  SelectOnly(selected);
  std::string before = DumpLayerText(0);
  EXPECT_EQ(1, ExhaustiveFixSidechains(0));
  EXPECT_EQ(before, DumpLayerText(0));
  std::vector<std::string> shown = MessagesBesidesLoadLogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(std::string::npos, shown.back().find("Too many simultaneously selected sidechains. Max = "));
  EXPECT_NE(std::string::npos, shown.back().find("10"));
}

}  // namespace
