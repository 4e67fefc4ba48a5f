// View transforms: rotation order, senses and centres, movable and selected
// parts, centring and zoom fitting, perspective, Apply Transformation, and
// the frame points following the atoms exactly.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "model/frames.h"
#include "display/gldraw.h"
#include "model/transform.h"
#include "display/view.h"
#include "model/bounds.h"
#include "model/geometry.h"
#include "support/fixtures.h"
#include "HeadlessTest.h"
#include "support/dialogs.h"
#include "synthetic.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// Builds small layers in memory (one test loads a PDB file), runs a view function on them and
// compares the coordinates with worked values or with a copy taken beforehand. The functions under
// test take most of their input from globals such as rotationCentreMode, lastTranslationX and
// transformMatrix, and they move atoms in place. The fixture therefore resets that state before a
// test and closes the layers after it. Atoms() takes the copies and ExpectSame() compares them;
// BoxedLayer() supplies a ready three-residue layer.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayState();
    graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);  // counts as open; nothing is drawn
    rotationCentreMode = 0;
  }
  void TearDown() override {
    // Cleared before the layers are closed, so that closing them cannot meet the fake pointer set
    // in SetUp.
    graphicWindowSlot.window = nullptr;
    CloseLoadedLayers();
  }
};

// Flattens a layer in group order, then atom order, so the first atom of group 1 sits at index
// groups[0]->atomCount. Places reserved for hydrogens lie beyond atomCount and are left out.
std::vector<Point3D> Atoms(short layer) {
  std::vector<Point3D> v;
  const Layer &L = layerTable[layer];
  for (int i = 0; i < L.groupCount; i++)
    for (int a = 0; a < L.groups[i]->atomCount; a++) v.push_back(GroupAtoms(L.groups[i])[a]);
  return v;
}

// A tolerance of 0 demands equal coordinates, for atoms that must not have moved. The size check
// ends only this helper on failure; the calling test goes on.
void ExpectSame(const std::vector<Point3D> &a, const std::vector<Point3D> &b, double tol = 1e-9) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_NEAR(a[i].x, b[i].x, tol) << i;
    EXPECT_NEAR(a[i].y, b[i].y, tol) << i;
    EXPECT_NEAR(a[i].z, b[i].z, tol) << i;
  }
}

// A movable layer of a few residues with its box computed.
short BoxedLayer(uint32_t flags = kLayerVisible | kLayerMovable) {
  short l = AddLayer(flags);
  // Gives groups 0, 1 and 2, which start at x = 0, 10 and 20.
  for (char c : {'A', 'K', 'W'}) AddAminoAcid(l, c);
  ComputeLayerBounds(l);
  return l;
}

// One call with two angles must equal the x turn followed by the y turn. At 90 degrees about the
// origin, (x, y, z) becomes (-y, -z, x) that way, but (-z, -x, y) with y first, so comparing x
// alone separates the two orders.
TEST_F(ViewTest, RotationPhasesRunXThenYThenZ) {
  for (uint16_t mode : {0, 1}) {
    rotationCentreMode = mode;
    // Layers are rebuilt for each variant because rotation changes atoms in place; a rebuilt layer
    // starts from identical coordinates.
    CloseLoadedLayers();
    short l = BoxedLayer();
    SetRotationAndRotate(90, 90, 0, false);
    auto together = Atoms(l);
    CloseLoadedLayers();
    l = BoxedLayer();
    SetRotationAndRotate(90, 0, 0, false);
    SetRotationAndRotate(0, 90, 0, false);
    ExpectSame(Atoms(l), together);
    CloseLoadedLayers();
    l = BoxedLayer();
    SetRotationAndRotate(0, 90, 0, false);
    SetRotationAndRotate(90, 0, 0, false);
    auto other = Atoms(l);
    double diff = 0;
    for (size_t i = 0; i < other.size(); i++) diff += std::fabs(other[i].x - together[i].x);
    EXPECT_GT(diff, 1) << "the two orders must differ";
  }
}

TEST_F(ViewTest, RotationSensesAboutTheOrigin) {
  rotationCentreMode = 1;
  short l = AddLayer();
  AddGroup(l, kHeteroCode, "PT", 1);
  Point3D &p = GroupAtoms(layerTable[l].groups[0])[0];
  struct Case {
    double ax, ay, az;
    Point3D from, to;
  } cases[] = {
      {90, 0, 0, {0, 0, 1}, {0, -1, 0}},   // x: the near side goes down
      {0, 90, 0, {0, 0, 1}, {-1, 0, 0}},   // y: the near side goes left
      {0, 0, 90, {1, 0, 0}, {0, 1, 0}},    // z: counter-clockwise
  };
  for (const Case &c : cases) {
    // Puts the atom back at the case's start, so turns do not accumulate from one case to the
    // next.
    p = c.from;
    SetRotationAndRotate(c.ax, c.ay, c.az, false);
    EXPECT_NEAR(p.x, c.to.x, 1e-12);
    EXPECT_NEAR(p.y, c.to.y, 1e-12);
    EXPECT_NEAR(p.z, c.to.z, 1e-12);
  }
}

TEST_F(ViewTest, BoxCentredRotationAndFixedLayers) {
  short l = AddLayer();
  AddGroup(l, kHeteroCode, "BOX", 2);
  GroupAtoms(layerTable[l].groups[0])[0] = {0, 0, 0};
  GroupAtoms(layerTable[l].groups[0])[1] = {10, 10, 10};
  ComputeLayerBounds(l);
  short fixed = AddLayer(kLayerVisible);
  AddGroup(fixed, kHeteroCode, "FIX", 1);
  GroupAtoms(layerTable[fixed].groups[0])[0] = {3, 4, 5};
  ComputeLayerBounds(fixed);
  // The movable box spans 0 to 10, so its centre is (5, 5, 5). The turn leaves the centre's y at
  // 5, while centring the scene in depth shifts z by -5; the fixed atom goes from z = 5 to 0 and
  // keeps its x and y.
  SetRotationAndRotate(30, 0, 0, false);
  EXPECT_NEAR((LayerMinZ(l) + LayerMaxZ(l)) / 2, 0, 1e-9);
  EXPECT_NEAR((LayerMinY(l) + LayerMaxY(l)) / 2, 5, 1e-9);
  Point3D f = GroupAtoms(layerTable[fixed].groups[0])[0];
  EXPECT_EQ(f.x, 3);
  EXPECT_EQ(f.y, 4);
  EXPECT_NEAR(f.z, 0, 1e-9);  // shares the z centring of the scene
}

TEST_F(ViewTest, SelectionOnlyRotationMovesOnlySelectedGroups) {
  short l = BoxedLayer();
  Layer &L = layerTable[l];
  L.groups[1]->flags |= kGroupSelected;
  GrowHydrogenTable(&L);
  // The first number is the index of the group that the hydrogen belongs to: this one must stay
  // with unselected group 0, the next must turn with group 1.
  L.hydrogens[0] = {0, 1, {' ', 'H', ' ', ' '}, {1, 2, 3}};
  L.hydrogens[1] = {1, 1, {' ', 'H', ' ', ' '}, {4, 5, 6}};
  L.hydrogenCount = 2;
  rotationCentreMode = 1;
  std::vector<Point3D> before0(GroupAtoms(L.groups[0]), GroupAtoms(L.groups[0]) + L.groups[0]->atomCount);
  Point3D sel = GroupAtoms(L.groups[1])[0];
  SetRotationAndRotate(20, 30, 40, true);
  ExpectSame(std::vector<Point3D>(GroupAtoms(L.groups[0]), GroupAtoms(L.groups[0]) + L.groups[0]->atomCount), before0, 0);
  EXPECT_EQ(L.hydrogens[0].position.x, 1);
  EXPECT_NE(L.hydrogens[1].position.x, 4);
  EXPECT_NE(GroupAtoms(L.groups[1])[0].x, sel.x);
}

TEST_F(ViewTest, TheFrameFollowsTheAtomsThroughEveryMove) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  layerTable[0].flags |= kLayerMovable | kLayerVisible;
  ComputeLayerBounds(0);
  // Brings the orientation up to date before it is read. The atoms are then stored in the layer's
  // own frame, where later moves should not change them.
  UpdateLayerMatrix(0);
  std::vector<Point3D> file;
  for (const Point3D &p : Atoms(0)) file.push_back(ToFrame(p, &layerTable[0].orientationInverse, layerTable[0].orientationShift));
  struct Move {
    double ax, ay, az;
    uint16_t centre;
  } moves[] = {{37, 0, 0, 0}, {0, -51, 0, 0}, {0, 0, 73, 0}, {12, 34, 56, 0}, {-80, 15, -5, 1}, {90, 90, 90, 1}};
  // Mixes single and combined turns with both centre modes, and follows each turn with a shift, so
  // an error in carrying either one over to the frame points would add up.
  for (const Move &m : moves) {
    rotationCentreMode = m.centre;
    SetRotationAndRotate(m.ax, m.ay, m.az, false);
    lastTranslationX = 1.5;
    lastTranslationY = -2;
    lastTranslationZ = 0.25;
    TranslateMovable(false);
  }
  // The matrix must be derived again from the moved frame points; mapping the stored coordinates
  // through it should land on the moved atoms.
  UpdateLayerMatrix(0);
  std::vector<Point3D> predicted;
  for (const Point3D &p : file) predicted.push_back(FromFrame(p, &layerTable[0].orientation, layerTable[0].orientationShift));
  ExpectSame(predicted, Atoms(0), 1e-6);
}

TEST_F(ViewTest, TranslationsMoveEveryPointOfALayer) {
  short l = BoxedLayer();
  Layer &L = layerTable[l];
  // Zeroed memory puts the label's points at the origin, hence the expected z of -4 after the
  // shifts.
  L.labels = static_cast<MeasureLabel *>(calloc(1, sizeof(MeasureLabel)));
  L.labelCount = 1;
  GrowHydrogenTable(&L);
  L.hydrogens[0] = {0, 1, {' ', 'H', ' ', ' '}, {1, 2, 3}};
  L.hydrogenCount = 1;
  Point3D atom = GroupAtoms(L.groups[0])[0], corner = L.boxCorners[0], frame = L.framePoints[3];
  TranslateLayerX(l, 2);
  TranslateLayerY(l, 3);
  TranslateLayerZ(l, -4);
  EXPECT_DOUBLE_EQ(GroupAtoms(L.groups[0])[0].x, atom.x + 2);
  EXPECT_DOUBLE_EQ(L.boxCorners[0].y, corner.y + 3);
  EXPECT_DOUBLE_EQ(L.framePoints[3].z, frame.z - 4);
  EXPECT_DOUBLE_EQ(L.hydrogens[0].position.x, 3);
  EXPECT_DOUBLE_EQ(L.labels[0].second.z, -4);
}

TEST_F(ViewTest, SelectionTranslationLeavesTheFrameAndRecomputesTheBox) {
  short l = BoxedLayer();
  Layer &L = layerTable[l];
  // Group 2 lies farthest along x, so shifting it by 100 raises the layer's maximum by 100, while
  // the minimum stays with atom 0 of group 0.
  L.groups[2]->flags |= kGroupSelected;
  Point3D frame[7];
  // The frame describes the whole layer, so moving only part of it must leave these points
  // unchanged to the byte.
  memcpy(frame, L.framePoints, sizeof frame);
  double maxX = LayerMaxX(l);
  lastTranslationX = 100;
  lastTranslationY = lastTranslationZ = 0;
  TranslateMovable(true);
  EXPECT_EQ(memcmp(frame, L.framePoints, sizeof frame), 0);
  EXPECT_NEAR(LayerMaxX(l), maxX + 100, 1e-9);
  EXPECT_NEAR(LayerMinX(l), GroupAtoms(L.groups[0])[0].x, 1e-9);
}

TEST_F(ViewTest, MovableLayersAndTheirMessage) {
  BoxedLayer(kLayerVisible);
  EXPECT_EQ(CheckMovableLayers(), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Cannot move anything because no layer is marked as 'can move' in the control Panel");
  BoxedLayer();
  int16_t n;
  // Only the second layer is movable. Its index is 1, so the count is 1 and the mask is 1 << 1 =
  // 2.
  MovableLayerMask(&n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(movableLayerMask, 2u);
  EXPECT_EQ(CheckMovableLayers(), 0);
}

TEST_F(ViewTest, CentreAndFit) {
  short hidden = BoxedLayer(kLayerMovable);
  auto before = Atoms(hidden);
  viewZoom = 3;
  // With no visible layer there is nothing to fit, so atoms and zoom must stay as they are.
  CenterAndFitVisible();
  ExpectSame(Atoms(hidden), before, 0);
  EXPECT_EQ(viewZoom, 3);
  layerTable[hidden].flags |= kLayerVisible;
  // The slab is laid evenly about the centred scene: a depth of 7 gives -7 to 7.
  slabDepth = 7;
  CenterAndFitVisible();
  EXPECT_EQ(undoKind, 4);
  EXPECT_EQ(undoZoom, 3);
  EXPECT_EQ(slabNear, -7);
  EXPECT_EQ(slabFar, 7);
  // The counted atoms' box is centred: backbone atoms of residues whose side
  // chains are shown count all their atoms.
  Point3D lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
  for (const Point3D &p : Atoms(hidden)) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  // The extremes add up to 0 exactly when their midpoint is at the origin.
  EXPECT_NEAR(lo.x + hi.x, 0, 1e-9);
  EXPECT_NEAR(lo.y + hi.y, 0, 1e-9);
  EXPECT_NEAR(lo.z + hi.z, 0, 1e-9);
  EXPECT_GT(viewZoom, 0.2);
}

TEST_F(ViewTest, ZoomFitting) {
  viewWidth = 600;
  viewHeight = 400;
  viewAngle = 30;
  UpdatePerspective();
  AdjustView({1e-6, 1e-6, 0});
  // A box this small never reaches the view's edge, so the zoom grows by 1.1 from 0.2 until it
  // passes 10000: 114 steps, about 10466. Repeating the multiplication here reproduces the same
  // rounding.
  double z = 0.2;
  do z *= 1.1;
  while (z < 10000);
  EXPECT_DOUBLE_EQ(viewZoom, z);
  // A large box stops at the edge and steps back once.
  AdjustView({30, 10, 10});
  EXPECT_LT(viewZoom, z);
  short at[2];
  Point3D e = {30, 30, 10};
  SetViewGL();  // the projection answers for the matrices last set
  ProjectPointGL(at, &e);
  EXPECT_LE(std::abs(at[0]), viewWidth);
  // Without a window, AdjustView must keep the zoom and post its message.
  graphicWindowSlot.window = nullptr;
  double kept = viewZoom;
  AdjustView({1, 1, 1});
  EXPECT_EQ(viewZoom, kept);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages.back(), "Attempt to AdjustView too early");
}

TEST_F(ViewTest, PerspectiveKeepsTheApparentSize) {
  viewWidth = 601;
  viewHeight = 801;
  viewAngle = 40;
  UpdatePerspective();
  EXPECT_EQ(halfViewWidth, 300);
  EXPECT_EQ(halfViewHeight, 400);
  double eye = eyeDistance, zoom = viewZoom;
  // The eye distance is half the width over the tangent of half the angle: 300 / tan(20°), about
  // 824.2.
  EXPECT_NEAR(eye, 300 / std::tan(DegToRad(20)), 1e-9);
  viewWidth = 1201;
  UpdatePerspective();
  // Width 1201 gives a half width of 600 and so doubles the eye distance; the zoom must double
  // with it to keep the ratio.
  EXPECT_NEAR(eyeDistance / viewZoom, eye / zoom, 1e-9);
}

TEST_F(ViewTest, ApplyTransformationAndItsReverse) {
  short l = BoxedLayer();
  controlLayer = l;
  Layer &L = layerTable[l];
  L.groups[0]->flags |= kGroupSelected;
  auto before = Atoms(l);
  // The first nine numbers are the rotation by rows, the last three the shift. Atom 0 of group 0
  // starts at (0, 1, 0) and goes to (-1 + 5, 0 + 6, 0 + 7) = (4, 6, 7).
  const double m[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7};
  for (int i = 0; i < 12; i++) transformMatrix[i] = m[i];
  matrixAllLayers = 0;
  matrixReverse = 0;
  UseProgramDialogs();
  // Answers are queued before the call that consumes them: 2 cancels, 1 accepts.
  HeadlessAnswerDialog(2);
  ApplyStoredTransform(true);  // cancelled
  ExpectSame(Atoms(l), before, 0);
  HeadlessAnswerDialog(1);
  ApplyStoredTransform(true);
  EXPECT_EQ(undoKind, 8);
  Point3D p = before[0], q = GroupAtoms(L.groups[0])[0];
  EXPECT_NEAR(q.x, -p.y + 5, 1e-9);
  EXPECT_NEAR(q.y, p.x + 6, 1e-9);
  EXPECT_NEAR(q.z, p.z + 7, 1e-9);
  // Group 1 is not selected, so its first atom must not move.
  EXPECT_EQ(GroupAtoms(L.groups[1])[0].x, before[L.groups[0]->atomCount].x);
  // The reverse takes off the shift before turning back: (4, 6, 7) becomes (-1, 0, 0), then (0, 1,
  // 0).
  matrixReverse = 1;
  ApplyStoredTransform(false);
  ExpectSame(Atoms(l), before, 1e-9);
}

TEST_F(ViewTest, ShowAndCentreOnTheMiddleGroup) {
  short l = BoxedLayer();
  Layer &L = layerTable[l];
  // Assigning rather than adding the flag clears kGroupShown, so the check below proves that the
  // call showed the groups. Of matching groups 0, 1 and 2, the middle one is 1.
  for (int i = 0; i < 3; i++) L.groups[i]->flags = kGroupSelected;
  ShowAndCenterOn(l, kGroupSelected);
  EXPECT_EQ(centreGroup, 1);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(L.groups[i]->flags & kGroupShown);
  EXPECT_EQ(undoKind, 4);
}

}  // namespace
