// Solvent accessibility: sample points, lone and buried groups, the reference
// counts, the colour ramp and the selection, and the cell list.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>
#include "model/accessibility.h"
#include "model/distance.h"
#include "model/geometry.h"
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

// The fractions as the point tests read literally: every sample point of every
// present atom against every other present atom of every group within 6.6 A
// (and, for groups without a table count, of the group alone), nothing left
// out and nothing reordered.
std::vector<double> LiteralFractions(short layer) {
  const Layer &L = layerTable[layer];
  std::vector<Point3D> dirs;
  for (double lat = -90; lat <= 90; lat += 20) {
    double cl = std::cos(DegToRad(lat)), sl = std::sin(DegToRad(lat));
    for (double lon = 360; lon >= 0; lon -= 20 / cl)
      dirs.push_back(Point3D{cl * std::cos(DegToRad(lon)), sl, cl * std::sin(DegToRad(lon))});
  }
  auto radius = [&](int g, int i) { return elementTable[L.atomRecords[g][i].element].vdwRadius + kProbeRadius; };
  auto covered = [&](int b, int g, int a, Point3D p) {
    const Point3D *pb = GroupAtoms(L.groups[b]);
    for (int i = 0; i < L.groups[b]->atomCount; i++) {
      if ((b == g && i == a) || IsMissing(pb[i])) continue;
      double r = radius(b, i);
      if (SquaredDistance(pb[i], p) < r * r) return true;
    }
    return false;
  };
  std::vector<double> fractions;
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    const Point3D *pa = GroupAtoms(G);
    std::vector<int> near;
    for (int b = 0; b < L.groupCount; b++) {
      const Point3D *pb = GroupAtoms(L.groups[b]);
      bool in = false;
      for (int a = 0; a < G->atomCount && !in; a++)
        for (int i = 0; i < L.groups[b]->atomCount && !in; i++)
          in = !IsMissing(pa[a]) && !IsMissing(pb[i]) && SquaredDistance(pb[i], pa[a]) <= kAccessNeighbourRange2;
      if (in || b == g) near.push_back(b);
    }
    long exposed = 0, own = 0;
    bool amino = G->code >= 'A' && G->code <= 'Y';
    for (int a = 0; a < G->atomCount; a++) {
      if (IsMissing(pa[a])) continue;
      double r = radius(g, a);
      for (const Point3D &d : dirs) {
        Point3D p = {pa[a].x + r * d.x, pa[a].y + r * d.y, pa[a].z + r * d.z};
        bool hit = false;
        for (int b : near) hit = hit || covered(b, g, a, p);
        if (!hit) {
          exposed++;
          own++;
        } else if (!amino && !covered(g, g, a, p)) {
          own++;
        }
      }
    }
    long reference = amino ? AccessReferenceCount(char(G->code)) : own;
    fractions.push_back(reference ? double(exposed) / double(reference) : -1);
  }
  return fractions;
}

// The pass leaves out the atoms that cannot reach a sphere and tries the last
// covering atom first; its fractions are those of the literal tests, bit for
// bit: a ligand and waters (each group its own reference), hetero groups of
// several atoms, and an atom moved onto another atom of its residue, which
// that atom covers whole.
TEST(AccessibilityPass, FractionsAreThoseOfTheLiteralPointTests) {
  struct {
    const char *what;
    std::function<void()> make;
  } cases[] = {
      {"1hpv", [] { ASSERT_GE(LoadAllModels(FixturePath("1hpv.pdb").c_str()), 1); }},
      {"3al1", [] { ASSERT_GE(LoadAllModels(FixturePath("3al1.pdb").c_str()), 1); }},
      {"O on N",
       [] {
         short layer = NewTestLayer();
         int g = AddUniformPeptide(layer, "AAA", {-60, -45, 180}) + 1;
         Point3D *p = GroupAtoms(layerTable[layer].groups[g]);
         p[3] = p[0];
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ResetForLoading();
    c.make();
    ASSERT_GE(layerTable[0].groupCount, 1);
    std::vector<double> got(layerTable[0].groupCount);
    ComputeAccessibleFractions(0, got.data());
    std::vector<double> want = LiteralFractions(0);
    for (int g = 0; g < layerTable[0].groupCount; g++) EXPECT_EQ(want[g], got[g]) << "group " << g;
    CloseLoadedLayers();
  }
}

}  // namespace
