// H-bonds with and without hydrogens, contacts and clashes, the table edits,
// the display marks and the fixing of symmetric atom names.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include "model/celllist.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

// Runs the hydrogen-bond, clash and contact searches on small hand-built layers and checks the
// entry table, the group flags and the atom positions they leave behind. A fixture test adds
// groups through AddAtom and AddPolar, calls a search, then reads the results through L().
// ComputeLayerHBonds, the clash search and the removal routines work on the same per-layer table,
// so a result that is needed later is copied out before the next call. The last two tests load
// whole models instead and compare the cell-list search with the full scan.
class HBonds : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
  }
  void TearDown() override { CloseLoadedLayers(); }
  // A one-atom hetero group (a water oxygen or an ion) of the given type.
  int AddAtom(Point3D p, const char *type, const char *element = "O") {
    // The residue name stays HOH for ions and nitrogens too; the tests vary only the atom type and
    // the element.
    int g = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupPolar);
    SetTestAtom(layer, g, 0, p, " O", element, type);
    return g;
  }
  // A two-atom hetero group: a carbon and, 1.4 A away along dir, a polar atom.
  int AddPolar(Point3D carbon, Point3D dir, const char *type) {
    int g = AddTestGroup(layer, "LIG", (char)kHeteroCode, 2, kGroupPolar);
    SetTestAtom(layer, g, 0, carbon, " C1", "C", "C ");
    // dir is not normalised, so it must have length 1 to give the 1.4 A bond. For example carbon
    // {-1.4, 0, 0} with dir {1, 0, 0} puts O1 at the origin.
    SetTestAtom(layer, g, 1, {carbon.x + 1.4 * dir.x, carbon.y + 1.4 * dir.y, carbon.z + 1.4 * dir.z}, " O1", "O",
                type);
    return g;
  }
  Layer &L() { return layerTable[layer]; }
  short layer;
};

// The colour is a position in colourIndexTable, not the value an entry stores, so the test looks
// it up before comparing.
struct DistanceCase {
  double distance;
  int colour;  // colour setting of the entry; -1 no H-bond
};

// HBonds is a plain fixture, so the parameter has to come in through WithParamInterface rather
// than TestWithParam.
class WaterPairs : public HBonds, public testing::WithParamInterface<DistanceCase> {};

// Two lone oxygens have no neighbour within 2 A: no angle test.
TEST_P(WaterPairs, DistanceLimitsAndColours) {
  AddAtom({0, 0, 0}, "OH");
  AddAtom({GetParam().distance, 0, 0}, "OH");
  long n = ComputeLayerHBonds(layer);
  // The -1 case must leave here: there is no table to read, and -1 would index colourIndexTable
  // below its start.
  if (GetParam().colour < 0) {
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, L().hbonds);
    return;
  }
  // This has to be an ASSERT, because the lines below read entry 0.
  ASSERT_EQ(1, n);
  EXPECT_EQ(colourIndexTable[GetParam().colour], L().hbonds[0].colourIndex);
  EXPECT_NEAR(GetParam().distance, L().hbonds[0].distance, 1e-12);
  EXPECT_EQ(1, L().hbonds[0].visible);
}

// The values bracket the limits: 2.1 is too close, the colour changes between 3.3 and 3.32, and
// the bond is lost between 3.32 and 3.36.
INSTANTIATE_TEST_SUITE_P(Distances, WaterPairs,
                         testing::Values(DistanceCase{2.1, -1}, DistanceCase{2.9, kColourStrongHBond},
                                         DistanceCase{3.3, kColourStrongHBond}, DistanceCase{3.32, kColourWeakHBond},
                                         DistanceCase{3.36, -1}));

// The pairs stand about 20 A apart so that atoms of different pairs cannot bond. Two "N " atoms
// and then two "O " atoms give nothing at 2.8 A; only the mixed pair counts, and the final 1 is
// the total for the whole layer.
TEST_F(HBonds, TwoDonorsOnlyNeverBond) {
  AddAtom({0, 0, 0}, "N ", "N");
  AddAtom({2.8, 0, 0}, "N ", "N");
  AddAtom({20, 0, 0}, "O ");
  AddAtom({22.8, 0, 0}, "O ");
  EXPECT_EQ(0, ComputeLayerHBonds(layer));
  AddAtom({40, 0, 0}, "N ", "N");
  AddAtom({42.8, 0, 0}, "O ");
  EXPECT_EQ(1, ComputeLayerHBonds(layer));
}

TEST_F(HBonds, BothAntecedentAnglesMustReachTheLimit) {
  // O1 of the first group points at the second group's O1 (angle 180) or
  // sideways (an angle below 90 degrees at one end).
  AddPolar({-1.4, 0, 0}, {1, 0, 0}, "OH");
  // The second O1 lands at x = 4.2 - 1.4 = 2.8, facing the first O1 at the origin, with both
  // carbons on the same line.
  int b = AddPolar({4.2, 0, 0}, {-1, 0, 0}, "OH");
  EXPECT_EQ(1, ComputeLayerHBonds(layer));
  // Only the carbon moves, so the oxygens stay 2.8 A apart. The angle at the second O1 drops to
  // about 69 degrees while the first stays at 180, which shows that one bad end is enough to
  // refuse the bond.
  SetTestAtom(layer, b, 0, {2.3, 1.3, 0}, " C1", "C", "C ");
  EXPECT_EQ(0, ComputeLayerHBonds(layer));
}

TEST_F(HBonds, AnyHydrogenSwitchesTheLayerToTheHydrogenMethod) {
  int d = AddPolar({0, 0, 0}, {1, 0, 0}, "OH");  // O1 at (1.4, 0, 0)
  // The acceptor lies 0.97 + 1.9 = 2.87 A from O1, within reach of the method without hydrogens as
  // well, so the first count finds both pairs.
  int a = AddAtom({1.4 + 0.97 + 1.9, 0, 0}, "O ");
  AddAtom({20, 0, 0}, "OH");  // a donor without hydrogen next to an acceptor
  AddAtom({22.8, 0, 0}, "O ");
  EXPECT_EQ(2, ComputeLayerHBonds(layer));
  // The table needs room before slot 0 is written, and the count is raised only after the entry is
  // in place.
  GrowHydrogenTable(&L());
  L().hydrogens[0] = HydrogenEntry{(uint16_t)d, 1, {' ', 'H', '1', ' '}, {1.4 + 0.97, 0, 0}};
  L().hydrogenCount = 1;
  // A single hydrogen changes the method for the whole layer: the pair at x = 20 has none, so it
  // drops out and the count falls from 2 to 1.
  ASSERT_EQ(1, ComputeLayerHBonds(layer));
  const HBondEntry &e = L().hbonds[0];
  EXPECT_EQ(d, e.groupA);
  EXPECT_EQ(0, e.atomA);  // the hydrogen-table index
  EXPECT_EQ(1, e.aIsHydrogen);
  EXPECT_EQ(a, e.groupB);
  // The stored distance runs from the hydrogen to the acceptor, 4.27 - 2.37 = 1.9, not the 2.87
  // between the oxygens.
  EXPECT_NEAR(1.9, e.distance, 1e-12);
  EXPECT_EQ(colourIndexTable[kColourStrongHBond], e.colourIndex);
}

// Group 0 owns entries at the front and, after the hand-made one is added, at the very end, so the
// removal has to close a gap at the start and also drop the last entry.
TEST_F(HBonds, RemovingAGroupKeepsTheOthersInOrder) {
  AddAtom({0, 0, 0}, "OH");  // 0 bonds to 1 and 2
  AddAtom({2.8, 0, 0}, "OH");
  AddAtom({0, 2.8, 0}, "OH");
  AddAtom({30, 0, 0}, "OH");  // 3 and 4
  AddAtom({32.8, 0, 0}, "OH");
  AddAtom({30, 2.8, 0}, "OH");  // 5 bonds to 3 and not to 4 (4.0 A)
  ComputeLayerHBonds(layer);
  ASSERT_EQ(4, L().hbondCount);  // (0,1) (0,2) (3,4) (3,5); then a last one with 0
  // The group pairs are copied because the removal rewrites the table they come from.
  std::vector<std::pair<int, int>> before;
  for (int i = 0; i < L().hbondCount; i++) before.push_back({L().hbonds[i].groupA, L().hbonds[i].groupB});
  HBondEntry *cursor;
  // Room must be reserved before the entry past the current end is filled; the count follows once
  // it is complete.
  ASSERT_EQ(0, ReserveHBondEntry(layer, &cursor));
  FillHBondEntry(L().hbonds + L().hbondCount, 4, 0, 0, 0, 0, 9.0, false);
  L().hbondCount++;
  RemoveGroupHBonds(layer, 0);
  std::vector<std::pair<int, int>> after;
  for (int i = 0; i < L().hbondCount; i++) after.push_back({L().hbonds[i].groupA, L().hbonds[i].groupB});
  // The expected list is the old one without group 0, here (3,4) (3,5). The hand-made entry was
  // never in it, so it must be gone too.
  std::vector<std::pair<int, int>> want;
  for (auto &p : before)
    if (p.first != 0 && p.second != 0) want.push_back(p);
  EXPECT_EQ(want, after);
}

TEST_F(HBonds, CancellingLeavesNoHBonds) {
  AddAtom({0, 0, 0}, "OH");
  AddAtom({2.8, 0, 0}, "OH");
  AddAtom({5.6, 0, 0}, "OH");
  // The button has to be held before the search starts. Uncancelled, the three oxygens would give
  // two bonds, so a null table shows that no partial result is kept.
  HoldButtonToCancelProgress();
  EXPECT_EQ(0, ComputeLayerHBonds(layer));
  EXPECT_EQ(0, L().hbondCount);
  EXPECT_EQ(nullptr, L().hbonds);
}

TEST_F(HBonds, DisulfideRewardsAndIsNoClash) {
  // Six atom slots are needed so that SG can sit at index 5; slots 1 to 4 are left unset.
  int a = AddTestGroup(layer, "CYS", 'C', 6, kGroupPolar);
  int b = AddTestGroup(layer, "CYS", 'C', 6, kGroupPolar);
  SetTestAtom(layer, a, 0, {0, 10, 0}, " N", "N", "N ");
  SetTestAtom(layer, a, 5, {0, 0, 0}, " SG", "S", "SH");
  SetTestAtom(layer, b, 0, {2, 10, 0}, " N", "N", "N ");
  SetTestAtom(layer, b, 5, {2.05, 0, 0}, " SG", "S", "SH");
  long stored = 0, score = 0;
  EXPECT_EQ(0, FindBadContacts(layer, (short)a, 0, L().groupCount, nullptr, &stored, &score));
  // The negative score is a reward: a sulfur pair at 2.05 A lowers the sum instead of adding a
  // penalty.
  EXPECT_EQ(-9, score);
  // Recording is on, so an empty table means the pair was passed over, not merely left unrecorded.
  EXPECT_EQ(0, SelectClashingGroups(layer, true, true, false));
  EXPECT_EQ(0, L().hbondCount);
  EXPECT_FALSE(L().groups[a]->flags & kGroupSelected);
}

TEST_F(HBonds, ClashesSelectBothGroupsAndAreRecorded) {
  AddUniformPeptide(layer, "AAAA", {-120, 130, 180});
  // An ion 1.5 A beyond the CB of group 1, on the CA-CB line.
  Point3D ca = GroupAtoms(L().groups[1])[1], cb = GroupAtoms(L().groups[1])[4];
  // k scales the CA-CB vector to 1.5 A. Adding it to CB leaves the ion exactly 1.5 A from CB and
  // about twice that from CA, so CB is the nearest atom.
  double k = 1.5 / std::sqrt((cb.x - ca.x) * (cb.x - ca.x) + (cb.y - ca.y) * (cb.y - ca.y) + (cb.z - ca.z) * (cb.z - ca.z));
  int ion = AddAtom({cb.x + k * (cb.x - ca.x), cb.y + k * (cb.y - ca.y), cb.z + k * (cb.z - ca.z)}, "  ", "Zn");
  // Every group starts selected, so the zeros expected below prove that the search clears an old
  // selection.
  for (int g = 0; g < L().groupCount; g++) L().groups[g]->flags |= kGroupSelected;
  EXPECT_EQ(0, SelectClashingGroups(layer, true, true, false));
  // One digit for each group, 0 to 3 and then the ion; the double negation turns a masked flag
  // into 0 or 1.
  EXPECT_EQ("01001", std::string() + char('0' + !!(L().groups[0]->flags & kGroupSelected)) +
                         char('0' + !!(L().groups[1]->flags & kGroupSelected)) +
                         char('0' + !!(L().groups[2]->flags & kGroupSelected)) +
                         char('0' + !!(L().groups[3]->flags & kGroupSelected)) +
                         char('0' + !!(L().groups[ion]->flags & kGroupSelected)));
  ASSERT_EQ(1, L().hbondCount);
  EXPECT_EQ(colourIndexTable[kColourClash], L().hbonds[0].colourIndex);
  // Index 4 is the CB the ion was placed against.
  EXPECT_EQ(4, L().hbonds[0].atomA);
  EXPECT_EQ(ion, L().hbonds[0].groupB);
  EXPECT_NEAR(1.5, L().hbonds[0].distance, 1e-9);
  long score = 0, stored = 0;
  FindBadContacts(layer, 1, 0, L().groupCount, nullptr, &stored, &score);
  EXPECT_EQ(4, score);  // the partner's atom 0
  // With backbone only, the hetero partner is left out.
  EXPECT_EQ(0, SelectClashingGroups(layer, false, false, true));
  EXPECT_FALSE(L().groups[1]->flags & kGroupSelected);
}

TEST_F(HBonds, EvaluateGroupContactsRefreshesOnlyThatGroup) {
  AddAtom({0, 0, 0}, "OH");
  AddAtom({2.8, 0, 0}, "OH");
  AddAtom({30, 0, 0}, "OH");
  AddAtom({32.8, 0, 0}, "OH");
  ComputeLayerHBonds(layer);
  ASSERT_EQ(2, L().hbondCount);
  long hb = 0, contacts = 0;
  // The group's old entry is dropped and found again from its own side. The counter receives only
  // this group's bonds, 1, while the table still holds 2.
  EvaluateGroupContacts(layer, 3, true, &hb, &contacts);
  EXPECT_EQ(1, hb);
  EXPECT_EQ(0, contacts);
  ASSERT_EQ(2, L().hbondCount);
  EXPECT_EQ(0, L().hbonds[0].groupA);
  // The scan of the layer stored this bond as 2 to 3; after the refresh group 3 comes first and
  // the entry stands last.
  EXPECT_EQ(3, L().hbonds[1].groupA);
  EXPECT_EQ(2, L().hbonds[1].groupB);
}

TEST_F(HBonds, DisplayMarksFollowTheSelectionAndTheHydrogenGroup) {
  int d = AddPolar({0, 0, 0}, {1, 0, 0}, "OH");
  int a = AddAtom({1.4 + 0.97 + 1.9, 0, 0}, "O ");
  int other = AddAtom({50, 0, 0}, "O ");
  GrowHydrogenTable(&L());
  L().hydrogens[0] = HydrogenEntry{(uint16_t)d, 1, {' ', 'H', '1', ' '}, {1.4 + 0.97, 0, 0}};
  L().hydrogenCount = 1;
  ASSERT_EQ(1, ComputeLayerHBonds(layer));
  L().groups[other]->flags |= kGroupSelected;
  MarkSelectedHBonds(layer);
  // Neither end of the bond is selected, only an unrelated group, so the entry is hidden.
  EXPECT_EQ(0, L().hbonds[0].visible);
  L().groups[a]->flags |= kGroupSelected;
  MarkSelectedHBonds(layer);
  // Selecting one end is enough to show the bond.
  EXPECT_EQ(1, L().hbonds[0].visible);
  // The mark is set beforehand on a group without bonds, to prove that MarkGroupsWithHBonds also
  // clears marks.
  L().groups[other]->flags |= kGroupShown;
  MarkGroupsWithHBonds(layer);
  // atomA of this entry is a hydrogen-table index, yet the donor group is still found and marked.
  EXPECT_TRUE(L().groups[d]->flags & kGroupShown);
  EXPECT_TRUE(L().groups[a]->flags & kGroupShown);
  EXPECT_FALSE(L().groups[other]->flags & kGroupShown);
  RemoveGroupHydrogens(layer, (short)d);
  EXPECT_EQ(0, L().hydrogenCount);
  // Taking out the last hydrogen releases the table itself, not just its count.
  EXPECT_EQ(nullptr, L().hydrogens);
  EXPECT_TRUE(L().flags & kLayerHydrogensStale);
}

TEST_F(HBonds, AsparticAcidAt120DegreesGetsItsOxygensExchanged) {
  // The call returns the index of the first residue, so adding 1 selects the aspartic acid in the
  // middle.
  int g = AddUniformPeptide(layer, "ADA", {-120, 130, 180}) + 1;
  Point3D *p = GroupAtoms(L().groups[g]);
  // OD1 built at 60 degrees from CA; place it at 120 instead.
  p[6] = PlaceAtom(p[5], p[4], p[1], 1.25, 119, 120);
  // The two oxygens lie 180 degrees apart, so exchanging them brings OD1 from 120 to -60 degrees.
  p[7] = PlaceAtom(p[5], p[4], p[1], 1.25, 119, -60);
  Point3D od1 = p[6], od2 = p[7];
  long swaps = 0;
  FixSymmetricAtomNames(layer, (short)g, &swaps);
  EXPECT_EQ(1, swaps);
  // Exact equality is right here: positions are exchanged between the two slots, not computed
  // anew.
  EXPECT_EQ(od2.x, p[6].x);
  EXPECT_EQ(od1.x, p[7].x);
  EXPECT_NEAR(-60, TorsionOfAtoms(p[1], p[4], p[5], p[6]), 1e-6);
  FixSymmetricAtomNames(layer, (short)g, &swaps);
  // The counter accumulates over calls, so it staying at 1 means the second run changed nothing.
  EXPECT_EQ(1, swaps);
}

TEST_F(HBonds, ValineCG2MustLieWithin180DegreesAboveCG1) {
  // The rule is the angle from t1 up to t2, taken modulo 360: below 180 is right, above is
  // exchanged. From -60 to 60 is 120, kept; from 170 to 20 is -150, that is 210, exchanged; from
  // -170 to -30 is 140, kept.
  struct { double t1, t2; bool swap; } cases[] = {{-60, 60, false}, {-60, -120, true}, {60, 180, false},
                                                  {60, -60, true},  {170, 20, true},   {-170, -30, false}};
  for (auto &c : cases) {
    // Each case starts from a fresh layer, replacing the one made in SetUp.
    ResetForLoading();
    layer = NewTestLayer();
    int g = AddTestGroup(layer, "VAL", 'V', 7, 0);
    SetTestAtom(layer, g, 0, {0, 0, 0}, " N", "N", "N ");
    SetTestAtom(layer, g, 1, {1.46, 0, 0}, " CA", "C", "C1");
    SetTestAtom(layer, g, 2, {2.0, 1.4, 0}, " C", "C", "C ");
    SetTestAtom(layer, g, 3, {3.2, 1.5, 0}, " O", "O", "O ");
    Point3D *p = GroupAtoms(L().groups[g]);
    // CB must be placed first, since both CG atoms are built from it.
    p[4] = PlaceAtom(p[1], p[0], p[2], 1.53, 110, -122);
    p[5] = PlaceAtom(p[4], p[1], p[0], 1.52, 110, c.t1);
    p[6] = PlaceAtom(p[4], p[1], p[0], 1.52, 110, c.t2);
    long swaps = 0;
    FixSymmetricAtomNames(layer, (short)g, &swaps);
    EXPECT_EQ(c.swap ? 1 : 0, swaps) << c.t1 << " " << c.t2;
  }
}

TEST_F(HBonds, NomenclatureFixRebuildsAnExistingTable) {
  AddAtom({0, 0, 0}, "OH");
  AddAtom({2.8, 0, 0}, "OH");
  long swaps = 0;
  labelKind = 0;
  EXPECT_FALSE(FixLayerNomenclature(layer, &swaps));
  EXPECT_EQ(0, L().hbondCount);  // no table before: none after
  ComputeLayerHBonds(layer);
  // The atoms are the same as in the first call; what differs is that a table now exists, and the
  // result becomes true.
  EXPECT_TRUE(FixLayerNomenclature(layer, &swaps));
  EXPECT_EQ(1, L().hbondCount);
}

// The cell list only chooses which partners are tried: same entries, same order.
TEST(HBondCellList, GivesTheSameTableAsTheFullScan) {
  // 1d3z carries hydrogens: the method with hydrogens.
  for (const char *fixture : {"1tii.pdb", "1hpv.pdb", "1d3z.pdb"}) {
    ResetForLoading();
    ASSERT_GE(LoadAllModels(FixturePath(fixture).c_str()), 1);
    long a = ComputeLayerHBonds(0, false);
    // The entries are copied because the second search replaces the table.
    std::vector<HBondEntry> brute(layerTable[0].hbonds, layerTable[0].hbonds + a);
    long b = ComputeLayerHBonds(0, true);
    ASSERT_EQ(a, b) << fixture;
    // A minimum size keeps the comparison from passing on nearly empty tables.
    ASSERT_GT(a, 50) << fixture;
    if (std::string(fixture) == "1d3z.pdb") EXPECT_EQ(1, layerTable[0].hbonds[0].aIsHydrogen);
    for (long i = 0; i < a; i++) {
      const HBondEntry &x = brute[(size_t)i], &y = layerTable[0].hbonds[i];
      ASSERT_TRUE(x.groupA == y.groupA && x.groupB == y.groupB && x.atomA == y.atomA && x.atomB == y.atomB &&
                  x.colourIndex == y.colourIndex && x.distance == y.distance)
          << fixture << " entry " << i;
    }
    CloseLoadedLayers();
  }
}

// Atoms without finite coordinates have no cell: the list leaves them out,
// a search around such a point finds nothing, and far-off atoms are held in
// the outermost cells, where the H-bond table stays that of the full scan.
TEST(HBondCellList, AtomsWithoutFiniteCoordinatesAreLeftOut) {
  ResetForLoading();
  ASSERT_GE(LoadAllModels(FixturePath("1tii.pdb").c_str()), 1);
  Layer &L = layerTable[0];
  size_t placed = 0;
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) placed += !IsMissing(GroupAtoms(L.groups[g])[a]);
  // An O (an acceptor) of every 40th residue: -inf on x, 1e30 on y, -1e30 on z, +inf on x.
  const double far[] = {-INFINITY, 1e30, -1e30, INFINITY};
  for (size_t k = 0; k < std::size(far); k++) {
    // Atom 3 of groups 10, 50, 90 and 130 is changed. k % 3 picks x, y, z and then x again, in
    // step with the values in far.
    Point3D &p = GroupAtoms(L.groups[10 + 40 * k])[3];
    (k % 3 == 0 ? p.x : k % 3 == 1 ? p.y : p.z) = far[k];
  }
  long a = ComputeLayerHBonds(0, false);
  std::vector<HBondEntry> brute(L.hbonds, L.hbonds + a);
  ASSERT_EQ(a, ComputeLayerHBonds(0, true));
  for (long i = 0; i < a; i++)
    EXPECT_TRUE(brute[size_t(i)].groupA == L.hbonds[i].groupA && brute[size_t(i)].atomA == L.hbonds[i].atomA &&
                brute[size_t(i)].groupB == L.hbonds[i].groupB && brute[size_t(i)].atomB == L.hbonds[i].atomB)
        << i;
  // NaN is set only after the two tables were compared, so it affects just the cell list built
  // next.
  GroupAtoms(L.groups[170])[3].y = NAN;
  CellList cells;
  BuildCellList(&cells, 0, 3.5);
  size_t kept = 0;
  ForEachListedAtom(cells, [&](const CellAtom &x) {
    kept++;
    EXPECT_TRUE(std::isfinite(x.p.x) && std::isfinite(x.p.y) && std::isfinite(x.p.z)) << x.group << " " << x.atom;
  });
  EXPECT_EQ(placed - 3, kept);  // NaN and both infinities out; 1e30 and -1e30 in their far cells
  int calls = 0;
  for (double v : {double(NAN), double(INFINITY), kMissingCoordinate})
    ForEachNearbyAtom(cells, Point3D{0, v, 0}, 3.5, [&](const CellAtom &) { calls++; });
  EXPECT_EQ(0, calls);
  for (double v : {double(NAN), double(INFINITY), -1e300, 1e300}) {
    // Huge and non-finite values must be held within -2^20 and 2^20 - 1. Plain division gives
    // about 2.9e299 for 1e300, which no 64-bit integer can hold.
    int64_t i = CellIndex(v, 3.5);
    EXPECT_TRUE(i >= -(int64_t(1) << 20) && i < (int64_t(1) << 20)) << v;
  }
  CloseLoadedLayers();
}

}  // namespace
