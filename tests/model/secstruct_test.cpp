// Disulfide pairing and secondary-structure flags.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/settings.h"
#include <vector>
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

class SecondaryStructure : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
  }
  void TearDown() override { CloseLoadedLayers(); }
  // A cysteine whose SG sits at p (its other atoms far from every other SG).
  int AddCys(Point3D sg) {
    int g = AddTestGroup(layer, "CYS", 'C', 6, 0x40);
    SetTestAtom(layer, g, 0, {sg.x, sg.y + 3, sg.z}, " N", "N", "N ");
    SetTestAtom(layer, g, 5, sg, " SG", "S", "SH");
    return g;
  }
  std::string Flags() {
    std::string s;
    const Layer *l = &layerTable[layer];
    for (int g = 0; g < l->groupCount; g++) {
      uint32_t f = l->groups[g]->flags;
      s += (f & kGroupHelix) ? 'H' : (f & kGroupStrand) ? 'E' : '-';
    }
    return s;
  }
  short layer;
};

struct PairCase {
  double distance;
  bool paired;
};

class DisulfideDistances : public SecondaryStructure, public testing::WithParamInterface<PairCase> {};

TEST_P(DisulfideDistances, PairOnlyWithinReach) {
  AddCys({0, 0, 0});
  AddCys({GetParam().distance, 0, 0});
  DetectSSBonds(layer);
  const Layer *l = &layerTable[layer];
  EXPECT_EQ(GetParam().paired, (l->groups[0]->flags & kGroupDisulfide) != 0);
  EXPECT_EQ(GetParam().paired ? 1 : -1, l->groups[0]->disulfidePartner);
  EXPECT_EQ(GetParam().paired ? 0 : -1, l->groups[1]->disulfidePartner);
}

// 2.05 A in the first pass, 2.4 A in the second, up to its 2.6 A limit
// (2.5999: 2.6 squared in doubles lands a hair past 6.76);
// 2.61 A, 2.7 A and 0.4 A never.
INSTANTIATE_TEST_SUITE_P(Distances, DisulfideDistances,
                         testing::Values(PairCase{2.05, true}, PairCase{2.4, true}, PairCase{2.5999, true},
                                         PairCase{2.61, false}, PairCase{2.7, false}, PairCase{0.4, false}));

TEST_F(SecondaryStructure, TheFirstPassWinsOverAnEarlierPartnerOfTheSecond) {
  AddCys({0, 0, 0});     // 0
  AddCys({2.4, 0, 0});   // 1: second-pass distance to 0
  AddCys({0, 2.05, 0});  // 2: first-pass distance to 0
  DetectSSBonds(layer);
  EXPECT_EQ(2, layerTable[layer].groups[0]->disulfidePartner);
  EXPECT_EQ(-1, layerTable[layer].groups[1]->disulfidePartner);
}

TEST_F(SecondaryStructure, ThreeCysteinesWithinReachPairTheFirstTwo) {
  AddCys({0, 0, 0});
  AddCys({2.0, 0, 0});
  AddCys({1.0, 1.7, 0});
  DetectSSBonds(layer);
  const Layer *l = &layerTable[layer];
  EXPECT_EQ(1, l->groups[0]->disulfidePartner);
  EXPECT_EQ(0, l->groups[1]->disulfidePartner);
  EXPECT_EQ(-1, l->groups[2]->disulfidePartner);
  EXPECT_FALSE(l->groups[2]->flags & kGroupDisulfide);
}

TEST_F(SecondaryStructure, StaleFlagsOnlyWhenAPartnerChanged) {
  AddCys({0, 0, 0});
  AddCys({2.05, 0, 0});
  layerTable[layer].flags &= ~(kLayerHydrogensStale | kLayerTopologyStale);
  DetectSSBonds(layer);
  EXPECT_TRUE(layerTable[layer].flags & kLayerHydrogensStale);
  EXPECT_TRUE(layerTable[layer].flags & kLayerTopologyStale);
  layerTable[layer].flags &= ~(kLayerHydrogensStale | kLayerTopologyStale);
  DetectSSBonds(layer);
  EXPECT_FALSE(layerTable[layer].flags & (kLayerHydrogensStale | kLayerTopologyStale));
}

TEST_F(SecondaryStructure, CysteinesWithoutSGAreNeverPaired) {
  int a = AddCys({0, 0, 0});
  int b = AddCys({0, 0, 0});
  GroupAtoms(layerTable[layer].groups[a])[5] = MissingPoint();
  GroupAtoms(layerTable[layer].groups[b])[5] = MissingPoint();
  // A cysteine read with only its backbone: four atoms, no SG slot at all.
  AddTestGroup(layer, "CYS", 'C', 4, 0);
  DetectSSBonds(layer);
  for (int g = 0; g < 3; g++) EXPECT_EQ(-1, layerTable[layer].groups[g]->disulfidePartner);
}

// Every load finds disulfides, in layers of up to 65,535 groups: a partner
// past group 32,767 is kept as its own index.
TEST_F(SecondaryStructure, CysteinesPastGroup32767PairWithEachOther) {
  for (int i = 0; i < 40000; i++) AddTestGroup(layer, "GLY", 'G', 4, 0);
  int a = AddCys({0, 0, 0});
  int b = AddCys({2.05, 0, 0});
  DetectSSBonds(layer);
  EXPECT_EQ(b, layerTable[layer].groups[a]->disulfidePartner);
  EXPECT_EQ(a, layerTable[layer].groups[b]->disulfidePartner);
}

TEST_F(SecondaryStructure, MoreThanTwoHundredCysteinesAreAllPaired) {
  for (int i = 0; i < 150; i++) {
    AddCys({i * 10.0, 0, 0});
    AddCys({i * 10.0 + 2.04, 0, 0});
  }
  DetectSSBonds(layer);
  const Layer *l = &layerTable[layer];
  for (int g = 0; g < l->groupCount; g++) EXPECT_EQ(g ^ 1, l->groups[g]->disulfidePartner) << g;
}

// Ten helical residues inside an extended chain.  The peptide planes on both
// sides of the stretch follow the helix, so O(6)..N(10) and O(13)..N(17) are
// helical contacts and extend the run before the trim; without those two
// atoms the trim leaves the eight inner residues.
TEST_F(SecondaryStructure, TenHelicalResiduesKeepTheInnerOnes) {
  for (bool caps : {true, false}) {
    ResetForLoading();
    layer = NewTestLayer();
    ResidueTorsions t[24];
    for (int i = 0; i < 24; i++) t[i] = {-120, 130, 180};
    for (int i = 7; i < 17; i++) t[i] = {-57, -47, 180};
    AddPeptide(layer, "AAAAAAAAAAAAAAAAAAAAAAAA", t);
    if (!caps) {
      GroupAtoms(layerTable[layer].groups[6])[3] = MissingPoint();
      GroupAtoms(layerTable[layer].groups[17])[0] = MissingPoint();
    }
    DetectSecondaryStructure(layer);
    EXPECT_EQ(caps ? "-------HHHHHHHHHH-------" : "--------HHHHHHHH--------", Flags());
  }
}

TEST_F(SecondaryStructure, ShortHelicalRunsAreNoHelix) {
  ResidueTorsions t[16];
  for (int i = 0; i < 16; i++) t[i] = {-120, 130, 180};
  for (int i = 6; i < 9; i++) t[i] = {-57, -47, 180};
  AddPeptide(layer, "AAAAAAAAAAAAAAAA", t);
  DetectSecondaryStructure(layer);
  EXPECT_EQ("----------------", Flags());
}

TEST_F(SecondaryStructure, OneBackboneContactWithoutALadderMarksNothing) {
  // An extended stretch and six residues far from it, but for one whose N is
  // brought 2.9 A from O of residue 2.
  AddUniformPeptide(layer, "AAAAAA", {-120, 130, 180});
  int second = AddUniformPeptide(layer, "AAAAAA", {-120, 130, 180});
  layerTable[layer].groups[second - 1]->flags &= ~kGroupLinkedNext;
  layerTable[layer].groups[second]->flags &= ~kGroupLinkedPrev;
  for (int g = second; g < second + 6; g++) ShiftGroup(layer, g, {0, 0, 50.0 * (g - second + 1)});
  Point3D o = GroupAtoms(layerTable[layer].groups[2])[3];
  Point3D n = GroupAtoms(layerTable[layer].groups[second + 3])[0];
  ShiftGroup(layer, second + 3, {o.x - n.x + 2.9, o.y - n.y, o.z - n.z});
  DetectSecondaryStructure(layer);
  EXPECT_EQ(std::string(12, '-'), Flags());
}

TEST_F(SecondaryStructure, WatersIonsAndMissingAtomsTakeNoPart) {
  AddUniformPeptide(layer, "AAAAAAAA", {-120, 130, 180});
  // Residues whose backbone atoms are all missing: at "distance 0" from each
  // other they would look like O..N contacts.
  for (int i = 0; i < 8; i++) AddTestGroup(layer, "ALA", 'A', 5, 0x180);
  int w = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupSolvent);
  SetTestAtom(layer, w, 0, GroupAtoms(layerTable[layer].groups[3])[3], " O", "O", "O ");
  int ion = AddTestGroup(layer, "ZN", (char)kHeteroCode, 1, 0);
  SetTestAtom(layer, ion, 0, GroupAtoms(layerTable[layer].groups[4])[0], "ZN", "Zn", "  ");
  DetectSecondaryStructure(layer);
  EXPECT_EQ(std::string(18, '-'), Flags());
}

// A ladder walk that reaches a water reads nothing from it: the water has one
// atom, where a residue has N at 0 and O at 3.
TEST_F(SecondaryStructure, LadderWalksSkipWaters) {
  AddUniformPeptide(layer, "AA", {-120, 130, 180});
  int w = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupSolvent);
  AddUniformPeptide(layer, "AAAAAA", {-120, 130, 180});
  int w2 = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupSolvent);
  SetTestAtom(layer, w, 0, GroupAtoms(layerTable[layer].groups[5])[0], " O", "O", "O ");
  SetTestAtom(layer, w2, 0, GroupAtoms(layerTable[layer].groups[1])[3], " O", "O", "O ");
  MarkStrandLadder(layer, 0, 7);
  MarkStrandLadder(layer, 7, 0);
  EXPECT_EQ(std::string(10, '-'), Flags());
}

TEST_F(SecondaryStructure, FourGroupsOrFewerSkipTheInteriorCheck) {
  AddUniformPeptide(layer, "AAAA", {-57, -47, 180});
  DetectSecondaryStructure(layer);  // runs of 4 candidates survive steps 2 and 7 trims the ends
  EXPECT_EQ("----", Flags());
}

TEST_F(SecondaryStructure, AssignToSelectedAminoAcids) {
  AddUniformPeptide(layer, "AAAA", {-120, 130, 180});
  int w = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupSolvent | kGroupSelected);
  for (int g = 1; g < 3; g++) layerTable[layer].groups[g]->flags |= kGroupSelected;
  AssignSSToSelected(layer, 0);
  EXPECT_EQ("-HH--", Flags());
  AssignSSToSelected(layer, 1);
  EXPECT_EQ("-EE--", Flags());
  layerTable[layer].groups[1]->flags |= kGroupTurn;
  AssignSSToSelected(layer, 7);
  EXPECT_EQ("-----", Flags());
  EXPECT_FALSE(layerTable[layer].groups[1]->flags & kGroupTurn);
  EXPECT_FALSE(layerTable[layer].groups[w]->flags & (kGroupHelix | kGroupStrand));
}

}  // namespace

namespace {

// The strand search through the cell list sets the same flags as the full scan.
TEST(SecondaryStructureCellList, GivesTheSameFlagsAsTheFullScan) {
  for (const char *fixture : {"1tii.pdb", "1ubq.pdb", "1hpv.pdb"}) {
    ResetForLoading();
    ASSERT_GE(LoadAllModels(FixturePath(fixture).c_str()), 1);
    const Layer &l = layerTable[0];
    DetectSecondaryStructure(0, false);
    std::vector<uint32_t> full;
    int strands = 0;
    for (int g = 0; g < l.groupCount; g++) {
      full.push_back(l.groups[g]->flags);
      strands += (l.groups[g]->flags & kGroupStrand) != 0;
    }
    EXPECT_GT(strands, 10) << fixture;
    DetectSecondaryStructure(0, true);
    for (int g = 0; g < l.groupCount; g++) EXPECT_EQ(full[g], l.groups[g]->flags) << fixture << " " << g;
    CloseLoadedLayers();
  }
}

}  // namespace
