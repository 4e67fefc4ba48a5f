// Mouse drags of the 3D view: rotate, translate, zoom, slab, and the torsion
// drag of the torsion tool's arrows.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Events.h"
#include "HeadlessTest.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "shell/drag.h"
#include "building/mutation.h"
#include "windows/windowslots.h"
#include "windows/toolwindow.h"
#include "shell/menus.h"
#include "shell/eventloop.h"
#include "building/torsiontool.h"
#include "display/glrender.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

class Drag : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    layer = NewTestLayer();
    int g = AddTestGroup(layer, "HOH", char(kHeteroCode), 2, kGroupShown);
    SetTestAtom(layer, g, 0, {4, 0, 0}, " O", "O", "O");
    SetTestAtom(layer, g, 1, {-4, 0, 0}, " O", "O", "O");
    UpdateTestBox(layer);
    layerTable[layer].flags = kLayerVisible | kLayerMovable;
    moveSelectionOnly = 0;
    drawDirectlyOnScreen = 1;  // no redraws in these tests
    viewZoom = 1;
    openGLRendering = 0;
  }
  void TearDown() override { CloseLoadedLayers(); }
  Point3D Atom(int a) { return GroupAtoms(layerTable[layer].groups[0])[a]; }
  short layer;
};

enum Mods { kNone, kControl, kAlt, kBoth };
int32_t Call(DragHandler h, short phase, short dx, short dy, Mods m) {
  return h(phase, dx, dy, m == kControl, m == kAlt, m == kBoth);
}

TEST_F(Drag, NothingMovesWhenNoLayerMayMove) {
  layerTable[layer].flags &= ~uint32_t(kLayerMovable);
  double zoom = viewZoom, slab = slabCentre;
  for (DragHandler h : {DragRotate, DragTranslate, DragZoom, DragSlab}) {
    Call(h, 1, 0, 0, kNone);
    Call(h, 0, 17, 9, kNone);
    Call(h, 1, 3, 3, kNone);
  }
  EXPECT_EQ(4, Atom(0).x);
  EXPECT_EQ(0, Atom(0).y);
  EXPECT_EQ(zoom, viewZoom);
  EXPECT_EQ(slab, slabCentre);
}

TEST_F(Drag, RotationTurnsOneDegreePerPixelAboutTheAxesOfTheModifiers) {
  struct Case {
    Mods mods;
    double x, y, z;  // the angles asked for by dx = 7, dy = 5
  } cases[] = {{kNone, 5, -7, 0}, {kControl, 5, 0, 0}, {kAlt, 0, -7, 0}, {kBoth, 0, 0, 7}};
  for (const Case &c : cases) {
    rotationAngleX = rotationAngleY = rotationAngleZ = 99;
    Call(DragRotate, 0, 7, 5, c.mods);
    EXPECT_EQ(c.x, rotationAngleX) << c.mods;
    EXPECT_EQ(c.y, rotationAngleY) << c.mods;
    EXPECT_EQ(c.z, rotationAngleZ) << c.mods;
  }
  // The atoms turn: 90 pixels to the right is a quarter turn about y.
  SetUp();
  Call(DragRotate, 0, 90, 0, kNone);
  EXPECT_NEAR(0, Atom(0).x, 1e-9);
  EXPECT_NEAR(4, std::fabs(Atom(0).z), 1e-9);
  // The press and a step without motion change nothing.
  Point3D before = Atom(0);
  Call(DragRotate, 1, 0, 0, kNone);
  Call(DragRotate, 0, 0, 0, kNone);
  EXPECT_EQ(before.x, Atom(0).x);
  EXPECT_EQ(before.z, Atom(0).z);
}

TEST_F(Drag, TranslationStepFollowsTheZoomInTheOpenGLView) {
  struct Case {
    uint8_t gl;
    double zoom;
    Mods mods;
    double x, y, z;  // the move for dx = 10, dy = 5
  } cases[] = {
      {0, 1, kNone, 1.0, -0.5, 0},   {1, 2, kNone, 4.0, -2.0, 0},  {1, 2, kControl, 4.0, 0, 0},
      {1, 2, kAlt, 0, -2.0, 0},      {1, 2, kBoth, 0, 0, 2.0},     {1, 0.5, kNone, 16.0, -8.0, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    openGLRendering = c.gl;
    viewZoom = c.zoom;
    Call(DragTranslate, 0, 10, 5, c.mods);
    EXPECT_NEAR(c.x, lastTranslationX, 1e-12);
    EXPECT_NEAR(c.y, lastTranslationY, 1e-12);
    EXPECT_NEAR(c.z, lastTranslationZ, 1e-12);
    EXPECT_NEAR(4 + c.x, Atom(0).x, 1e-12);
    EXPECT_NEAR(c.y, Atom(0).y, 1e-12);
    EXPECT_NEAR(c.z, Atom(0).z, 1e-12);
  }
}

TEST_F(Drag, ZoomTakesTheLargerMotionInPercentWithinItsLimits) {
  struct Case {
    double before;
    short dx, dy;
    double after;
  } cases[] = {
      {1, 30, -10, 1.3},       {1, 10, -10, 0.9},  // equal motions: dy counts
      {2, -20, 5, 1.6},        {1, 0, 50, 1.5},
      {0.00001, 0, -10, 0.00001},  // the step would go below the limit: dropped
      {90000, 20, 0, 90000},       // above the upper limit: dropped
      {1, 0, -100, 0.01},          // never 0
      {1, -250, 0, 0.01},          // never negative
  };
  for (const Case &c : cases) {
    viewZoom = c.before;
    Call(DragZoom, 0, c.dx, c.dy, kNone);
    EXPECT_NEAR(c.after, viewZoom, 1e-12) << c.dx << "," << c.dy;
    EXPECT_GT(viewZoom, 0);
  }
  EXPECT_NEAR(0.01, scaleFactorX, 1e-12);
  viewZoom = 1;
  Call(DragZoom, 1, 30, 0, kNone);  // the press and release do not zoom
  EXPECT_EQ(1, viewZoom);
}

TEST_F(Drag, SlabMovesATenthOfAnAngstromPerPixel) {
  slabCentre = 2;
  slabDepth = 3;
  slabNear = slabFar = 0;
  Call(DragSlab, 0, 40, 0, kNone);  // no vertical motion: nothing
  EXPECT_EQ(0, slabNear);
  Call(DragSlab, 0, 0, 5, kNone);
  EXPECT_NEAR(2.5, slabCentre, 1e-12);
  EXPECT_NEAR(-0.5, slabNear, 1e-12);
  EXPECT_NEAR(5.5, slabFar, 1e-12);
}

TEST_F(Drag, MovingASelectionDropsTheHBondsAndKeepsTheFrameAtThePress) {
  Layer &L = layerTable[layer];
  L.hbonds = static_cast<HBondEntry *>(calloc(8, sizeof(HBondEntry)));
  L.hbondCount = 1;
  L.framePoints[3] = {1, 2, 3};
  moveSelectionOnly = 1;
  Call(DragRotate, 1, 0, 0, kNone);
  EXPECT_EQ(0, L.hbondCount);
  EXPECT_EQ(nullptr, L.hbonds);
  EXPECT_EQ(2, L.dragFramePoints[3].y);
}

TEST(TorsionSteps, OneFiveAndTenDegreesByTheTurnsMade) {
  struct Case {
    short direction;
    int turns;
    short dx;
    double degrees;
  } cases[] = {
      {kTorsionForward, 0, 0, 1},   {kTorsionForward, 5, 0, 1},    {kTorsionForward, 6, 0, 5},
      {kTorsionForward, 10, 0, 5},  {kTorsionForward, 11, 0, 10},  {kTorsionForward, 40, 0, 10},
      {kTorsionBackward, 0, 0, -1}, {kTorsionBackward, 7, 0, -5},  {kTorsionBackward, 12, 0, -10},
      {kTorsionFollowPointer, 3, 8, 2}, {kTorsionFollowPointer, 30, -2, -0.5},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.degrees, TorsionDragStep(c.direction, c.turns, c.dx)) << c.direction << " " << c.turns;
}

// Holding the phi arrow of the tool window turns phi of the group under edit.
class TorsionArrows : public testing::Test {
 protected:
  void SetUp() override { EditMiddleOf("AAA", 1); }
  // A chain of three, its middle residue under the torsion tool.
  void EditMiddleOf(const char *sequence, uint16_t chiCount) {
    HeadlessReset();
    ResetForLoading();
    short l = NewTestLayer();
    AddUniformPeptide(l, sequence, {-60, -45, 180});
    layerTable[l].flags = kLayerVisible | kLayerMovable;
    torsionLayer = l;
    torsionGroup = 1;
    torsionChiCount = chiCount;
    torsionHetEdit = 0;
    moveCTermPart = 1;
    phis.clear();
  }
  void TearDown() override {
    HeadlessSetPumpHook(nullptr);
    CloseLoadedLayers();
  }
  static double Phi() {
    double phi, psi;
    GetPhiPsi(torsionLayer, torsionGroup, &phi, &psi);
    return phi;
  }
  // Every distinct phi seen while the button is held.
  static void Watch() {
    double p = Phi();
    if (phis.empty() || std::fabs(p - phis.back()) > 1e-9) phis.push_back(p);
  }
  static std::vector<double> phis;
};
std::vector<double> TorsionArrows::phis;

TEST_F(TorsionArrows, HoldingAnArrowSpeedsUpFromOneToFiveToTenDegrees) {
  phis.push_back(Phi());
  HeadlessMouseDown({40, 425});
  EventRecord e;
  GetNextEvent(everyEvent, &e);  // the press itself has been handled
  // Held two seconds: turns 0 to 13 are due within the first one.
  HeadlessSchedule(TickCount() + 120, {HeadlessInput::kMouseUp, {40, 425}, 0, 0, 0});
  HeadlessSetPumpHook(Watch);
  EXPECT_EQ(0, TorsionArrowClick(425, 40));  // phi, forwards
  HeadlessSetPumpHook(nullptr);
  EXPECT_EQ(100, torsionChi);
  EXPECT_EQ(1, torsionBackboneChanged);
  ASSERT_GE(phis.size(), 14u) << "too few turns while the button was held";
  // Each turn lowers phi by its step (RotatePhiCTerm reads angle as minus).
  for (size_t i = 1; i < 14; i++) {
    double step = std::remainder(phis[i - 1] - phis[i], 360);
    double want = i <= 6 ? 1 : i <= 11 ? 5 : 10;
    EXPECT_NEAR(want, step, 1e-6) << "turn " << i;
  }
}

// The arrows of phi and of chi 1 (an Asp between two Ala) pressed as a user
// does: a click, however quick or slow below the repeat delay, turns by the
// schedule's first step, and a hold turns by its steps in order, each turn
// no sooner than its tick, however fast the machine turns and redraws (one
// click was seen to turn chi 1 by 99 degrees).
struct PressedArrow {
  const char *name;
  short x, y;    // in the tool window
  double reads;  // the change the torsion reads for one degree turned by the arrow
};

class TorsionArrowPresses : public TorsionArrows {
 protected:
  // The tool window's content starts here on the screen.
  static constexpr short kToolTop = 60, kToolLeft = 20;
  void SetUp() override {
    EditMiddleOf("ADA", 2);
    turnsSeen.clear();
    InitMenus();
    ClearMenuBar();
    BuildMenuBar();
    toolbarSlot.window = nullptr;
    toolbarSlot.savedTop = kToolTop;
    toolbarSlot.savedLeft = kToolLeft;
    ASSERT_EQ(OpenToolWindow(), 0);
    mutationActive = 0;
    StartTorsionEdit();  // the torsion tool on the Asp
    ASSERT_TRUE(torsionToolActive);
    ASSERT_EQ(2, torsionChiCount);
  }
  void TearDown() override {
    EndTorsionTool();
    DisposeWindowRef(&toolbarSlot);
    TorsionArrows::TearDown();
  }
  static bool phiArrow;
  static double Angle() {
    const Point3D *p = GroupAtoms(layerTable[torsionLayer].groups[torsionGroup]);
    if (phiArrow) {
      double phi, psi;
      GetPhiPsi(torsionLayer, torsionGroup, &phi, &psi);
      return phi;
    }
    return DihedralAngle(p[0], p[1], p[4], p[5]);  // N-CA-CB-CG
  }
  // Each change of the torsion while the button is held: its size in degrees
  // and the tick after the press it was seen at.
  struct Turn {
    double degrees;
    unsigned long tick;
  };
  static std::vector<Turn> turnsSeen;
  static double lastAngle;
  static unsigned long pressTick;
  static void Watch() {
    const double a = Angle();
    if (std::fabs(std::remainder(a - lastAngle, 360)) > 1e-9)
      turnsSeen.push_back({std::remainder(a - lastAngle, 360), TickCount() - pressTick});
    lastAngle = a;
  }
  // Presses the arrow, the release coming holdTicks later (0: queued with
  // the press, as a quick click leaves it), and returns the torsion's change.
  double Press(const PressedArrow &arrow, unsigned long holdTicks) {
    phiArrow = arrow.x < 440;
    const double before = Angle();
    lastAngle = before;
    turnsSeen.clear();
    // The press in the tool window, handed on as the event loop does.
    const Point where = {short(kToolTop + arrow.y), short(kToolLeft + arrow.x)};
    HeadlessMouseDown(where);
    EXPECT_TRUE(GetNextEvent(mDownMask, &currentEvent));
    pressTick = TickCount();
    if (holdTicks == 0) HeadlessMouseUp(where);
    else HeadlessSchedule(TickCount() + holdTicks, {HeadlessInput::kMouseUp, where, 0, 0, 0});
    HeadlessSetPumpHook(Watch);
    DispatchEvent();
    HeadlessSetPumpHook(nullptr);
    Watch();
    return std::remainder(Angle() - before, 360);
  }
};
bool TorsionArrowPresses::phiArrow;
std::vector<TorsionArrowPresses::Turn> TorsionArrowPresses::turnsSeen;
double TorsionArrowPresses::lastAngle;
unsigned long TorsionArrowPresses::pressTick;

// Forwards reads as minus (RotatePhiCTerm and RotateAtomsAfter read their
// angle so).
const PressedArrow kPressedArrows[] = {
    {"phi forwards", 425, 40, -1}, {"phi backwards", 405, 40, 1}, {"chi 1 forwards", 486, 5, -1},
    {"chi 1 backwards", 475, 5, 1}};

TEST_F(TorsionArrowPresses, AClickTurnsByTheFirstStep) {
  for (const PressedArrow &arrow : kPressedArrows)
    for (unsigned long hold : {0ul, 1ul, 5ul, kTorsionRepeatDelay - 3}) {
      SCOPED_TRACE(std::string(arrow.name) + ", released after " + std::to_string(hold) + " ticks");
      EXPECT_NEAR(arrow.reads * TorsionDragStep(kTorsionForward, 0, 0), Press(arrow, hold), 1e-6);
      EXPECT_EQ(1u, turnsSeen.size());
    }
}

TEST_F(TorsionArrowPresses, HoldingTurnsByTheScheduleOneStepAtATime) {
  // Released a tick before turn 31 is due: turns 0 to 30 have come.
  const unsigned long hold = TorsionTurnDue(31) - 1;
  for (const PressedArrow &arrow : kPressedArrows) {
    SCOPED_TRACE(arrow.name);
    double total = 0;
    for (int n = 0; n <= 30; n++) total += TorsionDragStep(kTorsionForward, n, 0);
    EXPECT_NEAR(std::remainder(arrow.reads * total, 360), Press(arrow, hold), 1e-6);
    ASSERT_EQ(31u, turnsSeen.size());
    for (size_t n = 0; n < turnsSeen.size(); n++) {
      const double step = n <= 5 ? 1 : n <= 10 ? 5 : 10;
      EXPECT_NEAR(arrow.reads * step, turnsSeen[n].degrees, 1e-6) << "turn " << n;
      EXPECT_GT(turnsSeen[n].tick, TorsionTurnDue(int(n))) << "turn " << n << " came before its tick";
    }
  }
}

TEST_F(TorsionArrows, ClicksBesideTheArrowsOrBeyondTheTorsionsDoNothing) {
  torsionChi = 999;
  struct Case {
    short x, y;
  } misses[] = {{401, 40}, {429, 40}, {410, 35}, {410, 58}, {470, 2}, {493, 2}, {480, 12}, {480, 52}};
  double before = Phi();
  for (const Case &c : misses) EXPECT_EQ(1, TorsionArrowClick(c.x, c.y)) << c.x << "," << c.y;
  EXPECT_EQ(999, torsionChi);
  EXPECT_EQ(before, Phi());
}

TEST_F(TorsionArrows, ADragInTheViewTakesTheTorsionFromTheHeldDigitKey) {
  struct Case {
    uint8_t charCode, keyCode;  // held; 0 none
    uint16_t chi;               // chosen afterwards
  } cases[] = {{0, 0, 999}, {'2', kKeyCodeChi[1], 2}, {'5', kKeyCodeChi[4], 5}, {'1', kKeyCodeChi[0], 1}};
  torsionChiCount = 1;
  for (const Case &c : cases) {
    HeadlessReset();
    if (c.charCode) HeadlessKeyDown(c.charCode, c.keyCode);
    torsionChi = 100;
    DragTorsionFromView();  // the button is up: nothing turns
    EXPECT_EQ(c.chi, torsionChi) << c.charCode;
  }
  // The phi key keeps the choice the tool window made.
  HeadlessReset();
  HeadlessKeyDown('9', kKeyCodePhi);
  torsionChi = 101;
  DragTorsionFromView();
  EXPECT_EQ(101, torsionChi);
}

}  // namespace
