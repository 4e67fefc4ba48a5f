// Solvent accessibility: sample points, lone and buried groups, the reference
// counts, the colour ramp and the selection, and the cell list.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "model/accessibility.h"
#include "model/layers.h"
#include "model/settings.h"
#include "Quickdraw.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

class Accessibility : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
  }
  void TearDown() override { CloseLoadedLayers(); }
  int AddWater(Point3D p) {
    int g = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupSolvent);
    SetTestAtom(layer, g, 0, p, " O", "O", "O ");
    return g;
  }
  std::vector<double> Fractions() {
    std::vector<double> f(layerTable[layer].groupCount);
    ComputeAccessibleFractions(layer, f.data());
    return f;
  }
  short layer;
};

TEST_F(Accessibility, ALoneWaterIsFullyExposed) {
  AddWater({0, 0, 0});
  AddWater({30, 0, 0});
  EXPECT_DOUBLE_EQ(1.0, Fractions()[0]);
}

TEST_F(Accessibility, EveryAtomHas108SamplePoints) {
  int w = AddWater({0, 0, 0});
  // A second water 2 radii away covers some points; the first water's own
  // reference count stays 108 since it has no other atom.
  AddWater({3.0, 0, 0});
  double f = Fractions()[w];
  EXPECT_GT(f, 0.5);
  EXPECT_LT(f, 1.0);
  EXPECT_NEAR(std::round(f * kAccessPointsPerAtom), f * kAccessPointsPerAtom, 1e-9);
}

TEST_F(Accessibility, ABuriedResidueIsZeroBlueAndDeselected) {
  int g = AddUniformPeptide(layer, "AAA", {-120, 130, 180}) + 1;
  // A dense shell of waters 1 A apart around the middle residue.
  Point3D c = GroupAtoms(layerTable[layer].groups[g])[1];
  for (double x = -6; x <= 6; x += 1.2)
    for (double y = -6; y <= 6; y += 1.2)
      for (double z = -6; z <= 6; z += 1.2) {
        double r = std::sqrt(x * x + y * y + z * z);
        if (r > 4.2 && r < 6.5) AddWater({c.x + x, c.y + y, c.z + z});
      }
  EXPECT_EQ(0.0, Fractions()[g]);
  colourTarget = 1;
  ComputeAccessibility(layer, true);
  RGBColor blue = {0, 0, 65535};
  EXPECT_EQ(Color2Index(&blue), layerTable[layer].groups[g]->colourBackbone);
  accessibilityThreshold = 1;
  layerTable[layer].groups[g]->flags |= kGroupSelected;
  ComputeAccessibility(layer, false);
  EXPECT_FALSE(layerTable[layer].groups[g]->flags & kGroupSelected);
}

TEST_F(Accessibility, GroupsWithoutAReferenceGetNoFraction) {
  // 'X' has no reference count: no fraction, no colour, never selected.
  int x = AddTestGroup(layer, "UNK", 'X', 1, kGroupSelected);
  SetTestAtom(layer, x, 0, {0, 0, 0}, " CA", "C", "C1");
  int w = AddWater({40, 0, 0});
  std::vector<double> f = Fractions();
  EXPECT_EQ(-1, f[x]);
  EXPECT_EQ(1, f[w]);
  int32_t before = layerTable[layer].groups[x]->colourBackbone = 12345;
  colourTarget = 0;
  ComputeAccessibility(layer, true);
  EXPECT_EQ(before, layerTable[layer].groups[x]->colourBackbone);
  accessibilityThreshold = 0;  // selects every group with a reference
  ComputeAccessibility(layer, false);
  EXPECT_FALSE(layerTable[layer].groups[x]->flags & kGroupSelected);
  EXPECT_TRUE(layerTable[layer].groups[w]->flags & kGroupSelected);
}

TEST_F(Accessibility, ReferenceCountsOfTheTable) {
  const struct { char code; int count; } cases[] = {{'A', 192}, {'G', 178}, {'R', 323}, {'W', 316}, {'Y', 301},
                                                    {'B', 0},   {'J', 0},   {'O', 0},   {'U', 0},   {'X', 0}};
  for (auto &c : cases) EXPECT_EQ(c.count, AccessReferenceCount(c.code)) << c.code;
  EXPECT_EQ(0, AccessReferenceCount('a'));
}

TEST(AccessibilityColour, RampIsClampedToItsEnds) {
  const struct { double t; RGBColor c; } cases[] = {
      {0, {0, 0, 65535}},       {0.25, {0, 65535, 65535}}, {0.5, {0, 65535, 0}},     {0.75, {65535, 65535, 0}},
      {1.0, {65535, 0, 0}},     {1.3333, {65535, 0, 0}},  {-0.2, {0, 0, 65535}},     {NAN, {0, 0, 65535}}};
  for (auto &c : cases) {
    RGBColor got = AccessibilityColour(c.t);
    EXPECT_EQ(c.c.red, got.red) << c.t;
    EXPECT_EQ(c.c.green, got.green) << c.t;
    EXPECT_EQ(c.c.blue, got.blue) << c.t;
  }
}

TEST_F(Accessibility, CancellingLeavesTheGroupReachedAndLaterOnesUnchanged) {
  for (int i = 0; i < 4; i++) AddWater({i * 30.0, 0, 0});
  for (int g = 0; g < 4; g++) layerTable[layer].groups[g]->colourBackbone = 7;
  HoldButtonToCancelProgress();  // the first refresh is before group 0
  colourTarget = 1;
  ComputeAccessibility(layer, true);
  for (int g = 0; g < 4; g++) EXPECT_EQ(7, layerTable[layer].groups[g]->colourBackbone);
}

// Neighbour marking through the cell list marks the same groups as the scan.
TEST(AccessibilityCellList, GivesTheSameFractionsAsTheFullScan) {
  ResetForLoading();
  ASSERT_GE(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  int n = layerTable[0].groupCount;
  std::vector<double> a(n), b(n);
  ComputeAccessibleFractions(0, a.data(), false);
  ComputeAccessibleFractions(0, b.data(), true);
  for (int g = 0; g < n; g++) EXPECT_EQ(a[g], b[g]) << g;
  CloseLoadedLayers();
}

}  // namespace
