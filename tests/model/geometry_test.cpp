// Geometry routines: rotation senses, building frames, placement and
// measurement round trips, 4 x 4 inversion and layer rotation.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include "model/geometry.h"
#include "model/layers.h"
#include "support/loading.h"

namespace {

// Fixed cases with hand-worked answers pin down signs, senses and special values, and loops over
// random points then test properties that hold for general input, such as measuring back what was
// placed. The generators have constant seeds, so a failing case comes back on the next run. Small
// helpers compare points and give a second, separately written torsion. The last two tests work on
// entries of the shared layerTable: they reset it first, build a tiny layer by hand, and free and
// reinitialise the entry at the end.
const double kEps = 1e-9;

// The tolerance is absolute and applies to each coordinate separately. An eps of 0 demands exact
// equality, which the missing-point cases and the unmoved frame point rely on.
void ExpectPoint(Point3D p, double x, double y, double z, double eps, const char *what) {
  EXPECT_NEAR(p.x, x, eps) << what;
  EXPECT_NEAR(p.y, y, eps) << what;
  EXPECT_NEAR(p.z, z, eps) << what;
}

double Distance(Point3D a, Point3D b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Torsion by the atan2 formula, independent of the routine under test.
double ReferenceTorsion(Point3D p0, Point3D p1, Point3D p2, Point3D p3) {
  auto sub = [](Point3D a, Point3D b) { return Point3D{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto cross = [](Point3D a, Point3D b) {
    return Point3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](Point3D a, Point3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  // b0 points from p1 back to p0, while b1 and b2 run forward along the chain. For (1,0,0),
  // origin, (0,1,0), (0,1,1) this gives b0 = (1,0,0), n = (0,1,0) and b2 = (0,0,1).
  Point3D b0 = sub(p0, p1), b1 = sub(p2, p1), b2 = sub(p3, p2);
  // There is no guard for p1 equal to p2, which would divide by zero. The caller places its atom
  // at least 0.8 from a, and skips sets whose a, b and c are nearly collinear.
  double l = std::sqrt(dot(b1, b1));
  Point3D n = {b1.x / l, b1.y / l, b1.z / l};
  // Removing the part along the central bond leaves v and w perpendicular to it, so the angle
  // between them is the torsion.
  Point3D v = sub(b0, Point3D{n.x * dot(b0, n), n.y * dot(b0, n), n.z * dot(b0, n)});
  Point3D w = sub(b2, Point3D{n.x * dot(b2, n), n.y * dot(b2, n), n.z * dot(b2, n)});
  // cross(n, v) is v turned a quarter about the bond, so the two products are the sine and cosine
  // times the same lengths, and v and w need no scaling to unit length. In the example above
  // cross(n, v) is (0,0,-1), the arguments are -1 and 0, and the result is -90.
  return RadToDeg(std::atan2(dot(cross(n, v), w), dot(v, w)));
}

// One quarter turn: the routine, which rotates an array in place by an angle in radians, and a
// point before and after.
struct Turn {
  void (*rotate)(double, Point3D *, int);
  const char *what;
  Point3D in, out;
};

TEST(Geometry, RotationSenses) {
  // Two axes are tried for each routine because one alone would leave the sign of the other sine
  // term untested. The x routine turns in the opposite sense to the other two, and code that
  // chains the three depends on that.
  const Turn turns[] = {
      {RotatePointsZ, "z: x to y", {1, 0, 0}, {0, 1, 0}},
      {RotatePointsZ, "z: y to -x", {0, 1, 0}, {-1, 0, 0}},
      {RotatePointsY, "y: x to -z", {1, 0, 0}, {0, 0, -1}},
      {RotatePointsY, "y: z to x", {0, 0, 1}, {1, 0, 0}},
      {RotatePointsX, "x: y to -z (the other way)", {0, 1, 0}, {0, 0, -1}},
      {RotatePointsX, "x: z to y", {0, 0, 1}, {0, 1, 0}},
      {RotatePointsX, "x leaves x", {2, 0, 0}, {2, 0, 0}},
  };
  for (const Turn &t : turns) {
    Point3D p = t.in;
    t.rotate(kPi / 2, &p, 1);
    ExpectPoint(p, t.out.x, t.out.y, t.out.z, 1e-12, t.what);
  }
  Point3D missing[2] = {MissingPoint(), {1, 2, 3}};
  RotatePointsX(2.5, missing, 2);  // 9e99 turned by 2.5 rad would come out negative
  EXPECT_TRUE(IsMissing(missing[0]));
  // Exact equality: the marker must come back unaltered, not merely as some other huge number.
  EXPECT_EQ(missing[0].y, kMissingCoordinate);
}

TEST(Geometry, AnglesToAxes) {
  double rx, ry, rz;
  Point3D a = {1, 1, 1};
  // b lies at (0,2,0) from a, along +y. A positive z turn takes y to -x, so a quarter turn the
  // negative way is needed to bring it to +x.
  AnglesToAxes(a, {1, 3, 1}, {0, 0, 5}, &rx, &ry, &rz);
  EXPECT_NEAR(rz, -kPi / 2, 1e-12);
  Point3D b = {0, 2, 0};
  RotatePointsZ(rz, &b, 1);
  RotatePointsY(ry, &b, 1);
  ExpectPoint(b, 2, 0, 0, 1e-12, "b on +x");

  AnglesToAxes({0, 0, 0}, {-2, 0, 0}, {0, 1, 0}, &rx, &ry, &rz);
  // A half turn either way would do the job; the expected answer is +pi, not -pi.
  EXPECT_NEAR(rz, kPi, 1e-12);

  // c lies on +z after the first two turns: rx turns it onto -z.
  AnglesToAxes({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, &rx, &ry, &rz);
  EXPECT_NEAR(rx, kPi, 1e-12);

  // Random frames: b ends on +x, c in the xz plane with z < 0.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 200; i++) {
    Point3D p[3];
    for (Point3D &q : p) q = {u(rng), u(rng), u(rng)};
    AnglesToAxes(p[0], p[1], p[2], &rx, &ry, &rz);
    // The rotations turn about the origin, so the points are first taken relative to the first
    // one.
    Point3D rel[2] = {{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z},
                      {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z}};
    // The order matters: z brings b into the xz plane, y lays it on the x axis, and x then swings
    // c about that axis without moving b. Another order would leave b off the axis.
    RotatePointsZ(rz, rel, 2);
    RotatePointsY(ry, rel, 2);
    RotatePointsX(rx, rel, 2);
    // The sign checks here and on c rule out the frames half a turn away, which would pass the
    // zero checks alone.
    EXPECT_GT(rel[0].x, 0);
    EXPECT_NEAR(rel[0].y, 0, 1e-9);
    EXPECT_NEAR(rel[0].z, 0, 1e-9);
    EXPECT_NEAR(rel[1].y, 0, 1e-9);
    EXPECT_LT(rel[1].z, 0);
  }
}

TEST(Geometry, EdgeCases) {
  const Point3D o = {0, 0, 0}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
  // Worked answers: PlaceAtom at 120 degrees gives x = cos 120 = -0.5, and trans puts y on the
  // side away from c, at -0.866. PlaceByTwoAngles at 120 and 120 has x = y = -0.5, leaving z =
  // sqrt(1 - 0.25 - 0.25) = 0.7071, with the positive root expected. The 9.5e80 row shows that a
  // huge coordinate counts as missing even when it is not the marker itself.
  struct { const char *what; Point3D got, want; double eps; } points[] = {
      {"PlaceAtom trans", PlaceAtom(o, x, {1, 1, 0}, 1, 120, 180), {-0.5, -0.8660254037844386, 0}, 1e-12},
      {"PlacePlanarAtom bisector", PlacePlanarAtom(o, x, y, 1, 90), {-0.7071067811865476, -0.7071067811865476, 0}, 1e-12},
      {"PlacePlanarAtom missing a", PlacePlanarAtom(MissingPoint(), x, y, 1, 90), MissingPoint(), 0},
      {"PlacePlanarAtom missing c", PlacePlanarAtom(o, x, {9.5e80, 0, 0}, 1, 90), MissingPoint(), 0},
      {"PlaceByTwoAngles +z solution", PlaceByTwoAngles(o, x, y, 1, 120, 120), {-0.5, -0.5, 0.7071067811865476}, 1e-12},
      {"PlaceByTwoAngles length", PlaceByTwoAngles(o, x, y, 2, 90, 90), {0, 0, 2}, 1e-12},
      {"PlaceAtomLocal trans", PlaceAtomLocal(1.5, 90, 180), {0, 0, 1.5}, 1e-12},
  };
  for (auto &p : points) ExpectPoint(p.got, p.want.x, p.want.y, p.want.z, p.eps, p.what);

  // Two cosines of 0.985 on perpendicular axes have squares adding up to 1.94, more than a unit
  // vector can have.
  EXPECT_EQ(PlaceByTwoAngles(o, x, y, 1, 10, 10).x, kNoSolution);   // no direction meets both
  EXPECT_EQ(PlaceByTwoAngles(o, x, x, 1, 90, 90).x, kNoSolution);   // collinear references
  EXPECT_EQ(PlaceByTwoAngles(o, o, y, 1, 90, 90).x, kNoSolution);   // zero-length reference

  // The nearly straight and nearly folded rows need a formula that stays exact near 0 and 180: at
  // 2e-9 rad from straight the cosine differs from -1 by about 2e-18, which a double cannot hold,
  // so an arccosine would return 180 flat.
  struct { const char *what; double got, want; } values[] = {
      {"BondAngle right", BondAngle(x, o, y), 90},
      {"BondAngle straight", BondAngle(x, o, {-3, 0, 0}), 180},
      {"BondAngle folded", BondAngle(x, o, {4, 0, 0}), 0},
      {"BondAngle zero length", BondAngle(o, o, y), 0},
      {"BondAngle nearly straight", BondAngle({1, 1e-9, 0}, o, {-1, 1e-9, 0}), 179.99999988540844},
      {"BondAngle nearly folded", BondAngle({1, 0, 0}, o, {1, 1e-9, 0}), 5.729577951308232e-08},
      {"Dihedral nearly cis", DihedralAngle(x, o, y, {1, 1, 1e-9}), -5.729577951308232e-08},
      {"Dihedral -90", DihedralAngle(x, o, y, {0, 1, 1}), -90},
      {"Dihedral trans", DihedralAngle(x, o, y, {-1, 1, 0}), 180},
      {"Dihedral trans is never -180", DihedralAngle(x, o, y, {-1, 1, -1e-12}), 180},
      {"Dihedral cis", DihedralAngle(x, o, y, {1, 1, 0}), 0},
      {"Dihedral +90", DihedralAngle(x, o, y, {0, 1, -1}), 90},
      {"Dihedral undefined plane", DihedralAngle(x, o, {2, 0, 0}, {0, 1, 1}), kNoTorsion},
      {"Dihedral coincident atoms", DihedralAngle(o, o, y, z), kNoTorsion},
      // p4 projects behind p2 on the central bond: the sign still follows it.
      {"Dihedral p4 behind p2", DihedralAngle(x, o, y, {0, -5, 1}), -90},
  };
  // The values are compared without folding at 360, so a trans torsion returned as -180 fails.
  for (auto &v : values) EXPECT_NEAR(v.got, v.want, 1e-9) << v.what;
  // 1e-300 squared underflows to zero; the angle must still be a number.
  EXPECT_FALSE(std::isnan(BondAngle({1, 0, 0}, o, {1, 1e-300, 0})));
}

TEST(Geometry, PlaceThenMeasure) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> coord(-20, 20), length(0.8, 2.5), angle(15, 170),
      torsion(-179.9, 180);
  for (int i = 0; i < 2000; i++) {
    Point3D a = {coord(rng), coord(rng), coord(rng)};
    Point3D b = {coord(rng), coord(rng), coord(rng)};
    Point3D c = {coord(rng), coord(rng), coord(rng)};
    // With a, b and c almost in line their plane is poorly defined, and the torsion could not be
    // recovered to kEps.
    if (BondAngle(a, b, c) < 5 || BondAngle(a, b, c) > 175) continue;
    double L = length(rng), A = angle(rng), T = torsion(rng);
    Point3D p = PlaceAtom(a, b, c, L, A, T);
    ASSERT_NEAR(Distance(p, a), L, kEps);
    ASSERT_NEAR(BondAngle(p, a, b), A, kEps);
    double t = DihedralAngle(p, a, b, c);
    double d = std::fabs(t - T);
    // Torsions wrap: 180 coming back as -179.9999999999 gives d close to 360, and 360 - d gives
    // the true small gap.
    ASSERT_LT(std::fmin(d, 360 - d), kEps) << T << " came back as " << t;
    ASSERT_NEAR(t, ReferenceTorsion(p, a, b, c), kEps);

    // The carbonyl-O style placement by two angles meets both angles.
    double A2 = angle(rng);
    Point3D q = PlaceByTwoAngles(a, b, c, L, A, A2);
    // Two angles drawn at random often cannot both be met, so a refusal is accepted here.
    if (q.x != kNoSolution) {
      ASSERT_NEAR(Distance(q, a), L, kEps);
      ASSERT_NEAR(BondAngle(q, a, b), A, 1e-7);
      ASSERT_NEAR(BondAngle(q, a, c), A2, 1e-7);
    }

    // The planar placement lies in the plane, on the far side from c.
    Point3D r = PlacePlanarAtom(a, b, c, L, A);
    ASSERT_NEAR(Distance(r, a), L, kEps);
    // The expected angle depends on the A passed in, not on the actual angle b-a-c: 90 gives 135,
    // and 120 gives 120.
    ASSERT_NEAR(BondAngle(r, a, b), 180 - A / 2, kEps);
    double side = DihedralAngle(r, a, b, c);
    ASSERT_NEAR(std::fabs(side), 180, 1e-6);
  }
}

TEST(Geometry, PlaceByTwoAnglesWithParallelProjections) {
  // p1 - p0 and p2 - p0 project onto one line in the xy plane.
  Point3D p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {1, 0, 1};
  Point3D q = PlaceByTwoAngles(p0, p1, p2, 1.5, 100, 110);
  ASSERT_NE(q.x, kNoSolution);
  EXPECT_NEAR(Distance(q, p0), 1.5, kEps);
  EXPECT_NEAR(BondAngle(q, p0, p1), 100, 1e-9);
  EXPECT_NEAR(BondAngle(q, p0, p2), 110, 1e-9);
}

TEST(Geometry, Frames) {
  FrameTransform f = {};
  double a = 0.7;
  double m[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
  memcpy(f.m, m, sizeof m);
  Point3D t = {3, -2, 5}, p = {1.5, 2.5, -4};
  // FromFrame rotates and then shifts, while ToFrame shifts and then rotates. Both apply the
  // matrix as stored, so the way back needs the transpose supplied by the caller.
  Point3D q = FromFrame(p, &f, t);
  ExpectPoint(q, std::cos(a) * 1.5 - std::sin(a) * 2.5 + 3, std::sin(a) * 1.5 + std::cos(a) * 2.5 - 2, 1, 1e-12, "M p + t");
  // The transpose undoes a rotation: M^T (q - t) = p.
  FrameTransform back = f;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) back.m[i][j] = f.m[j][i];
  Point3D r = ToFrame(q, &back, t);
  ExpectPoint(r, p.x, p.y, p.z, 1e-12, "M (p - t)");
}

TEST(Geometry, InvertMatrix4) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int n = 0; n < 500; n++) {
    double m[16], inv[16];
    for (double &v : m) v = u(rng);
    // Near-singular matrices magnify rounding beyond the 1e-9 allowed below.
    if (std::fabs(DeterminantMatrix4(m)) < 1e-3) continue;
    InvertMatrix4(m, inv);
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) {
        double s = 0;
        for (int k = 0; k < 4; k++) s += inv[i * 4 + k] * m[k * 4 + j];
        ASSERT_NEAR(s, i == j ? 1 : 0, 1e-9) << n;
      }
    // Input and output are the same array, so no element may be overwritten while it is still
    // needed.
    InvertMatrix4(m, m);  // in place
    for (int i = 0; i < 16; i++) ASSERT_NEAR(m[i], inv[i], 1e-12);
  }
  // Singular: the adjugate stays undivided.
  double s[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 1};
  // The second row of s is twice the first, so its determinant is zero. The exact comparison below
  // shows that no division took place.
  double out[16], adj[16];
  EXPECT_NEAR(DeterminantMatrix4(s), 0, 1e-12);
  InvertMatrix4(s, out);
  AdjugateMatrix4(s, adj);
  for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], adj[i]);
  double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(DeterminantMatrix4(id), 1);
  EXPECT_EQ(Determinant3(1, 0, 0, 0, 2, 0, 0, 0, 3), 6);
  // 1*(50 - 48) - 2*(40 - 42) + 3*(32 - 35) = 2 + 4 - 9 = -3, exact in doubles.
  EXPECT_EQ(Determinant3(1, 2, 3, 4, 5, 6, 7, 8, 10), -3);
}

// Hydrogens live in two places, in slots behind a group's atoms and in the layer's own table, and
// a rotation has to turn both.
TEST(Geometry, RotateLayerMovesAtomsHydrogensAndBoxOnly) {
  ResetForLoading();
  const short k = 5;
  Layer &L = layerTable[k];
  InitLayerRecord(k);
  ASSERT_EQ(AllocLayerGroups(&L), 0);
  Group *g;
  AtomRecord *r;
  // Three points: two atoms and one hydrogen slot, which follows the atoms at index 2.
  ASSERT_EQ(NewGroup(3, &g, &r), 0);
  g->atomCount = 2;
  g->hydrogenSlots = 1;
  GroupAtoms(g)[0] = {0, 1, 0};
  GroupAtoms(g)[1] = MissingPoint();
  GroupAtoms(g)[2] = {0, 0, 2};
  L.groups[0] = g;
  L.atomRecords[0] = r;
  L.groupCount = 1;
  ASSERT_EQ(GrowHydrogenTable(&L), 0);
  L.hydrogens[0].position = {0, 3, 0};
  L.hydrogenCount = 1;
  for (Point3D &c : L.boxCorners) c = {0, 1, 1};
  L.framePoints[0] = {0, 1, 0};

  // The turns accumulate. The hydrogen slot goes from (0,0,2) to (0,2,0) about x, to (-2,0,0)
  // about z, and back to (0,0,2) about y.
  RotateLayerX(k, kPi / 2);
  ExpectPoint(GroupAtoms(g)[0], 0, 0, -1, 1e-12, "atom");
  EXPECT_TRUE(IsMissing(GroupAtoms(g)[1]));
  ExpectPoint(GroupAtoms(g)[2], 0, 2, 0, 1e-12, "hydrogen slot");
  ExpectPoint(L.hydrogens[0].position, 0, 0, -3, 1e-12, "hydrogen table");
  ExpectPoint(L.boxCorners[7], 0, 1, -1, 1e-12, "box corner");
  ExpectPoint(L.framePoints[0], 0, 1, 0, 0, "frame point stays");
  RotateLayerZ(k, kPi / 2);
  ExpectPoint(GroupAtoms(g)[2], -2, 0, 0, 1e-12, "about z");
  RotateLayerY(k, kPi / 2);
  ExpectPoint(GroupAtoms(g)[2], 0, 0, 2, 1e-12, "about y");

  // layerTable is shared between tests, so the entry is emptied and put back to its initial state.
  FreeLayerData(k);
  InitLayerRecord(k);
}

TEST(Geometry, ShiftSurfaceGroupIndices) {
  ResetForLoading();
  const short k = 6;
  Layer &L = layerTable[k];
  InitLayerRecord(k);
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(4, sizeof(SurfaceVertex)));
  L.vertexCount = 4;
  const uint16_t groups[4] = {0, 3, 4, 9};
  for (int i = 0; i < 4; i++) L.surfaceVertices[i].group = groups[i];
  // Indices from 4 upward move by 1: 3 stays, 4 becomes 5 and 9 becomes 10. The entry equal to the
  // start index checks that the bound is inclusive.
  ShiftSurfaceGroupIndices(k, 4, 1);
  const uint16_t want[4] = {0, 3, 5, 10};
  for (int i = 0; i < 4; i++) EXPECT_EQ(L.surfaceVertices[i].group, want[i]);
  FreeLayerData(k);
  EXPECT_EQ(L.surfaceVertices, nullptr);
  EXPECT_EQ(L.vertexCount, 0u);
  InitLayerRecord(k);
}

}  // namespace
