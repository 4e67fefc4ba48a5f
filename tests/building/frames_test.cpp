// Layer frames: the stored transform, resetting orientation and restoring
// saved frames.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "model/frames.h"
#include "model/transform.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

// Returns the largest difference on a single axis, not a distance. The reference must be a
// LayerPoints snapshot of the same layer with its groups and atom counts unchanged, because atoms
// are paired by running index alone.
double MaxDeviation(short layer, const std::vector<Point3D> &reference) {
  double worst = 0;
  size_t k = 0;
  const Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++, k++) {
      Point3D p = GroupAtoms(L.groups[g])[a];
      // A missing atom is left out of the maximum, but k still advances in the loop header, so the
      // atoms after it keep their partners.
      if (IsMissing(p)) continue;
      worst = std::max({worst, std::fabs(p.x - reference[k].x), std::fabs(p.y - reference[k].y),
                        std::fabs(p.z - reference[k].z)});
    }
  return worst;
}

// Missing atoms are stored too; dropping them would shift each later index against the walk in
// MaxDeviation.
std::vector<Point3D> LayerPoints(short layer) {
  std::vector<Point3D> out;
  const Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) out.push_back(GroupAtoms(L.groups[g])[a]);
  return out;
}

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("frames");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
    // Taken before any move, so these are the coordinates as loaded, against which the resets are
    // judged.
    file0 = LayerPoints(0);
    file1 = LayerPoints(1);
  }
  // Bit l of mask selects layer l: 1u moves layer 0 alone, 3u gives both layers the same two
  // moves, so their relative placement is kept.
  static void Scramble(uint32_t mask) {
    TransformLayersEuler(mask, {3, -2, 8}, {-15, 40, 2}, 2.5, 1.55, -0.7, false);
    TransformLayersEuler(mask, {0, 0, 0}, {1, 1, 1}, -1.0, -1.5707, 3.0, false);
  }
  std::vector<Point3D> file0, file1;
};

// With no move made, the matrix and its inverse must be the identity (i == j gives 1 on the
// diagonal, 0 elsewhere), and the shift and angles zero.
TEST_F(FramesTest, FreshLayerStandsInItsFileFrame) {
  UpdateLayerMatrix(0);
  const Layer &L = layerTable[0];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      EXPECT_NEAR(L.orientation.m[i][j], i == j, 1e-12);
      EXPECT_NEAR(L.orientationInverse.m[i][j], i == j, 1e-12);
    }
  EXPECT_NEAR(L.orientationShift.x, 0, 1e-12);
  Point3D t;
  FitAngles a = GetLayerFrameTransform(0, &t);
  EXPECT_NEAR(a.a1, 0, 1e-12);
  EXPECT_NEAR(a.a2, 0, 1e-12);
  EXPECT_NEAR(a.a3, 0, 1e-12);
}

TEST_F(FramesTest, MatrixMapsFilePointsToCurrentOnes) {
  Scramble(1u);
  UpdateLayerMatrix(0);
  const Layer &L = layerTable[0];
  std::vector<Point3D> now = LayerPoints(0);
  // Every 50th atom is enough, since one matrix and shift serve the whole layer.
  for (size_t k = 0; k < now.size(); k += 50) {
    Point3D f = file0[k];
    for (int i = 0; i < 3; i++) {
      // Row i of the matrix times the file point, plus component i of the shift: the rotation
      // comes first, then the translation.
      double v = L.orientation.m[i][0] * f.x + L.orientation.m[i][1] * f.y + L.orientation.m[i][2] * f.z +
                 (&L.orientationShift.x)[i];
      EXPECT_NEAR(v, (&now[k].x)[i], 1e-9);
    }
  }
}

TEST_F(FramesTest, ResetOrientationOfOneLayer) {
  Scramble(3u);
  std::vector<Point3D> other = LayerPoints(1);
  ResetOrientation(0, false);
  EXPECT_LT(MaxDeviation(0, file0), 1e-9);
  for (int i = 0; i < 7; i++) {
    EXPECT_NEAR(layerTable[0].framePoints[i].x, kCanonicalFrame[i].x, 1e-12);
    EXPECT_NEAR(layerTable[0].framePoints[i].z, kCanonicalFrame[i].z, 1e-12);
  }
  // Compared with exactly 0: the other layer's coordinates must not be touched, not even by
  // rounding.
  EXPECT_EQ(MaxDeviation(1, other), 0);
}

TEST_F(FramesTest, ResetWithAllKeepsLayersTogetherAndRestoreReturns) {
  Scramble(3u);
  Point3D saved[7];
  memcpy(saved, layerTable[0].framePoints, sizeof saved);
  std::vector<Point3D> view0 = LayerPoints(0), view1 = LayerPoints(1);
  // The move that resets layer 0 is applied to layer 1 as well. Layer 1 lands on its own file
  // coordinates only because Scramble(3u) had moved both alike.
  ResetOrientation(0, true);
  EXPECT_LT(MaxDeviation(0, file0), 1e-9);
  EXPECT_LT(MaxDeviation(1, file1), 1e-9);  // both were moved as one before
  // RestoreFrame changes the array it is given, so it gets a copy; saved is still needed for the
  // centroid below.
  Point3D copy[7];
  memcpy(copy, saved, sizeof copy);
  RestoreFrame(copy, 0, 1);
  EXPECT_LT(MaxDeviation(0, view0), 1e-9);
  EXPECT_LT(MaxDeviation(1, view1), 1e-9);
  Point3D centroid{0, 0, 0};
  for (const Point3D &p : saved) centroid = {centroid.x + p.x / 7, centroid.y + p.y / 7, centroid.z + p.z / 7};
  EXPECT_NEAR(copy[0].x, saved[0].x - centroid.x, 1e-12);  // the array is used up: centred
}

// The frame passed belongs to layer 0, yet in mode 2 movableLayerMask decides what moves: with 2u
// layer 0 stays exactly where Scramble left it, and layer 1, never scrambled, is shifted.
TEST_F(FramesTest, RestoreFrameModeTwoMovesTheMovableLayers) {
  Point3D target[7];
  memcpy(target, layerTable[0].framePoints, sizeof target);
  Scramble(1u);
  movableLayerMask = 2u;  // whatever the layers' own flags say
  std::vector<Point3D> before0 = LayerPoints(0), before1 = LayerPoints(1);
  RestoreFrame(target, 0, 2);
  EXPECT_EQ(MaxDeviation(0, before0), 0);
  EXPECT_GT(MaxDeviation(1, before1), 1);
}

TEST_F(FramesTest, RestoreFrameSelectedMovesOnlySelectedAtomsButTheFrame) {
  Point3D target[7];
  memcpy(target, layerTable[0].framePoints, sizeof target);
  Layer &L = layerTable[0];
  // Cleared on every group first, so that group 5 is the only one selected whatever loading left
  // set.
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  L.groups[5]->flags |= kGroupSelected;
  Scramble(1u);
  std::vector<Point3D> before = LayerPoints(0);
  RestoreFrameSelected(target, 0, 0);
  std::vector<Point3D> after = LayerPoints(0);
  size_t k = 0;
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++, k++) {
      // Group 5 returns to its file position; the other groups must keep their scrambled x bit for
      // bit.
      if (g == 5)
        EXPECT_NEAR(after[k].x, file0[k].x, 1e-9);
      else
        EXPECT_EQ(after[k].x, before[k].x);
    }
  // The frame points go back too, although most of the layer's atoms did not follow them.
  EXPECT_NEAR(L.framePoints[3].x, 0, 1e-9);
}

// Each layer gets the box of its own atoms; a missing atom neither moves nor
// stretches the box.
TEST_F(FramesTest, MovesGiveEachLayerTheBoxOfItsOwnPresentAtoms) {
  // Set before the moves: the marker must come through both transforms still recognised as
  // missing, and not be moved like a real coordinate.
  GroupAtoms(layerTable[0].groups[3])[2] = MissingPoint();
  Scramble(3u);
  EXPECT_TRUE(IsMissing(GroupAtoms(layerTable[0].groups[3])[2]));
  for (short l = 0; l < 2; l++) {
    // Starting from inverted extremes lets the first present atom set both corners.
    Point3D mn{1e9, 1e9, 1e9}, mx{-1e9, -1e9, -1e9};
    const Layer &L = layerTable[l];
    for (int g = 0; g < L.groupCount; g++)
      for (int a = 0; a < L.groups[g]->atomCount; a++) {
        Point3D p = GroupAtoms(L.groups[g])[a];
        if (IsMissing(p)) continue;
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
      }
    // Corner 0 holds the maxima and corner 1 the minima.
    EXPECT_DOUBLE_EQ(L.boxCorners[0].x, mx.x);
    EXPECT_DOUBLE_EQ(L.boxCorners[0].z, mx.z);
    EXPECT_DOUBLE_EQ(L.boxCorners[1].y, mn.y);
    EXPECT_DOUBLE_EQ(L.boxCorners[1].z, mn.z);
  }
}

}  // namespace
