// Ribbons: the templates, the spline bases, section placement, the
// triangles of a band step and a cap, whole solid ribbons counted on the
// scene target, a missing backbone atom ending a ribbon, collinear atoms,
// and the line ribbon along the guide centres.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include "display/povwrite.h"
#include "display/ribbons.h"
#include "model/vec3.h"
#include "synthetic.h"

namespace {

Point3D Minus(Point3D a, Point3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

class Ribbons : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayState();
    ASSERT_EQ(AllocRibbonBuffers(), 1);
    InitSplineBases();
  }
  void TearDown() override {
    CloseLoadedLayers();
    if (povFile) fclose(povFile);
    povFile = nullptr;
  }
  // Sends the scene target into a scratch file.
  void StartScene() {
    renderTarget = kRenderPov;
    povFile = tmpfile();
    ASSERT_NE(povFile, nullptr);
  }
  std::string SceneText() {
    std::string text;
    rewind(povFile);
    for (int c; (c = fgetc(povFile)) != EOF;) text += char(c);
    fclose(povFile);
    povFile = nullptr;
    return text;
  }
  static int Triangles(const std::string &text) {
    int n = 0;
    for (size_t at = text.find("smooth_triangle {"); at != std::string::npos; at = text.find("smooth_triangle {", at + 1))
      n++;
    return n;
  }
  // count residues along a gently curving chain, all linked and with the
  // ribbon bit, of the given structure flag.
  short Chain(int count, uint32_t structure = 0) {
    short l = AddLayer(kLayerVisible | kLayerHasRibbon);
    for (int i = 0; i < count; i++) {
      uint32_t flags = kGroupShown | kGroupRibbon | structure;
      if (i > 0) flags |= kGroupLinkedPrev;
      if (i + 1 < count) flags |= kGroupLinkedNext;
      Group *g = AddGroup(l, 'A', "ALA", 5, {7, 6, 6, 8, 6}, flags);
      double x = 3.8 * i, y = 0.4 * i * i * 0.1, z = (i % 2) * 0.3;
      GroupAtoms(g)[0] = {x - 1.0, y + 0.3, z};
      GroupAtoms(g)[1] = {x, y, z};
      GroupAtoms(g)[2] = {x + 1.2, y + 0.5, z};
      GroupAtoms(g)[3] = {x + 1.3, y + 1.7, z + (i % 2 ? -0.4 : 0.4)};
      GroupAtoms(g)[4] = {x, y - 1.5, z};
    }
    return l;
  }
};

TEST_F(Ribbons, TemplatesFollowTheShapeSettings) {
  // shape 0 rectangle, 1 T0, 2 ellipse, 3 T1
  struct {
    uint16_t shape;
    Point3D point3, reference;
  } cases[] = {{0, {-0.5, 0.5, 0}, {-0.5, 0, 0}},
               {1, {-0.5, 0.5, 0}, {-0.5, 0, 0}},
               {2, {-0.5 * std::sin(3 * M_PI / 5 * 1), -0.5 * std::cos(3 * M_PI / 5), 0}, {-1, 0, 0}},
               {3, {-0.5, -0.1, 0}, {-0.5, 0, 0}}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.shape);
    const RibbonSection *t = RibbonTemplate(c.shape);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->p[3].x, c.point3.x, 1e-12);
    EXPECT_NEAR(t->p[3].y, c.point3.y, 1e-12);
    EXPECT_EQ(t->p[kSectionReference].x, c.reference.x);
    EXPECT_EQ(t->p[kSectionArriving + kSectionCentre].z, -1);
    EXPECT_EQ(t->p[kSectionLeaving + kSectionCentre].y, 0.5);
    for (int k = 0; k < 10; k++) {
      EXPECT_NEAR(Length(t->p[kSectionArriving + k]), 1, 1e-4);
      EXPECT_NEAR(Length(t->p[kSectionLeaving + k]), 1, 1e-4);
    }
  }
  EXPECT_DOUBLE_EQ(RibbonTemplate(1)->p[kSectionArriving + 1].x, -std::sqrt(0.19));
  EXPECT_DOUBLE_EQ(RibbonTemplate(1)->p[kSectionArriving + 2].x, -std::sqrt(0.5));
}

TEST_F(Ribbons, SplineBasesStepThroughTheSpan) {
  const Point3D control[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 5}};
  Point3D pts[4];
  EvaluateSpan(kBasisUniform, control, pts);
  for (int s = 0; s < 4; s++) {
    double t = 0.2 * s;
    double b[4] = {(1 - t) * (1 - t) * (1 - t) / 6, (3 * t * t * t - 6 * t * t + 4) / 6,
                   (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, t * t * t / 6};
    Point3D want = {0, 0, 0};
    for (int k = 0; k < 4; k++) {
      want.x += b[k] * control[k].x;
      want.y += b[k] * control[k].y;
      want.z += b[k] * control[k].z;
    }
    EXPECT_NEAR(pts[s].x, want.x, 1e-12) << s;
    EXPECT_NEAR(pts[s].y, want.y, 1e-12) << s;
    EXPECT_NEAR(pts[s].z, want.z, 1e-12) << s;
  }
  // The clamped first span starts on its first control point; every basis
  // leaves a point where all four control points coincide.
  EvaluateSpan(kBasisFirst, control, pts);
  EXPECT_NEAR(Length(Minus(pts[0], control[0])), 0, 1e-12);
  const Point3D same[4] = {{1, -2, 3}, {1, -2, 3}, {1, -2, 3}, {1, -2, 3}};
  for (int b = 0; b < kBasisCount; b++) {
    EvaluateSpan(b, same, pts);
    for (const Point3D &p : pts) EXPECT_NEAR(Length(Minus(p, same[0])), 0, 1e-12) << b;
  }
}

TEST_F(Ribbons, SectionIsPlacedAcrossTheBandAndUpOnTheNormalSide) {
  Point3D P = {1, 2, 3}, Q = {1, 5, 3}, R = {-2, 2, 3};
  Point3D N = Cross(Minus(R, P), Minus(Q, P));
  N = {N.x / Length(N), N.y / Length(N), N.z / Length(N)};
  for (uint16_t shape = 0; shape < 4; shape++) {
    SCOPED_TRACE(shape);
    RibbonSection s;
    PlaceRibbonSection(P, Q, &s, R, shape, 2.0, 0.5);
    EXPECT_NEAR(Length(Minus(s.p[kSectionCentre], P)), 0, 1e-9);
    // -x of the profile points at Q, +y along N.
    Point3D ref = Minus(s.p[kSectionReference], P);
    EXPECT_NEAR(Dot(ref, Minus(Q, P)) / Length(Minus(Q, P)), shape == 2 ? 2.0 : 1.0, 1e-9);
    EXPECT_NEAR(Dot(Minus(s.p[5], P), N), 0.25, 1e-9);
    // The outline lies in the plane across the ribbon.
    Point3D along = Cross(Minus(Q, P), N);
    for (int k = 0; k < 10; k++) EXPECT_NEAR(Dot(Minus(s.p[k], P), along), 0, 1e-9) << k;
    for (int k = 12; k < 36; k++)
      if (k != 35 && k != 23) {
        EXPECT_NEAR(Length(s.p[k]), k % 12 == 10 && k > 24 ? 1.5 : 1, 1e-4) << k;
      }
  }
}

TEST_F(Ribbons, CollinearPointsGiveAFiniteSection) {
  RibbonSection s;
  PlaceRibbonSection({0, 0, 0}, {1, 0, 0}, &s, {2, 0, 0}, 0, 1, 0.3);
  for (const Point3D &p : s.p) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  PlaceRibbonSection({0, 0, 0}, {0, 0, 0}, &s, {0, 0, 0}, 2, 1, 0.3);
  for (const Point3D &p : s.p) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(Ribbons, BandStepIsTwentyTrianglesAndCapTen) {
  RibbonSection a, b;
  PlaceRibbonSection({0, 0, 0}, {0, 1, 0}, &a, {-1, 0, 0}, 0, 1, 0.3);
  PlaceRibbonSection({1, 0, 0}, {1, 1, 0}, &b, {0, 0, 0}, 0, 1, 0.3);
  StartScene();
  DrawRibbonBand(&a, &b, kRibbonCoil);
  EXPECT_EQ(Triangles(SceneText()), 20);
  StartScene();
  DrawRibbonCap(&a, kRibbonHelix, false);
  std::string cap = SceneText();
  EXPECT_EQ(Triangles(cap), 10);
  // Each cap triangle takes the start-cap normal at all three corners.
  char normal[64];
  const Point3D &n = a.p[kSectionArriving + kSectionCentre];
  snprintf(normal, sizeof normal, "<%.2f,%.2f,%.2f>", n.x, n.y, -n.z);
  size_t count = 0;
  for (size_t at = cap.find(normal); at != std::string::npos; at = cap.find(normal, at + 1)) count++;
  EXPECT_EQ(count, 30u);
  // Other targets receive nothing.
  renderTarget = kRenderDensityFit;
  StartScene();
  renderTarget = kRenderDensityFit;
  DrawRibbonBand(&a, &b, kRibbonCoil);
  DrawRibbonCap(&a, kRibbonCoil, true);
  EXPECT_EQ(Triangles(SceneText()), 0);
}

// Solid coil ribbon over n linked residues: the first span is a start cap and
// three band steps (70 triangles), every further span a join and three steps
// (80), and the piece closes with an end cap and a tip (band and two caps: 50).
TEST_F(Ribbons, SolidRibbonTriangleCounts) {
  ribbonSettings->solidRibbon = 1;
  ribbonSettings->helixArrow = ribbonSettings->sheetArrow = 0;
  for (int residues : {2, 3, 4, 7}) {
    CloseLoadedLayers();
    short l = Chain(residues);
    StartScene();
    DrawSolidRibbon(l);
    std::string text = SceneText();
    int spans = residues - 1;  // the walk ends at the second-to-last group
    EXPECT_EQ(Triangles(text), 70 + 80 * (spans - 1) + 50) << residues;
    EXPECT_EQ(text.find("nan"), std::string::npos);
  }
}

TEST_F(Ribbons, MissingBackboneAtomEndsTheRibbonAndRestartsIt) {
  short l = Chain(7);
  StartScene();
  DrawSolidRibbon(l);
  int whole = Triangles(SceneText());
  EXPECT_EQ(whole, 70 + 80 * 5 + 50);
  for (int slot = 0; slot < 4; slot++) {
    SCOPED_TRACE(slot);
    Point3D keep = GroupAtoms(layerTable[l].groups[3])[slot];
    GroupAtoms(layerTable[l].groups[3])[slot] = MissingPoint();
    StartScene();
    DrawSolidRibbon(l);
    std::string text = SceneText();
    // Groups 0-2 make one piece (three spans), groups 4-6 another (two).
    EXPECT_EQ(Triangles(text), (70 + 80 * 2 + 50) + (70 + 80 + 50));
    EXPECT_EQ(text.find("0000000000"), std::string::npos) << "no coordinate of a missing atom is written";
    GroupAtoms(layerTable[l].groups[3])[slot] = keep;
  }
}

TEST_F(Ribbons, GroupWithoutRibbonBitClosesThePieceWithOneStep) {
  short l = Chain(7);
  layerTable[l].groups[3]->flags &= ~kGroupRibbon;
  StartScene();
  DrawSolidRibbon(l);
  // Spans 0-2 (the third ends on an end cap because the next group has no
  // ribbon), the closing step of group 3 (join + end cap), spans 4-5 as a new
  // piece and its close.
  int first = 70 + 80 + 80 + 10, closing = 20 + 10, second = 70 + 80 + 50;
  EXPECT_EQ(Triangles(SceneText()), first + closing + second);
}

TEST_F(Ribbons, CollinearBackboneGivesNoNaN) {
  short l = AddLayer(kLayerVisible | kLayerHasRibbon);
  for (int i = 0; i < 5; i++) {
    uint32_t flags = kGroupShown | kGroupRibbon | kGroupHelix | (i ? uint32_t(kGroupLinkedPrev) : 0u) | (i < 4 ? uint32_t(kGroupLinkedNext) : 0u);
    Group *g = AddGroup(l, 'A', "ALA", 4, {7, 6, 6, 8}, flags);
    for (int a = 0; a < 4; a++) GroupAtoms(g)[a] = {3.8 * i + 0.9 * a, 0, 0};
  }
  for (uint8_t solid : {0, 1}) {
    ribbonSettings->solidRibbon = solid;
    StartScene();
    strcpy(povRadiusName, "rRIBN");
    if (solid)
      DrawSolidRibbon(l);
    else
      BuildRibbon(l);
    std::string text = SceneText();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("nan"), std::string::npos) << int(solid);
  }
}

TEST_F(Ribbons, OneStrandLineRibbonFollowsTheGuideCentres) {
  // A straight coil: the centres are the alpha-carbon midpoints on the x axis.
  short l = AddLayer(kLayerVisible | kLayerHasRibbon);
  for (int i = 0; i < 6; i++) {
    uint32_t flags = kGroupShown | kGroupRibbon | (i ? uint32_t(kGroupLinkedPrev) : 0u) | (i < 5 ? uint32_t(kGroupLinkedNext) : 0u);
    Group *g = AddGroup(l, 'A', "ALA", 4, {7, 6, 6, 8}, flags);
    GroupAtoms(g)[0] = {3.8 * i - 1, 0.5, 0};
    GroupAtoms(g)[1] = {3.8 * i, 0, 0};
    GroupAtoms(g)[2] = {3.8 * i + 1, 0.5, 0};
    GroupAtoms(g)[3] = {3.8 * i + 1, 1.7, 0};
  }
  ribbonSettings->strands = 1;
  StartCapture(kRenderGL);
  BuildRibbon(l);
  ASSERT_FALSE(capturedPrimitives.empty());
  int lines = 0;
  for (const CapturedPrimitive &p : capturedPrimitives) {
    ASSERT_EQ(p.kind, kCaptureLine);
    lines++;
    // Away from the run's ends (the approach from N, the close onto C) the
    // spline of the centres stays on the axis.
    if (p.group >= 2 && p.group <= 3) {
      EXPECT_NEAR(p.p1.y, 0, 1e-3) << p.group;
      EXPECT_NEAR(p.p2.y, 0, 1e-3) << p.group;
    }
  }
  // Five spans of three steps, joined by four lines.
  EXPECT_EQ(lines, 5 * 3 + 4);
  ribbonSettings->strands = 3;
  StartCapture(kRenderGL);
  BuildRibbon(l);
  EXPECT_EQ(int(capturedPrimitives.size()), 3 * (5 * 3 + 4));
  // As a helix the centres move 1.75 A along CA-CA x CA-O (here +z).
  for (int i = 0; i < 6; i++) layerTable[l].groups[i]->flags |= kGroupHelix;
  ribbonSettings->strands = 1;
  StartCapture(kRenderGL);
  BuildRibbon(l);
  int checked = 0;
  for (const CapturedPrimitive &p : capturedPrimitives)
    if (p.group >= 2 && p.group <= 3) {
      // (each line's first end may be the join from the run's approach)
      EXPECT_NEAR(p.p2.y, 0, 1e-3);
      EXPECT_NEAR(p.p2.z, 1.75, 1e-3);
      checked++;
    }
  EXPECT_GT(checked, 0);
}

// A straight strand (groups 0-3) running into coil (4-6): with the arrow
// switch on the strand's last span ends in an arrowhead as wide as the
// arrow size; off, nothing is wider than the strand.
TEST_F(Ribbons, StrandArrowIsArrowWide) {
  short l = AddLayer(kLayerVisible | kLayerHasRibbon);
  for (int i = 0; i < 7; i++) {
    uint32_t flags = kGroupShown | kGroupRibbon | (i < 4 ? uint32_t(kGroupStrand) : 0u) |
                     (i ? uint32_t(kGroupLinkedPrev) : 0u) | (i < 6 ? uint32_t(kGroupLinkedNext) : 0u);
    Group *g = AddGroup(l, 'A', "ALA", 4, {7, 6, 6, 8}, flags);
    GroupAtoms(g)[0] = {3.8 * i - 1, 0, 0.2};
    GroupAtoms(g)[1] = {3.8 * i, 0, 0};
    GroupAtoms(g)[2] = {3.8 * i + 1, 0, 0.2};
    GroupAtoms(g)[3] = {3.8 * i + 1, 1.2, 0};
  }
  RibbonSettings &r = *ribbonSettings;
  r.sheetWidth = 2;
  r.sheetArrowWidth = 175;
  r.coilWidth = 0.5;
  r.coilHeight = 0.5;
  for (uint8_t arrow : {0, 1}) {
    r.sheetArrow = arrow;
    StartScene();
    DrawSolidRibbon(l);
    std::string text = SceneText();
    // Positions and normals alternate inside each triangle; take the positions.
    double widest = 0;
    for (size_t at = text.find("smooth_triangle {"); at != std::string::npos; at = text.find("smooth_triangle {", at + 1)) {
      const char *c = text.c_str() + at + strlen("smooth_triangle {");
      for (int corner = 0; corner < 3; corner++) {
        double x, y, z, nx, ny, nz;
        int used = 0;
        ASSERT_EQ(sscanf(c, "<%lf,%lf,%lf><%lf,%lf,%lf>%n", &x, &y, &z, &nx, &ny, &nz, &used), 6);
        widest = std::fmax(widest, std::fabs(y));
        c += used + 1;
      }
    }
    SCOPED_TRACE(int(arrow));
    EXPECT_NEAR(widest, arrow ? 2 * 1.75 / 2 : 2.0 / 2, 0.02);
  }
}

}  // namespace
