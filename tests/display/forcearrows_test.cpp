// Which stored atoms of a group carry a force arrow: atoms 0 to 3, running on
// into the force-field hydrogens stored after a group of fewer than four heavy
// atoms, or every heavy atom while the side chain is shown.
#include <gtest/gtest.h>
#include "display/gldraw.h"
#include "model/layers.h"

namespace {

TEST(ForceArrows, ShortGroupsRunOnIntoTheirStoredHydrogens) {
  struct {
    uint16_t heavy, hydrogens;
    bool sideChain;
    int arrows;
  } cases[] = {
      {1, 2, false, 3},   // a water's oxygen and its two hydrogens
      {3, 5, false, 4},   // stops at atom 3
      {2, 0, false, 2},   // nothing stored after the heavy atoms
      {9, 7, false, 4},   // a residue: its backbone
      {9, 7, true, 9},    // its heavy atoms, not the hydrogens
      {1, 2, true, 1},
  };
  for (const auto &c : cases) {
    Group g{};
    g.atomCount = c.heavy;
    g.hydrogenSlots = c.hydrogens;
    g.flags = c.sideChain ? kGroupSideChainShown : 0;
    EXPECT_EQ(ForceArrowAtomCount(&g), c.arrows) << c.heavy << " + " << c.hydrogens << (c.sideChain ? " side chain" : "");
  }
}

}  // namespace
