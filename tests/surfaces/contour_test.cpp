// The contouring driver on small grids built in memory: classification at
// and around the level, NaN values, the level cut-off, coarse axes, the box
// around the centre atom, and the unit-cell box.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>
#include "HeadlessTest.h"
#include "model/frames.h"
#include "display/scene.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "surfaces/contour.h"
#include "surfaces/cubecases.h"
#include "surfaces/gridsteps.h"
#include "surfaces/mapread.h"
#include "windows/messages.h"

namespace {

class ContourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    renderTarget = kRenderCapture;
    slabOn = 0;
    densityFitActive = 0;
    currentMapSlot = 0;
    capturedContourTriangles.clear();
    capturedContourSegments.clear();
  }
  void TearDown() override {
    std::free(mapSlots[0].values);
    mapSlots[0].values = nullptr;
    CloseLoadedLayers();
  }
  // An orthogonal grid of nx x ny x nz points, step 1 angstrom, first index 0,
  // values from f(x, y, z).
  template <class F>
  MapSlot &Grid(int nx, int ny, int nz, F f, double step = 1.0) {
    MapSlot &m = mapSlots[0];
    std::free(m.values);
    m = MapSlot{};
    int n[3] = {nx, ny, nz};
    for (int i = 0; i < 3; i++) {
      m.size[i] = n[i];
      m.firstIndex[i] = 0;
      m.lastIndex[i] = n[i] - 1;
      m.shownFirst[i] = 0;
      m.shownLast[i] = n[i] - 1;
      m.intervals[i] = 100;
      m.cell[i] = 100 * step;
      m.cell[i + 3] = 90;
      m.gridStep[i] = step;
    }
    m.ownerLayer = -1;
    m.values = static_cast<float *>(std::malloc(sizeof(float) * size_t(nx) * ny * nz));
    for (int z = 0; z < nz; z++)
      for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++) m.values[(z * ny + y) * nx + x] = float(f(x, y, z));
    return m;
  }
};

TEST_F(ContourTest, UniformGridsDrawNothing) {
  for (double v : {5.0, 1.0, -3.0}) {
    Grid(4, 4, 4, [&](int, int, int) { return v; });
    ContourMap(1.0f);
    EXPECT_TRUE(capturedContourTriangles.empty()) << v;
  }
}

TEST_F(ContourTest, CornerAtTheLevelCountsAsBelow) {
  // Corner 0 exactly at the level, the rest above: index 128, crossings at
  // corner 0 itself: fraction 0 along edges 0 and 8, which start there, and
  // 1 along edge 3, which ends there.
  Grid(2, 2, 2, [](int x, int y, int z) { return x + y + z == 0 ? 2.0 : 5.0; });
  ContourMap(2.0f);
  ASSERT_EQ(capturedContourTriangles.size(), 1u);
  for (int e : {0, 8}) EXPECT_EQ(cubeEdgeFractions[e], 0.0f) << e;
  EXPECT_EQ(cubeEdgeFractions[3], 1.0f);
  for (int e : {1, 2, 4, 5, 6, 7, 9, 10, 11}) EXPECT_EQ(cubeEdgeFractions[e], -1.0f) << e;
  // Reversed: corner 6 above, corner 0 at the level and every other corner
  // below: edges into corner 6 are crossed.
  Grid(2, 2, 2, [](int x, int y, int z) { return x + y + z == 3 ? 5.0 : x + y + z == 0 ? 2.0 : 1.0; });
  capturedContourTriangles.clear();
  ContourMap(2.0f);
  EXPECT_EQ(capturedContourTriangles.size(), 1u);
}

TEST_F(ContourTest, NaNCountsAsAboveAndGivesFinitePoints) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Grid(2, 2, 2, [&](int x, int y, int z) { return x == 1 && y == 1 && z == 1 ? nan : 0.0f; });
  ContourMap(1.0f);
  EXPECT_EQ(cubeCentreAbove, 0);
  ASSERT_EQ(capturedContourTriangles.size(), 1u);
  for (const Point3D &p : capturedContourTriangles[0].p) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
}

TEST_F(ContourTest, LevelCutOff) {
  MapSlot &m = Grid(2, 2, 2, [](int x, int, int) { return x ? 20000.0 : 0.0; });
  m.drawUnitCell = 0;
  ContourMap(9999.0f);
  EXPECT_EQ(capturedContourTriangles.size(), 2u);
  capturedContourTriangles.clear();
  ContourMap(9999.9f);
  EXPECT_TRUE(capturedContourTriangles.empty());
}

TEST_F(ContourTest, CoarseAxisLeavesTheLastOddIntervalOut) {
  // Only the interval from x = 2 to 3 is crossed.
  MapSlot &m = Grid(4, 2, 2, [](int x, int, int) { return x == 3 ? 5.0 : 0.0; });
  ContourMap(1.0f);
  EXPECT_EQ(capturedContourTriangles.size(), 2u);
  capturedContourTriangles.clear();
  m.coarseX = 1;
  ContourMap(1.0f);
  EXPECT_TRUE(capturedContourTriangles.empty());
  // A crossing inside the coarse cube's span is seen, at twice the step.
  Grid(4, 2, 2, [](int x, int, int) { return x == 2 ? 5.0 : 0.0; }).coarseX = 1;
  ContourMap(1.0f);
  ASSERT_EQ(capturedContourTriangles.size(), 2u);
  for (const ContourTriangle &t : capturedContourTriangles)
    for (const Point3D &p : t.p) EXPECT_NEAR(p.x, 2 * 0.2, 1e-6);
}

TEST_F(ContourTest, VerticesInterpolateAlongTheirEdge) {
  // Values rise along x by 1 per grid point: the level 1.25 lies at x = 1.25.
  Grid(4, 3, 3, [](int x, int, int) { return double(x); }, 0.5);
  ContourMap(1.25f);
  ASSERT_FALSE(capturedContourTriangles.empty());
  for (const ContourTriangle &t : capturedContourTriangles) {
    for (const Point3D &p : t.p) EXPECT_NEAR(p.x, 1.25 * 0.5, 1e-6);
    // Right-handed normals face the values at or below the level (-x), or
    // above it (+x) when the triangle says it is flipped.
    Point3D a = t.p[0], b = t.p[1], c = t.p[2];
    double nx = (b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y);
    EXPECT_GT(t.flipped ? nx : -nx, 0);
  }
}

TEST_F(ContourTest, DisplayAroundTheCentreAtomClampsItsBox) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  MapSlot &m = Grid(200, 200, 200, [](int, int, int) { return 0.0; }, 0.5);
  m.ownerLayer = 0;
  m.displayMode = 1;
  for (double &h : m.displayHalfBox) h = 4;
  centreLayer = 0;
  centreGroup = 0;
  centreAtom = 1;
  centreChosen = 1;
  ContourMap(1.0f);
  // The atom in the map's frame (the layer's file frame).
  UpdateLayerMatrix(0);
  Point3D ca = ToFrame(GroupAtoms(layerTable[0].groups[0])[1], &layerTable[0].orientationInverse,
                       layerTable[0].orientationShift);
  const int at[3] = {int(ca.x / 0.5), int(ca.y / 0.5), int(ca.z / 0.5)};
  for (int a = 0; a < 3; a++) {
    EXPECT_EQ(m.shownFirst[a], std::max(0, at[a] - 8)) << a;
    EXPECT_EQ(m.shownLast[a], std::min(199, at[a] + 8)) << a;
  }
}

// Until a centre is chosen the first atom of the file stands for it, often
// far from the map: the box is around the middle of the current layer, so a
// new map shows density at once.
TEST_F(ContourTest, WithNoCentreChosenTheBoxIsAroundTheMiddleOfTheCurrentLayer) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  MapSlot &m = Grid(200, 200, 200, [](int, int, int) { return 0.0; }, 0.5);
  m.ownerLayer = 0;
  m.displayMode = 1;
  for (double &h : m.displayHalfBox) h = 4;
  centreChosen = 0;
  controlLayer = 0;
  ContourMap(1.0f);
  const Layer &L = layerTable[0];
  Point3D sum = {0, 0, 0};
  int count = 0;
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) {
      Point3D q = GroupAtoms(L.groups[g])[a];
      if (IsMissing(q)) continue;
      sum.x += q.x, sum.y += q.y, sum.z += q.z;
      count++;
    }
  ASSERT_GT(count, 0);
  UpdateLayerMatrix(0);
  Point3D middle = ToFrame(Point3D{sum.x / count, sum.y / count, sum.z / count}, &L.orientationInverse,
                           L.orientationShift);
  for (int a = 0; a < 3; a++) {
    const double at = a == 0 ? middle.x : a == 1 ? middle.y : middle.z;
    EXPECT_NEAR((m.shownFirst[a] + m.shownLast[a]) / 2.0, at / 0.5, 1.01) << a;
    EXPECT_EQ(m.shownLast[a] - m.shownFirst[a], 16) << a;
  }
}

TEST_F(ContourTest, DisplayAroundTheSelectionWalksTheWholeMap) {
  MapSlot &m = Grid(6, 5, 4, [](int x, int, int) { return double(x); });
  m.shownFirst[0] = 2, m.shownLast[1] = 1;
  m.displayMode = 2;
  ContourMap(2.5f);
  for (int a = 0; a < 3; a++) {
    EXPECT_EQ(m.shownFirst[a], 0);
    EXPECT_EQ(m.shownLast[a], m.lastIndex[a]);
  }
  // No layer, so no selected atom near any cube.
  EXPECT_TRUE(capturedContourTriangles.empty());
}

// Pieces of the captured box in one colour.
std::vector<ContourSegment> InColour(double r, double g, double b) {
  RGBColor rgb;
  SetRGBFraction(&rgb, r, g, b);
  std::vector<ContourSegment> out;
  for (const ContourSegment &s : capturedContourSegments)
    if (s.colourIndex == int32_t(Color2Index(&rgb))) out.push_back(s);
  return out;
}

TEST_F(ContourTest, UnitCellBoxOfAMonoclinicCell) {
  MapSlot &m = Grid(2, 2, 2, [](int, int, int) { return 0.0; });
  const double cell[6] = {10, 20, 30, 90, 100, 90};
  for (int i = 0; i < 6; i++) m.cell[i] = cell[i];
  const int intervals[3] = {20, 40, 60};
  for (int i = 0; i < 3; i++) {
    m.intervals[i] = intervals[i];
    m.gridStep[i] = cell[i] / intervals[i];
  }
  m.drawUnitCell = 1;
  currentColourIndex = 0x123456;
  ASSERT_NE(colourIndexTable[5], currentColourIndex);
  ContourMap(10000.0f);  // above the cut-off: the box only
  EXPECT_TRUE(capturedContourTriangles.empty());
  // With a grid every edge is dashed: the even pieces of count - 1, of
  // which pieces 8, 18, 28, ... take colour slot 5.
  std::vector<ContourSegment> c = InColour(0.3, 0.3, 1.0);
  ASSERT_EQ(c.size(), 24u);  // pieces 0, 2, ..., 58 of 59 but 8, 18, ..., 58
  EXPECT_NEAR(c.front().from.x, 0, 1e-9);
  EXPECT_EQ(InColour(1, 0, 0).size(), 8u);    // 19 pieces along a
  EXPECT_EQ(InColour(0, 1, 0).size(), 16u);   // 39 along b
  // The c edge ends at 60 C: piece 58 of 59, drawn in slot 5.
  const double r = DegToRad(100);
  const Point3D end = {30 * std::cos(r), 0, 30 * std::sin(r)};
  size_t marked = 0, atEnd = 0;
  for (const ContourSegment &s : capturedContourSegments) {
    if (s.colourIndex != colourIndexTable[5]) continue;
    marked++;
    atEnd += std::fabs(s.to.x - end.x) + std::fabs(s.to.y - end.y) + std::fabs(s.to.z - end.z) < 1e-6;
  }
  EXPECT_EQ(atEnd, 1u);
  // Edges of 19, 39 and 59 pieces, four of each: 2 + 4 + 6 marked pieces.
  EXPECT_EQ(marked, 4u * (2 + 4 + 6));
}

TEST_F(ContourTest, CellWithoutGridDrawsSolidBoxOf16Intervals) {
  MapSlot &m = mapSlots[0];
  std::free(m.values);
  m = MapSlot{};
  const double cell[6] = {30, 40, 50, 90, 90, 90};
  for (int i = 0; i < 6; i++) m.cell[i] = cell[i];
  m.drawUnitCell = 1;
  m.ownerLayer = -1;
  currentColourIndex = 0x123456;
  ContourMap(1.0f);
  EXPECT_EQ(capturedContourSegments.size(), 12u * 15u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(m.intervals[i], 16);
  EXPECT_DOUBLE_EQ(m.gridStep[2], 50.0 / 16);
  EXPECT_EQ(InColour(1, 0, 0).size(), 15u);
  EXPECT_EQ(currentColourIndex, 0x123456);
}

TEST_F(ContourTest, NothingForAnImpossibleCell) {
  MapSlot &m = Grid(2, 2, 2, [](int x, int, int) { return double(x); });
  m.drawUnitCell = 1;
  m.cell[3] = 0;  // alpha exactly 0
  ContourMap(0.5f);
  EXPECT_TRUE(capturedContourTriangles.empty());
  EXPECT_TRUE(capturedContourSegments.empty());
  m.cell[3] = 90;
  m.cell[0] = 1.0;  // a below 1.1 angstroms
  ContourMap(0.5f);
  EXPECT_TRUE(capturedContourSegments.empty());
  // Angles that admit no c axis: the message, and nothing drawn.
  m.cell[0] = 100;
  m.cell[3] = 20, m.cell[4] = 20, m.cell[5] = 120;
  ResetHeadlessDialogs();
  ContourMap(0.5f);
  EXPECT_TRUE(capturedContourTriangles.empty());
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_NE(shownMessages.back().find("Bad Unit Cell parameters"), std::string::npos);
}

TEST_F(ContourTest, ByteOrderAndAxisOrderGiveTheSameContour) {
  std::vector<ContourTriangle> first;
  for (const char *name : {"maps/ubq.ccp4", "maps/ubq-be.ccp4", "maps/ubq-213.ccp4", "maps/ubq-312.ccp4"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath(name).c_str(), 0));
    mapSlots[0].ownerLayer = -1;
    capturedContourTriangles.clear();
    ContourMap(0.4f);
    ASSERT_GT(capturedContourTriangles.size(), 100u);
    if (first.empty()) {
      first = capturedContourTriangles;
      continue;
    }
    ASSERT_EQ(capturedContourTriangles.size(), first.size());
    for (size_t i = 0; i < first.size(); i++)
      for (int k = 0; k < 3; k++) {
        ASSERT_EQ(capturedContourTriangles[i].p[k].x, first[i].p[k].x);
        ASSERT_EQ(capturedContourTriangles[i].p[k].y, first[i].p[k].y);
        ASSERT_EQ(capturedContourTriangles[i].p[k].z, first[i].p[k].z);
      }
  }
}

// What File > Open Electron Density Map > CCP4 and Discard do, below the
// menus: the reader with its dialog answered, the map counted, its contours
// drawn at the first level for the model's layer; then the slot given up.
TEST_F(ContourTest, OpenedMapContoursAndDiscardRemovesIt) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  UseProgramDialogs();
  mapSlotCount = 0;
  currentMapSlot = mapSlotCount;
  HeadlessAnswerDialog(36);  // display from the sections
  HeadlessAnswerDialog(1);
  ASSERT_EQ(0, ReadCCP4Map(FixturePath("maps/ubq.ccp4").c_str()));
  mapSlotCount++;
  const MapSlot &m = mapSlots[currentMapSlot];
  EXPECT_EQ(m.ownerLayer, 0);
  EXPECT_EQ(m.displayMode, 0);
  ContourMap(m.sigma * m.level1);
  EXPECT_GT(capturedContourTriangles.size(), 100u);
  RemoveMapSlot(short(currentMapSlot));
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(mapSlots[0].values, nullptr);
  capturedContourTriangles.clear();
  ContourMap(1.0f);
  EXPECT_TRUE(capturedContourTriangles.empty());
}

}  // namespace
