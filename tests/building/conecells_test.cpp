// The side-chain cone found through a cell list: on a real structure it holds
// exactly the groups the walk over every group selects.
#include <gtest/gtest.h>

#include <vector>

#include "building/cone.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

std::vector<uint16_t> Selected(short layer) {
  std::vector<uint16_t> out;
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupSelected) out.push_back(g);
  return out;
}

TEST(ConeCells, EveryCentreOf1tiiFindsWhatTheWalkOverAllGroupsSelects) {
  ResetLayerState("conecells");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  const Layer &L = layerTable[0];
  CellList cells;
  BuildConeCells(0, &cells);
  std::vector<uint16_t> found;
  // Narrow, default-like, past a right angle and round the whole sphere;
  // short, threading's 50 A and beyond the molecule.
  const struct {
    double distance, angle;
  } cases[] = {{8, 40}, {10, 90}, {50, 90}, {50, 200}, {14, 400}, {200, 60}, {-12, 90}};
  long nonEmpty = 0;
  for (const auto &c : cases)
    for (uint16_t g = 0; g < L.groupCount; g++) {
      SelectInCone(0, g, c.distance, c.angle);
      const std::vector<uint16_t> walked = Selected(0);
      GroupsInCone(0, cells, g, c.distance, c.angle, &found);
      ASSERT_EQ(found, walked) << "group " << g << " distance " << c.distance << " angle " << c.angle;
      nonEmpty += !found.empty();
    }
  // The cases are not all empty cones.
  EXPECT_GT(nonEmpty, long(L.groupCount));
}

}  // namespace
