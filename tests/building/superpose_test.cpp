// Superposition: the closed-form fit, its angle convention, and the refusals
// of the fit from selection.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>
#include "building/superpose.h"
#include "model/transform.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"

namespace {

// The matrix acts on p as a column vector, rows first, and the shift is added after the rotation.
Point3D Apply(const double r[3][3], Point3D p, Point3D t) {
  return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + t.x, r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + t.y,
          r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + t.z};
}

std::vector<Point3D> RandomCloud(std::mt19937 &rng, int n) {
  std::uniform_real_distribution<double> u(-20, 20);
  std::vector<Point3D> pts(n);
  // The braces fix the order of the draws as x, y, z.
  for (Point3D &p : pts) p = {u(rng), u(rng), u(rng)};
  return pts;
}

// RMS after moving `moving` by the fitted angles (p := cT + R (p - cM)).
double FittedRms(std::vector<Point3D> target, std::vector<Point3D> moving, FitAngles *out) {
  // FitPointSets centres the arrays it is given, so it works on copies and target keeps its place
  // for the comparison below.
  std::vector<Point3D> t = target, m = moving;
  Point3D cT;
  FitAngles a = FitPointSets(t.data(), m.data(), unsigned(t.size()), -1, &cT, 0, false);
  if (out) *out = a;
  double r[3][3];
  EulerMatrix(a.a1, a.a2, a.a3, r);
  double sum = 0;
  for (size_t k = 0; k < t.size(); k++) {
    // m[k] has already lost its centroid, so adding cT completes the move. Because the result is
    // measured against the uncentred target, a wrong cT would raise the RMS as much as a wrong
    // rotation.
    Point3D q = Apply(r, m[k], cT);
    sum += (q.x - target[k].x) * (q.x - target[k].x) + (q.y - target[k].y) * (q.y - target[k].y) +
           (q.z - target[k].z) * (q.z - target[k].z);
  }
  return std::sqrt(sum / t.size());
}

// The RMS alone would not show which angles were returned, so each is checked to be zero as well.
TEST(FitPointSets, IdenticalSetsGiveTheIdentity) {
  std::mt19937 rng(1);
  std::vector<Point3D> pts = RandomCloud(rng, 12);
  FitAngles a;
  EXPECT_LT(FittedRms(pts, pts, &a), 1e-12);
  EXPECT_NEAR(a.a1, 0, 1e-12);
  EXPECT_NEAR(a.a2, 0, 1e-12);
  EXPECT_NEAR(a.a3, 0, 1e-12);
}

TEST(FitPointSets, QuarterTurnAboutZAndShiftIsLaidExactly) {
  std::mt19937 rng(2);
  std::vector<Point3D> target = RandomCloud(rng, 9), moving;
  // The rotation is written out by hand instead of coming from EulerMatrix: (1, 2, 3) becomes (3,
  // -2, 14). The fit has to undo both the turn and the shift.
  for (const Point3D &p : target) moving.push_back({-p.y + 5, p.x - 3, p.z + 11});
  EXPECT_LT(FittedRms(target, moving, nullptr), 1e-10);
}

// Every rotation, the middle angle close to +-90 degrees included, is found:
// a search over angles stalls there, the closed form does not.
TEST(FitPointSets, RecoversRotationsEverywhere) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> angle(-M_PI, M_PI), nearPole(-4, 4), shift(-30, 30);
  for (int i = 0; i < 400; i++) {
    double a1 = angle(rng), a3 = angle(rng);
    // Odd cases lie within 4 degrees of a pole, i = 1 at +90 and i = 3 at -90. Even cases take a
    // middle angle anywhere within +-90.
    double a2 = i % 2 ? (i % 4 == 1 ? 90 : -90) * M_PI / 180 + nearPole(rng) * M_PI / 180 : angle(rng) / 2;
    double r[3][3];
    EulerMatrix(a1, a2, a3, r);
    // Sets of 3 to 22 points. No noise is added, so the right rotation leaves only rounding error.
    std::vector<Point3D> moving = RandomCloud(rng, 3 + i % 20), target;
    Point3D t{shift(rng), shift(rng), shift(rng)};
    for (const Point3D &p : moving) target.push_back(Apply(r, p, t));
    EXPECT_LT(FittedRms(target, moving, nullptr), 1e-9) << "case " << i;
  }
}

// Compares matrices, not angles: with the middle angle at 90 degrees the outer two turn about the
// same axis, so different triples describe one rotation and the original angles need not come
// back.
TEST(FitPointSets, AnglesRebuildTheMatrix) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> angle(-M_PI, M_PI);
  for (int i = 0; i < 200; i++) {
    double r[3][3], back[3][3];
    EulerMatrix(angle(rng), i % 3 == 0 ? M_PI / 2 : angle(rng) / 2, angle(rng), r);
    FitAngles a = MatrixToFitAngles(r);
    EulerMatrix(a.a1, a.a2, a.a3, back);
    for (int x = 0; x < 3; x++)
      for (int y = 0; y < 3; y++) EXPECT_NEAR(back[x][y], r[x][y], 1e-12);
  }
}

// A real layer is loaded so that an unwanted move would show in its dump. The target's centroid is
// (1/3, 2/3, 1), which c must return, while both arrays are shifted in place until their
// coordinates sum to zero.
TEST(FitPointSets, WithoutApplyOnlyCentresTheArrays) {
  ResetLayerState("fit-noapply");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  std::string before = DumpLayerText(0);
  Point3D t[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, m[3] = {{4, 0, 0}, {4, 2, 0}, {4, 0, 3}};
  Point3D c;
  FitPointSets(t, m, 3, -1, &c, 1, false);
  EXPECT_EQ(DumpLayerText(0), before);
  EXPECT_NEAR(c.x, 1.0 / 3, 1e-12);
  EXPECT_NEAR(c.y, 2.0 / 3, 1e-12);
  EXPECT_NEAR(t[0].x + t[1].x + t[2].x, 0, 1e-12);
  EXPECT_NEAR(m[0].x + m[1].x + m[2].x, 0, 1e-12);
}

// Two copies of one structure, the second moved; selections set per case.
class FitFromSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("fit-selection");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    // The mask 2u has only bit 1 set, so layer 1 moves and layer 0 stays as the reference.
    TransformLayersEuler(2u, {1, 2, 3}, {-7, 4, 9}, 0.3, 1.2, -2.0, false);
    Select(0, {});
    Select(1, {});
  }
  // Replaces the layer's selection: the flag is cleared on every group before the listed ones,
  // counted from 0, are set. Other flag bits stay as they are. Flags keep no order, so {5, 0}
  // selects the same as {0, 5}.
  static void Select(short layer, std::vector<int> groups) {
    Layer &L = layerTable[layer];
    for (int i = 0; i < L.groupCount; i++) L.groups[i]->flags &= ~uint32_t(kGroupSelected);
    for (int g : groups) L.groups[g]->flags |= kGroupSelected;
  }
  // Measures the layers where they stand, without fitting. Index 1 is the CA, after N, and group i
  // of one layer can be set against group i of the other because both come from the same file.
  static double CaRms() {
    double sum = 0;
    for (int i = 0; i < layerTable[0].groupCount; i++) {
      Point3D a = GroupAtoms(layerTable[0].groups[i])[1], b = GroupAtoms(layerTable[1].groups[i])[1];
      sum += (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    }
    return std::sqrt(sum / layerTable[0].groupCount);
  }
};

TEST_F(FitFromSelectionTest, FitsTheWholeMovingLayerFromThreeCAs) {
  // Set 0 takes one CA per group, so three groups give just the three pairs a fit needs. Each test
  // sets fitAtomSet itself before it fits.
  fitAtomSet = 0;
  Select(0, {3, 20, 40});
  Select(1, {3, 20, 40});
  std::string reference = DumpLayerText(0);
  EXPECT_EQ(FitFromSelection(0, 1), 0);
  // The RMS runs over all groups, so it only vanishes if the unselected ones moved along with the
  // three.
  EXPECT_LT(CaRms(), 1e-9);
  EXPECT_EQ(DumpLayerText(0), reference);
}

// Each row gives the atom set, the groups selected in the reference and in the moving layer, and
// the message expected. In the third row two groups yield two CA pairs, one short of the minimum.
TEST_F(FitFromSelectionTest, Refusals) {
  struct Case {
    uint16_t atomSet;
    std::vector<int> ref, mov;
    const char *message;
  } cases[] = {
      {0, {}, {1, 2, 3}, "No groups selected. To select groups, use the Control Panel."},
      {0, {1, 2, 3}, {1, 2}, "\"Auto Fit\" impossible because there is not the same number of selected groups in "
                             "each concerned layer"},
      {0, {1, 2}, {1, 2}, "I need at least 3 atoms to fit a molecule"},
      // Groups 0 (MET) and 1 (GLN) differ in size.
      {3, {5, 0}, {5, 1}, "Source structure does not have the same number of atoms than dest  (0)"},
      {2, {0}, {1}, "Source structure does not have the same number of sidechain atoms than dest  (0)"},
  };
  for (const Case &c : cases) {
    fitAtomSet = c.atomSet;
    Select(0, c.ref);
    Select(1, c.mov);
    // Empties the recorded messages, so the count below belongs to this case alone.
    ResetHeadlessDialogs();
    std::string moving = DumpLayerText(1);
    EXPECT_EQ(FitFromSelection(0, 1), 1);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0], c.message);
    // A refusal must leave the moving layer exactly where it was.
    EXPECT_EQ(DumpLayerText(1), moving);
  }
}

// A single group is enough here, where set 0 would need three.
TEST_F(FitFromSelectionTest, BackboneTakesAtMostThreeAtomsPerGroup) {
  fitAtomSet = 1;
  Select(0, {10});
  Select(1, {10});
  EXPECT_EQ(FitFromSelection(0, 1), 0);  // N, CA, C of one group are three pairs
  EXPECT_LT(CaRms(), 1e-9);
}

}  // namespace
