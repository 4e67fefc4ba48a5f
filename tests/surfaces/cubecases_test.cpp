// The marching-cube cases over every index, centre flag and split mode,
// checked against what the cases must give rather than against the table:
// the drawn corners, one cap per connected group of them over exactly the
// crossed edges, the triangle counts, caps facing their drawn corners,
// bridges lying in their face and facing out of the cube.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>
#include "display/scene.h"
#include "model/layers.h"
#include "model/records.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "model/settings.h"
#include "model/vec3.h"
#include "surfaces/contour.h"
#include "surfaces/cubecases.h"
#include "surfaces/gridsteps.h"

namespace {

// Clears the lowest set bit on each pass, so the loop runs once per set bit: 0x86 gives 3.
int Bits(unsigned v) {
  int n = 0;
  for (; v; v &= v - 1) n++;
  return n;
}
// Corner 0 is the highest bit and corner 7 the lowest, the order ContourCube's index uses: index
// 128 is corner 0 alone, index 1 is corner 7 alone.
unsigned CornerBit(int k) { return 0x80u >> k; }
// Two corners share a cube edge when their steps differ along exactly one axis; two differences
// mean a face diagonal, three the opposite corner.
bool Adjacent(int a, int b) {
  int d = 0;
  for (int i = 0; i < 3; i++) d += kCubeCornerSteps[a][i] != kCubeCornerSteps[b][i];
  return d == 1;
}

// The corners the caps surround, derived from the rules: the complement
// when it is one corner, two, or three of which exactly two are neighbours.
unsigned DrawnCorners(unsigned set) {
  // Callers pass a set folded to 127 or less, so the complement holds at least corner 0.
  unsigned comp = ~set & 0xFFu;
  int n = Bits(comp);
  if (n == 1 || n == 2) return comp;
  if (n == 3) {
    std::vector<int> c;
    for (int k = 0; k < 8; k++)
      if (comp & CornerBit(k)) c.push_back(k);
    // Index 121 leaves corners 0, 5 and 6, of which only 5 and 6 are neighbours, so the complement
    // is drawn. With no pair or two pairs the set itself is drawn.
    int pairs = Adjacent(c[0], c[1]) + Adjacent(c[0], c[2]) + Adjacent(c[1], c[2]);
    if (pairs == 1) return comp;
  }
  return set;
}

// Groups of drawn corners joined through cube edges.
std::vector<unsigned> Components(unsigned drawn) {
  // A flood fill from the lowest corner still left. Bits above 0x80 must be clear, since no corner
  // would ever remove them from the remainder and the loop would not end.
  std::vector<unsigned> out;
  unsigned left = drawn;
  while (left) {
    unsigned group = 0;
    for (int k = 0; k < 8; k++)
      if (left & CornerBit(k)) {
        group = CornerBit(k);
        break;
      }
    // Passes repeat until one adds nothing, because a corner may only become reachable through
    // another found later in the same pass.
    for (bool grew = true; grew;) {
      grew = false;
      for (int a = 0; a < 8; a++)
        for (int b = 0; b < 8; b++)
          if ((group & CornerBit(a)) && (left & CornerBit(b)) && !(group & CornerBit(b)) && Adjacent(a, b)) {
            group |= CornerBit(b);
            grew = true;
          }
    }
    out.push_back(group);
    left &= ~group;
  }
  return out;
}

// A face is ambiguous when one diagonal is drawn at both ends and the other at neither. Swapping
// drawn and undrawn corners gives the same answer, so it does not matter which side DrawnCorners
// picked.
bool Ambiguous(int face, unsigned drawn) {
  const uint8_t *c = kCubeFaceCorners[face];
  // Diagonal pairs of the face: corners that differ in two steps.
  for (int i = 1; i < 4; i++)
    if (!Adjacent(c[0], c[i])) {
      int j = 0, k = 0;
      // Collects the two corners off the diagonal. m starts at 1, so a nonzero j means it is
      // already filled and the next one goes to k: i = 2 gives j = 1, k = 3.
      for (int m = 1; m < 4; m++)
        if (m != i) (j ? k : j) = m;
      bool d1 = (drawn & CornerBit(c[0])) && (drawn & CornerBit(c[i]));
      bool d2 = (drawn & CornerBit(c[j])) && (drawn & CornerBit(c[k]));
      bool n1 = !(drawn & CornerBit(c[0])) && !(drawn & CornerBit(c[i]));
      bool n2 = !(drawn & CornerBit(c[j])) && !(drawn & CornerBit(c[k]));
      return (d1 && n2) || (d2 && n1);
    }
  return false;
}

Point3D Corner(int k) {
  return {double(kCubeCornerSteps[k][0]), double(kCubeCornerSteps[k][1]), double(kCubeCornerSteps[k][2])};
}
bool Same(Point3D a, Point3D b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-9; }

// The edge whose midpoint p is, or -1.
int EdgeAt(Point3D p) {
  for (int e = 0; e < 12; e++) {
    Point3D a = Corner(kCubeEdgeCorners[e][0]), b = Corner(kCubeEdgeCorners[e][1]);
    if (Same(p, {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2})) return e;
  }
  return -1;
}

// The face all three points lie in, or -1.
int FaceOf(const Point3D p[3]) {
  for (int f = 0; f < kCubeFaces; f++) {
    const uint8_t *c = kCubeFaceCorners[f];
    // The axis and value every corner of the face shares.
    for (int axis = 0; axis < 3; axis++) {
      double v = kCubeCornerSteps[c[0]][axis];
      bool shared = true;
      for (int i = 1; i < 4; i++) shared &= kCubeCornerSteps[c[i]][axis] == v;
      if (!shared) continue;
      bool in = true;
      for (int i = 0; i < 3; i++) in &= std::fabs((&p[i].x)[axis] - v) < 1e-9;
      if (in) return f;
    }
  }
  return -1;
}

// Half a unit long, from the cube's centre to the face's: the face at x = 1 gives (0.5, 0, 0).
// Callers use its sign or add the cube's centre back.
Point3D OutwardNormal(int face) {
  const uint8_t *c = kCubeFaceCorners[face];
  Point3D centre = {0, 0, 0};
  for (int i = 0; i < 4; i++) {
    Point3D k = Corner(c[i]);
    centre = {centre.x + k.x / 4, centre.y + k.y / 4, centre.z + k.z / 4};
  }
  return Sub(centre, {0.5, 0.5, 0.5});
}

// Holds a unit cube under an identity transform with slab and selection culling off, so captured
// points can be compared directly with corner steps. ContourCube takes most of its input from
// globals, which SetUp and Run fill before the call.
class CubeCasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < 8; k++) gridCornerOffsets[k] = Corner(k);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) identity.m[i][j] = i == j;
    renderTarget = kRenderCapture;
    slabOn = 0;
    currentMapSlot = 0;
    mapSlots[0].displayMode = 0;
  }
  // Runs one cube with every crossing at its edge's midpoint.
  void Run(int index, bool centre, int split) {
    for (int e = 0; e < 12; e++) {
      bool a = index & CornerBit(kCubeEdgeCorners[e][0]), b = index & CornerBit(kCubeEdgeCorners[e][1]);
      // An edge is crossed when just one end is in the index; -1 marks an uncrossed edge.
      cubeEdgeFractions[e] = a != b ? 0.5f : -1.0f;
    }
    cubeCentreAbove = centre;
    polygonSplitMode = uint16_t(split);
    capturedContourTriangles.clear();
    ContourCube(short(index), &identity, Point3D{0, 0, 0}, 0, 0, 0);
  }
  FrameTransform identity{};
};

TEST_F(CubeCasesTest, EveryCaseFollowsTheRules) {
  // Indices 0 and 255 are left out: all corners are on one side, so no edge is crossed.
  for (int index = 1; index <= 254; index++)
    for (int centre = 0; centre < 2; centre++)
      for (int split = 0; split < 2; split++) {
        SCOPED_TRACE(testing::Message() << "index " << index << " centre " << centre << " split " << split);
        Run(index, centre, split);
        // Indices above 127 fold onto their complement, as the table has 128 rows. Index 254 folds
        // to 1 and draws corner 7, which is not the index, so it is flipped; 128 folds to 127,
        // whose one-corner complement is drawn, giving 128 again and no flip.
        const unsigned below = unsigned(index), set = index > 127 ? 255u - index : unsigned(index);
        const unsigned drawn = DrawnCorners(set);
        EXPECT_EQ(cubeOrientationFlipped, drawn != below);
        int ambiguous = 0;
        for (int f = 0; f < kCubeFaces; f++) ambiguous += Ambiguous(f, drawn);
        // Each ambiguous face gets a bridge, less one when the centre is not above: a single
        // ambiguous face then has none, and six have five.
        const int bridges = ambiguous - (centre || ambiguous == 0 ? 0 : 1);
        size_t expected = size_t(bridges) * (ambiguous == 1 && split ? 4 : 2);
        std::set<int> crossed;
        for (int e = 0; e < 12; e++)
          if (cubeEdgeFractions[e] >= 0) crossed.insert(e);
        for (unsigned group : Components(drawn)) {
          int n = 0;
          // A crossed edge has exactly one drawn end, so it counts for one group only, and n is
          // the number of vertices of that group's cap.
          for (int e : crossed)
            n += bool(group & CornerBit(kCubeEdgeCorners[e][0])) || bool(group & CornerBit(kCubeEdgeCorners[e][1]));
          bool splitter = n == 4 || (n > 4 && ambiguous <= 1);
          // A polygon of n vertices takes n - 2 triangles, or n when split around an added centre.
          // Two neighbouring corners cross 4 edges: 2 triangles, or 4 in split mode.
          expected += size_t(n == 3 ? 1 : splitter && split ? n : n - 2);
        }
        EXPECT_EQ(capturedContourTriangles.size(), expected);
        std::set<int> used;
        size_t bridgeTriangles = 0;
        for (const ContourTriangle &t : capturedContourTriangles) {
          Point3D n = Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]));
          // Must come first: a zero normal would make the facing checks below meaningless.
          ASSERT_GT(Dot(n, n), 1e-12) << "a degenerate triangle";
          int face = FaceOf(t.p);
          if (face >= 0) {
            bridgeTriangles++;
            EXPECT_TRUE(Ambiguous(face, drawn)) << "bridge in face " << face;
            EXPECT_GT(Dot(n, OutwardNormal(face)), 0) << "bridge facing into the cube";
          } else {
            // Summed over the vertices, as a cap need not be flat: each adds how far the normal
            // points from the crossing towards its edge's drawn corner. Added centre points have
            // no edge and are skipped.
            double toward = 0;
            for (const Point3D &p : t.p) {
              int e = EdgeAt(p);
              if (e < 0) continue;
              int c = drawn & CornerBit(kCubeEdgeCorners[e][0]) ? kCubeEdgeCorners[e][0] : kCubeEdgeCorners[e][1];
              toward += Dot(n, Sub(Corner(c), p));
            }
            EXPECT_GT(toward, 0) << "cap facing away from its corners";
          }
          for (const Point3D &p : t.p) {
            int e = EdgeAt(p);
            if (e >= 0) {
              EXPECT_TRUE(crossed.count(e)) << "vertex on uncrossed edge " << e;
              used.insert(e);
            }
          }
        }
        // Equality also catches a crossed edge that no triangle reaches, which would leave a hole
        // in the surface.
        EXPECT_EQ(used, crossed);
        // Counted apart from the total, so that a missing bridge cannot be hidden by surplus cap
        // triangles.
        EXPECT_EQ(bridgeTriangles, size_t(bridges) * (ambiguous == 1 && split ? 4 : 2));
      }
}

TEST_F(CubeCasesTest, SingleCornerCases) {
  struct Case {
    int index;
    int edges[3];
    int flipped;
  } cases[] = {{1, {6, 7, 11}, 0}, {254, {6, 7, 11}, 1}, {128, {8, 0, 3}, 0}, {127, {8, 0, 3}, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    Run(c.index, false, 0);
    ASSERT_EQ(capturedContourTriangles.size(), 1u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(EdgeAt(capturedContourTriangles[0].p[i]), c.edges[i]);
    EXPECT_EQ(capturedContourTriangles[0].flipped, c.flipped);
  }
}

TEST_F(CubeCasesTest, SplitBridgeRingsItsFaceCentre) {
  // 121: one ambiguous face, 0145; in split mode its bridge is four
  // triangles around the face centre over the quadrilateral's sides.
  for (int index : {121, 109, 124}) {
    SCOPED_TRACE(index);
    // The centre flag has to be set: with one ambiguous face and the centre not above, no bridge
    // is drawn.
    Run(index, true, 1);
    int around = 0;
    for (const ContourTriangle &t : capturedContourTriangles) {
      int face = FaceOf(t.p);
      if (face < 0) continue;
      Point3D centre = Sub(OutwardNormal(face), {-0.5, -0.5, -0.5});
      EXPECT_TRUE(Same(t.p[2], centre));
      EXPECT_GE(EdgeAt(t.p[0]), 0);
      EXPECT_GE(EdgeAt(t.p[1]), 0);
      around++;
    }
    EXPECT_EQ(around, 4);
  }
}

TEST_F(CubeCasesTest, TableRowsAreWellFormed) {
  static_assert(sizeof kCubeCases / sizeof kCubeCases[0] == 128, "one row per index up to 127");
  // Row 0 is skipped because it has no crossing and so no cap.
  for (int index = 1; index < 128; index++) {
    const CubeCase &c = kCubeCases[index];
    ASSERT_GE(c.capCount, 1);
    ASSERT_LE(c.capCount, 4);
    for (int i = 0; i < c.capCount; i++) {
      ASSERT_GE(c.capLength[i], 3);
      ASSERT_LE(c.capLength[i], 6);
    }
    if (c.ambiguousFaces) {
      // Checked before the shift below, which is undefined for a negative count.
      ASSERT_GE(c.openFace, 0);
      EXPECT_TRUE(c.ambiguousFaces & (1 << c.openFace)) << index;
    }
  }
}

TEST_F(CubeCasesTest, CullingBySelectionAndSlab) {
  ResetForLoading();
  renderTarget = kRenderCapture;
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  Group *g = layerTable[0].groups[30];
  g->flags |= 0x10;
  const Point3D atom = GroupAtoms(g)[1];
  // Cubes of 6 angstroms; only corners 0, 6, 2 and 4 are looked at.
  for (int k = 0; k < 8; k++) {
    Point3D c = Corner(k);
    gridCornerOffsets[k] = {6 * c.x, 6 * c.y, 6 * c.z};
  }
  // Squared distance from the nearest atom of the selected group to a tested corner, so the 2.25
  // below stands for 1.5 angstroms.
  auto nearestTested = [&](Point3D origin) {
    double best = 1e9;
    for (int k : {0, 6, 2, 4})
      for (int a = 0; a < g->atomCount; a++) {
        Point3D p = GroupAtoms(g)[a], c = gridCornerOffsets[k];
        Point3D d = Sub(p, {origin.x + c.x, origin.y + c.y, origin.z + c.z});
        best = std::min(best, Dot(d, d));
      }
    return best;
  };
  mapSlots[0].displayMode = 2;
  struct Case {
    int corner;  // the corner put on the selected atom
    size_t triangles;
  } cases[] = {{4, 1}, {1, 0}, {7, 0}};
  // Corner 4 is a tested corner and keeps the cube. Corners 1 and 7 are not, so the cube is
  // dropped even with the atom exactly on one of them.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.corner);
    const Point3D &o = gridCornerOffsets[c.corner];
    Point3D origin = Sub(atom, o);
    if (c.triangles == 0) {
      ASSERT_GE(nearestTested(origin), 2.25) << "the fixture puts another corner near";
    }
    // Run is bypassed because it fixes the origin at zero, so the three edges crossed for index 1
    // are set by hand.
    cubeEdgeFractions[6] = cubeEdgeFractions[7] = cubeEdgeFractions[11] = 0.5f;
    capturedContourTriangles.clear();
    ContourCube(1, &identity, Point3D{0, 0, 0}, float(origin.x), float(origin.y), float(origin.z));
    EXPECT_EQ(capturedContourTriangles.size(), c.triangles);
  }
  // The slab looks at corner 0 alone, and not in display mode 2.
  mapSlots[0].displayMode = 0;
  slabOn = 1;
  slabNear = -1, slabFar = 1;
  // At -3 the cube reaches up to z = 3 and passes right through the slab, yet is dropped because
  // its corner 0 lies outside; at 0.5 corner 0 is inside and the triangle is drawn.
  for (double z0 : {-3.0, 0.5, 2.0}) {
    capturedContourTriangles.clear();
    ContourCube(1, &identity, Point3D{0, 0, 0}, 0, 0, float(z0));
    EXPECT_EQ(capturedContourTriangles.size(), z0 >= -1 && z0 <= 1 ? 1u : 0u) << z0;
  }
  slabOn = 0;
  CloseLoadedLayers();
}

}  // namespace
