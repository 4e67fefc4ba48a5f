// The pick tools that add and remove one H-bond by hand.
#include <gtest/gtest.h>
#include <cstring>
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "HeadlessTest.h"
#include "shell/hbondtools.h"
#include "shell/pickstate.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

// Drives the add and remove tools as a user would, filling the shared pick slots between calls and
// then reading the layer's H-bond table and the global pick state. The fixture builds three
// serines 10 A apart, with a hydrogen entry on the first two. A tool is called three times per
// bond: to start, after the first pick and after the second, which does the work.
class HBondTools : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
    for (int i = 0; i < 3; i++) {
      int g = AddTestGroup(layer, "SER", 'S', 2, kGroupPolar);
      SetTestAtom(layer, g, 0, {i * 10.0, 0, 0}, " CB", "C", "C2");
      SetTestAtom(layer, g, 1, {i * 10.0 + 1.4, 0, 0}, " OG", "O", "OH");
    }
    // One hydrogen on each of the first two hydroxyls.
    Layer &l = layerTable[layer];
    GrowHydrogenTable(&l);
    // Group 0, atom 1 is the oxygen that carries this hydrogen, 1 A away at x = 2.4. The table is
    // grown before the entries are written, and the count is set by hand.
    l.hydrogens[0] = HydrogenEntry{0, 1, {' ', 'H', 'G', ' '}, {2.4, 0, 0}};
    l.hydrogens[1] = HydrogenEntry{1, 1, {' ', 'H', 'G', ' '}, {10.4, 0.5, 0}};
    l.hydrogenCount = 2;
    // The value the colour test expects to find again once the tool has finished.
    toolMode = 3;
  }
  void TearDown() override { CloseLoadedLayers(); }
  // Runs the tool through its two picks.
  short PickTwo(short (*tool)(), PickSlot a, PickSlot b) {
    tool();  // start
    EXPECT_EQ(0, pickStage);
    EXPECT_STREQ("Pick one atom (or hit 'esc')", promptText);
    pickSlots[0] = a;
    tool();
    EXPECT_EQ(1, pickStage);
    EXPECT_STREQ("Pick 2nd atom", promptText);
    pickSlots[1] = b;
    return tool();
  }
  PickSlot Atom(int g, int a) { return PickSlot{layer, GroupAtoms(layerTable[layer].groups[g])[a], (uint16_t)g, (int16_t)a}; }
  PickSlot Hydrogen(int h) {
    const HydrogenEntry &e = layerTable[layer].hydrogens[h];
    // Atom -1 marks a hydrogen. The pick holds no table index, only the group and position.
    return PickSlot{layer, e.position, e.group, -1};
  }
  short layer;
};

TEST_F(HBondTools, HandMadeBondsTakeTheirColourFromTheDistance) {
  // OG of group 0 at 1.4; an oxygen 2.5 A and one 2.9 A away.
  SetTestAtom(layer, 2, 1, {3.9, 0, 0}, " OG", "O", "OH");
  // 4.3 - 1.4 = 2.9 gives the weak colour, 3.9 - 1.4 = 2.5 the strong one.
  SetTestAtom(layer, 1, 1, {4.3, 0, 0}, " OG", "O", "OH");
  EXPECT_EQ(0, PickTwo(AddHBondTool, Atom(0, 1), Atom(2, 1)));
  EXPECT_EQ(0, PickTwo(AddHBondTool, Atom(0, 1), Atom(1, 1)));
  const Layer &l = layerTable[layer];
  ASSERT_EQ(2, l.hbondCount);
  EXPECT_EQ(colourIndexTable[kColourStrongHBond], l.hbonds[0].colourIndex);
  EXPECT_EQ(colourIndexTable[kColourWeakHBond], l.hbonds[1].colourIndex);
  EXPECT_NEAR(2.9, l.hbonds[1].distance, 1e-12);
  EXPECT_EQ(kNoPick, pickStage);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(3, toolMode);
  EXPECT_STREQ("", promptText);
}

TEST_F(HBondTools, AHydrogenBecomesEndAAndIsStoredByItsTableIndex) {
  EXPECT_EQ(0, PickTwo(AddHBondTool, Atom(1, 1), Hydrogen(0)));
  const HBondEntry &e = layerTable[layer].hbonds[0];
  EXPECT_EQ(0, e.groupA);
  // Index 0 in the hydrogen table; the oxygen carrying it is atom 1.
  EXPECT_EQ(0, e.atomA);
  EXPECT_EQ(1, e.aIsHydrogen);
  EXPECT_EQ(0, e.bIsHydrogen);
  EXPECT_EQ(1, e.groupB);
  EXPECT_EQ(1, e.atomB);
}

TEST_F(HBondTools, TwoHydrogensMapBothEndsToTheirEntries) {
  // The second pick, hydrogen 0, ends up as end A.
  EXPECT_EQ(0, PickTwo(AddHBondTool, Hydrogen(1), Hydrogen(0)));
  const HBondEntry &e = layerTable[layer].hbonds[0];
  EXPECT_EQ(1, e.aIsHydrogen);
  EXPECT_EQ(1, e.bIsHydrogen);
  EXPECT_EQ(0, e.groupA);
  EXPECT_EQ(0, e.atomA);
  EXPECT_EQ(1, e.groupB);
  EXPECT_EQ(1, e.atomB);
  // Removing it with the picks the other way round finds it.
  PickTwo(RemoveHBondTool, Hydrogen(0), Hydrogen(1));
  EXPECT_EQ(0, layerTable[layer].hbondCount);
  // Removing the last bond also leaves the table pointer null.
  EXPECT_EQ(nullptr, layerTable[layer].hbonds);
}

TEST_F(HBondTools, PicksInTwoLayersBeepAndWaitForAnotherSecondAtom) {
  short other = NewTestLayer();
  int g = AddTestGroup(other, "HOH", (char)kHeteroCode, 1, 0);
  SetTestAtom(other, g, 0, {1, 1, 1}, " O", "O", "OH");
  AddHBondTool();
  pickSlots[0] = Atom(0, 1);
  AddHBondTool();
  int beeps = HeadlessBeepCount();
  pickSlots[1] = PickSlot{other, {1, 1, 1}, 0, 0};
  // The refusal returns 0 just as success does, so the beep, message and stage tell them apart.
  EXPECT_EQ(0, AddHBondTool());
  EXPECT_EQ(beeps + 1, HeadlessBeepCount());
  EXPECT_STREQ("Atom does not belong to same layer", messageLine);
  EXPECT_EQ(1, pickStage);
  EXPECT_EQ(0, layerTable[layer].hbondCount);
  // Only the second slot is refilled; the first pick still stands.
  pickSlots[1] = Atom(2, 1);
  EXPECT_EQ(0, AddHBondTool());
  EXPECT_EQ(1, layerTable[layer].hbondCount);
}

TEST_F(HBondTools, RemoveFindsTheBondInEitherOrderAndKeepsTheOthers) {
  PickTwo(AddHBondTool, Atom(0, 1), Atom(1, 1));
  PickTwo(AddHBondTool, Atom(1, 1), Atom(2, 1));
  PickTwo(AddHBondTool, Atom(0, 0), Atom(2, 1));
  PickTwo(RemoveHBondTool, Atom(2, 1), Atom(1, 1));
  const Layer &l = layerTable[layer];
  ASSERT_EQ(2, l.hbondCount);
  EXPECT_EQ(1, l.hbonds[0].groupB);
  // Atom 0 identifies the third bond, which has moved down into the gap.
  EXPECT_EQ(0, l.hbonds[1].atomA);
  EXPECT_EQ(kNoPick, pickMode);
}

}  // namespace
