// The side-chain cone found through a cell list: on a real structure it holds
// exactly the groups the walk over every group selects.
#include <gtest/gtest.h>

#include <vector>

#include "building/cone.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

std::vector<uint16_t> SelectedGroupIndices(short layer) {
  std::vector<uint16_t> out;
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupSelected) out.push_back(g);
  return out;
}

// Compares the cells' cones with the walk's for every centre; the number of
// centres whose cone is not empty.
long CompareEveryCentre(const std::vector<std::pair<double, double>> &cases) {
  const Layer &L = layerTable[0];
  ConeCells cells;
  BuildConeCells(0, &cells);
  std::vector<uint16_t> found;
  long nonEmpty = 0;
  for (const auto &c : cases)
    for (uint16_t g = 0; g < L.groupCount; g++) {
      SelectInCone(0, g, c.first, c.second);
      const std::vector<uint16_t> walked = SelectedGroupIndices(0);
      GroupsInCone(0, cells, g, c.first, c.second, &found);
      EXPECT_EQ(found, walked) << "group " << g << " distance " << c.first << " angle " << c.second;
      if (found != walked) return -1;
      nonEmpty += !found.empty();
    }
  return nonEmpty;
}

TEST(ConeCells, EveryCentreOf1tiiFindsWhatTheWalkOverAllGroupsSelects) {
  ResetLayerState("conecells");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  // Narrow, default-like, past a right angle and round the whole sphere;
  // short, threading's 50 A and beyond the molecule.
  const long nonEmpty =
      CompareEveryCentre({{8, 40}, {10, 90}, {50, 90}, {50, 200}, {14, 400}, {200, 60}, {-12, 90}, {9, 200}});
  // The cases are not all empty cones.
  EXPECT_GT(nonEmpty, long(layerTable[0].groupCount));
}

// A stretch of the chain moved far off: the atoms' box is then too large for
// a block of cells and the cells are looked up by key, and at a billion
// angstroms beyond the keys' reach.  The stretch keeps its shape, so its
// residues still find each other in their cones.
TEST(ConeCells, AStretchMovedFarOffFindsWhatTheWalkSelects) {
  for (double offset : {5000.0, -7e4, 1e9}) {
    SCOPED_TRACE(offset);
    ResetLayerState("conecellsfar");
    ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
    const Layer &L = layerTable[0];
    for (uint16_t g = 10; g < 40; g++)
      for (int a = 0; a < L.groups[g]->atomCount; a++) {
        Point3D &p = GroupAtoms(L.groups[g])[a];
        if (!IsMissing(p)) p = {p.x + offset, p.y, p.z - offset / 2};
      }
    EXPECT_GT(CompareEveryCentre({{10, 200}, {50, 90}}), 20 + long(L.groupCount));
  }
}

}  // namespace
