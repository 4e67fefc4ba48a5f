// The packed cell list the H-bond and strand searches ask, against every
// pair tried; and an H-bond table that would outgrow its 16-bit count.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include "model/celllist.h"
#include "model/hbonds.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

struct PackCase {
  const char *name;
  int count;
  double spread;  // the box side, angstroms
  bool farOff;    // a few points far away
  bool keyed;     // the box holds too many cells: the list keeps cell keys
};

class PackedSearch : public testing::TestWithParam<PackCase> {};

// Every point within the radius is met once, whatever the box; points
// without a place are never met, and a search from one meets nothing.
TEST_P(PackedSearch, MeetsEveryPointWithinReachOnce) {
  const PackCase &c = GetParam();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> in(-c.spread / 2, c.spread / 2);
  std::vector<Point3D> p;
  for (int i = 0; i < c.count; i++) p.push_back({in(random), in(random), in(random)});
  if (c.farOff) {
    p[3] = {1e6, 2, 3};
    p[5] = {-4000, 9000, -9999};
    p[6] = {-4000, 9001, -9999};
    p[8] = {1e30, -1e30, 0};
  }
  p[1] = {kMissingCoordinate, 0, 0};
  p[2] = {0, NAN, 0};
  p[4] = {INFINITY, 0, 0};
  PackedCells cells;
  PackCells(&cells, p.data(), uint32_t(p.size()), 3.4);
  EXPECT_EQ(c.keyed, cells.first.empty());
  for (double radius : {0.5, 3.4, 5.0}) {
    for (size_t q = 0; q < p.size(); q++) {
      std::vector<uint32_t> met;
      ForEachPackedPoint(cells, p[q], radius, [&](uint32_t i) {
        if (SquaredDistance(p[i], p[q]) <= radius * radius) met.push_back(i);
      });
      std::vector<uint32_t> want;
      if (IsPlacedPoint(p[q]))
        for (size_t i = 0; i < p.size(); i++)
          if (IsPlacedPoint(p[i]) && SquaredDistance(p[i], p[q]) <= radius * radius) want.push_back(uint32_t(i));
      std::sort(met.begin(), met.end());
      ASSERT_EQ(want, met) << c.name << " point " << q << " radius " << radius;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, PackedSearch,
                         testing::Values(PackCase{"dense", 3000, 40, false, false}, PackCase{"sparse", 400, 300, false, true},
                                         PackCase{"farOff", 2000, 30, true, true},
                                         PackCase{"few", 12, 10, false, false}),
                         [](const testing::TestParamInfo<PackCase> &info) { return std::string(info.param.name); });

TEST(PackedSearchEdges, NoPointsMeetNothing) {
  PackedCells cells;
  std::vector<Point3D> none = {{kMissingCoordinate, 0, 0}};
  PackCells(&cells, none.data(), 0, 3);
  int calls = 0;
  ForEachPackedPoint(cells, Point3D{0, 0, 0}, 10, [&](uint32_t) { calls++; });
  PackCells(&cells, none.data(), 1, 3);
  ForEachPackedPoint(cells, Point3D{0, 0, 0}, 1e9, [&](uint32_t) { calls++; });
  EXPECT_EQ(0, calls);
}

// Two lattices of clusters of five lone O-H groups, each atom about 2.6 A from
// the forty atoms of eight clusters of the other: 68,600 H-bonds, more than the
// table's count can hold.  The table keeps the first ones in the order of the
// scan and the user is told.  (Clusters rather than single atoms keep the scan
// of every pair small enough for the sanitizer build.)
TEST(HBondTableRoom, AFullTableKeepsTheFirstEntriesAndSays) {
  const int n = 8, c = 5;
  auto place = [](short layer, int group, int side, double shift) {
    int k = 0;
    for (int x = 0; x < side; x++)
      for (int y = 0; y < side; y++)
        for (int z = 0; z < side; z++)
          for (int j = 0; j < c; j++)
            SetTestAtom(layer, group, k++, {3.0 * x + shift + 0.01 * j, 3.0 * y + shift, 3.0 * z + shift}, " O1", "O",
                        "OH");
  };
  for (bool useCellList : {true, false}) {
    ResetForLoading();
    short layer = NewTestLayer();
    int a = AddTestGroup(layer, "LIG", char(kHeteroCode), n * n * n * c, kGroupPolar);
    int b = AddTestGroup(layer, "LIG", char(kHeteroCode), (n - 1) * (n - 1) * (n - 1) * c, kGroupPolar);
    place(layer, a, n, 0);
    place(layer, b, n - 1, 1.5);
    shownMessages.clear();
    EXPECT_EQ(kHBondRoom, ComputeLayerHBonds(layer, useCellList)) << useCellList;
    const Layer &L = layerTable[layer];
    ASSERT_EQ(kHBondRoom, L.hbondCount);
    ASSERT_EQ(1u, shownMessages.size());
    EXPECT_EQ("Out of memory: Too many Hbonds", shownMessages[0]);
    // Atom by atom of the first lattice, each with its neighbours in order.
    for (int i = 0; i < L.hbondCount; i++) {
      const HBondEntry &e = L.hbonds[i];
      ASSERT_TRUE(e.groupA == a && e.groupB == b) << i;
      ASSERT_NEAR(std::sqrt(3 * 1.5 * 1.5), e.distance, 0.05) << i;
      if (i > 0) {
        const HBondEntry &f = L.hbonds[i - 1];
        ASSERT_TRUE(f.atomA < e.atomA || (f.atomA == e.atomA && f.atomB < e.atomB)) << i;
      }
    }
    EXPECT_EQ(0, L.hbonds[0].atomA);
    CloseLoadedLayers();
  }
}

// The clash search through the cell list selects the same groups and records
// the same entries, in the same order, as the scan of every partner: on
// 1tii with every fifth group pushed about an angstrom into its neighbours.
TEST(ClashCellList, GivesTheSameSelectionAndTableAsTheFullScan) {
  ResetForLoading();
  ASSERT_GE(LoadAllModels(FixturePath("1tii.pdb").c_str()), 1);
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g += 5)
    for (int a = 0; a < L.groups[g]->atomCount; a++) {
      Point3D &p = GroupAtoms(L.groups[g])[a];
      if (!IsMissing(p)) p = {p.x + 0.9, p.y + 0.6, p.z - 0.7};
    }
  for (bool record : {true, false})
    for (bool backboneOnly : {false, true}) {
      std::vector<std::vector<HBondEntry>> tables;
      std::vector<std::vector<int>> selected;
      for (bool useCellList : {false, true}) {
        EXPECT_EQ(0, SelectClashingGroups(0, record, true, backboneOnly, useCellList));
        tables.emplace_back(L.hbonds, L.hbonds + L.hbondCount);
        selected.emplace_back();
        for (int g = 0; g < L.groupCount; g++)
          if (L.groups[g]->flags & kGroupSelected) selected.back().push_back(g);
      }
      EXPECT_GT(selected[0].size(), 20u) << record << backboneOnly;
      EXPECT_EQ(selected[0], selected[1]) << record << backboneOnly;
      ASSERT_EQ(tables[0].size(), tables[1].size()) << record << backboneOnly;
      if (record) EXPECT_GT(tables[0].size(), 20u) << backboneOnly;
      for (size_t i = 0; i < tables[0].size(); i++) {
        const HBondEntry &x = tables[0][i], &y = tables[1][i];
        ASSERT_TRUE(x.groupA == y.groupA && x.groupB == y.groupB && x.atomA == y.atomA && x.atomB == y.atomB &&
                    x.distance == y.distance && x.colourIndex == y.colourIndex)
            << record << backboneOnly << " entry " << i;
      }
    }
  CloseLoadedLayers();
}

}  // namespace
