// The density-fit measure: the nearest contour vertex and its normals, and
// how each probe atom is scored inside or outside.
#include <gtest/gtest.h>
#include <cmath>

#include "surfaces/densityprobe.h"

namespace {

void OneProbe(Point3D p) { LoadFitProbes(&p, 0, 1); }

// A triangle in the plane z = 0 around the origin; its normal is +z, or -z
// when flipped.
void FlatTriangle(double z, bool flipped) {
  AccumulateNearestVertexNormals(Point3D{0, 0, z}, Point3D{1, 0, z}, Point3D{0, 1, z}, flipped);
}

TEST(DensityProbe, AtomBehindTheSurfaceIsInsideAndAddsItsDistance) {
  struct Case {
    Point3D atom;
    bool flipped;
    bool inside;
    float score;
  } cases[] = {
      {{0, 0, -1.5}, false, true, 1.5f},   // against the normal: inside
      {{0, 0, 1.5}, false, false, -1.5f},  // along it: outside
      {{0, 0, 1.5}, true, true, 1.5f},     // flipped normal
      {{0, 0, 0}, false, true, 0.0f},      // on the vertex: inside at distance 0
      {{0, 0, -3.6}, false, false, -3.6f}, // too far from any vertex: outside whatever the normal
  };
  for (const Case &c : cases) {
    OneProbe(c.atom);
    FlatTriangle(0, c.flipped);
    ScoreFitProbes();
    EXPECT_EQ(c.inside, fitInside[0] == 1) << c.atom.z;
    EXPECT_NEAR(c.score, fitScore, 1e-5) << c.atom.z;
    EXPECT_EQ(c.inside ? 1 : 0, fitInCount);
    EXPECT_EQ(c.inside ? 0 : 1, fitOutCount);
  }
}

TEST(DensityProbe, TrianglesSharingTheNearestVertexSumTheirNormals) {
  OneProbe(Point3D{0, 0, 1});
  FlatTriangle(0, false);
  // The same origin vertex (within 0.01 A) on a triangle facing +x.
  AccumulateNearestVertexNormals(Point3D{0.005, 0, 0}, Point3D{0, 1, 0}, Point3D{0, 0, -1}, false);
  EXPECT_NEAR(1.0, fitNormalSum[0].z, 0.01);
  EXPECT_NEAR(1.0, std::abs(fitNormalSum[0].x), 0.01);
  // A vertex 0.5 A closer replaces the sum with its own triangle's normal.
  AccumulateNearestVertexNormals(Point3D{0, 0, 0.5}, Point3D{1, 0, 0.5}, Point3D{0, -1, 0.5}, false);
  EXPECT_NEAR(0.5, fitNearestVertex[0].z, 1e-12);
  EXPECT_NEAR(-1.0, fitNormalSum[0].z, 1e-9);
  EXPECT_NEAR(0.0, fitNormalSum[0].x, 1e-9);
}

TEST(DensityProbe, NoTriangleLeavesEveryAtomOutsideAtTheSentinel) {
  Point3D atoms[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  LoadFitProbes(atoms, 1, 3);
  EXPECT_EQ(2, fitProbeCount);
  ScoreFitProbes();
  EXPECT_EQ(0, fitInCount);
  EXPECT_EQ(2, fitOutCount);
  EXPECT_GT(fitDistance[0], 17000);
  EXPECT_LT(fitScore, -34000);
}

}  // namespace
