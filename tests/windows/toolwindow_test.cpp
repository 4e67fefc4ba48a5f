// The tool window on the headless host and the six standard views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

namespace {

// The flat list carries no layer or group marks: its order, by layer, group and atom, is what lets
// PutCoordinates put each point back.
std::vector<Point3D> Coordinates() {
  std::vector<Point3D> all;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) {
      const Group *group = layerTable[l].groups[g];
      for (int a = 0; a < group->atomCount; a++) all.push_back(GroupAtoms(group)[a]);
    }
  return all;
}

// all must hold a point for each atom now loaded, in the order of Coordinates().
void PutCoordinates(const std::vector<Point3D> &all) {
  size_t i = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) {
      Group *group = layerTable[l].groups[g];
      for (int a = 0; a < group->atomCount; a++) GroupAtoms(group)[a] = all[i++];
    }
}

// The largest change along a single axis, not a distance: (1, 2, 3) against (1, 2.5, 2.8) gives
// 0.5. Atoms whose x is missing in a are left out.
double LargestDifference(const std::vector<Point3D> &a, const std::vector<Point3D> &b) {
  double worst = 0;
  for (size_t i = 0; i < a.size(); i++) {
    if (IsMissing(a[i].x)) continue;
    worst = std::max({worst, std::fabs(a[i].x - b[i].x), std::fabs(a[i].y - b[i].y), std::fabs(a[i].z - b[i].z)});
  }
  return worst;
}

class StandardViews : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("views");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    // The second copy becomes layerTable[1], which the fixed-layer test needs.
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    rotationCentreMode = 1;  // about the origin: the turns are pure rotations
    // SetStandardView turns from the view recorded here, so it must agree with the coordinates
    // just loaded, which count as Front.
    currentStandardView = 0;
  }
  void TearDown() override { currentStandardView = 0; }
};

TEST_F(StandardViews, GoingFromAToBEqualsGoingFromFrontToB) {
  const std::vector<Point3D> front = Coordinates();
  for (short a = 0; a < 6; a++)
    for (short b = 0; b < 6; b++) {
      if (a == b) continue;
      PutCoordinates(front);
      // Goes with the line above: front coordinates under a view still set to b would make the
      // next turn start from the wrong orientation.
      currentStandardView = 0;
      // Not asserted, because with a = 0 the view is already current and the call returns 1. The
      // same goes for b = 0 below.
      SetStandardView(a);
      ASSERT_EQ(SetStandardView(b), 0);
      const std::vector<Point3D> viaA = Coordinates();
      PutCoordinates(front);
      currentStandardView = 0;
      SetStandardView(b);
      EXPECT_LT(LargestDifference(viaA, Coordinates()), 1e-9) << a << " -> " << b;
      EXPECT_EQ(currentStandardView, b);
    }
}

TEST_F(StandardViews, FrontTopFrontRestoresTheCoordinates) {
  const std::vector<Point3D> front = Coordinates();
  ASSERT_EQ(SetStandardView(1), 0);
  // Shows that the first call really turned the atoms; otherwise the return to Front could pass
  // with nothing done.
  EXPECT_GT(LargestDifference(front, Coordinates()), 1.0);
  ASSERT_EQ(SetStandardView(0), 0);
  EXPECT_LT(LargestDifference(front, Coordinates()), 1e-9);
}

TEST_F(StandardViews, TheCurrentViewMovesNothing) {
  const std::vector<Point3D> front = Coordinates();
  // Any nonzero mark would do: a call that moves nothing must keep the undo state, whereas a real
  // turn sets it to 0.
  undoKind = 3;
  EXPECT_EQ(SetStandardView(0), 1);
  EXPECT_EQ(LargestDifference(front, Coordinates()), 0.0);
  EXPECT_EQ(undoKind, 3);
}

TEST_F(StandardViews, AFixedLayerTurnsWithTheOthersAndStaysFixed) {
  layerTable[1].flags &= ~uint32_t(kLayerMovable);
  // The whole flag words are compared afterwards, so a turn that sets the movable bit for its own
  // use has to clear it again.
  const uint32_t flags0 = layerTable[0].flags, flags1 = layerTable[1].flags;
  const Point3D before = GroupAtoms(layerTable[1].groups[0])[1];
  undoKind = 3;
  redoKind = 2;
  ASSERT_EQ(SetStandardView(4), 0);
  EXPECT_EQ(layerTable[0].flags, flags0);
  EXPECT_EQ(layerTable[1].flags, flags1);
  // A point (1, 2, 3) should come out with x = -3 and z = 1.
  const Point3D after = GroupAtoms(layerTable[1].groups[0])[1];
  EXPECT_NEAR(after.x, -before.z, 1e-9);  // Right: a quarter turn about y
  EXPECT_NEAR(after.z, before.x, 1e-9);
  EXPECT_EQ(undoKind, 0);
  EXPECT_EQ(redoKind, 0);
}

TEST(ToolWindowDrawing, OpensOnceAndDrawsItsStripsAndOrientation) {
  ResetLayerState("toolwindow");
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
  // With no window in the slot the first OpenToolWindow has to make one; the second call must
  // return 0 and keep it.
  toolbarSlot.window = nullptr;
  toolbarSlot.savedTop = 40;
  toolbarSlot.savedLeft = 10;
  ASSERT_EQ(OpenToolWindow(), 0);
  WindowPtr w = toolbarSlot.window;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(OpenToolWindow(), 0);
  EXPECT_EQ(toolbarSlot.window, w);
  HeadlessWindowState state;
  ASSERT_TRUE(HeadlessGetWindow(w, &state));
  EXPECT_STREQ(state.title, "Celvane");
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(state.content.right - state.content.left, kToolWindowWidth);
  EXPECT_EQ(state.content.bottom - state.content.top, kToolWindowHeight);
  DrawToolWindow();
  EventRecord e;
  GetNextEvent(everyEvent, &e);  // what is drawn reaches the host when events are polled
  EXPECT_EQ(HeadlessPixel(w, 1, 1), 0xC0C0C0u) << "grey top strip";
  EXPECT_EQ(HeadlessPixel(w, 600, 10), 0xC0C0C0u) << "grey right of the buttons";
  EXPECT_EQ(HeadlessPixel(w, 300, kToolWindowHeight - 1), 0x000000u) << "black bottom line";
  // The orientation name is drawn in black on the grey.
  bool ink = false;
  // One black pixel in the name's box is enough, so the check does not depend on letter shapes.
  for (short h = 441; h < 480; h++)
    for (short v = 24; v <= 33; v++) ink |= HeadlessPixel(w, h, v) == 0x000000u;
  EXPECT_TRUE(ink);
  DisposeWindowRef(&toolbarSlot);
  EXPECT_EQ(toolbarSlot.window, nullptr);
}

// Pixels of the prompt line that are not the band's grey, from h on.
int InkFrom(WindowPtr w, short h) {
  EventRecord e;
  GetNextEvent(everyEvent, &e);  // what is drawn reaches the host when events are polled
  int ink = 0;
  for (; h < 223; h++)
    for (short v = 39; v < 51; v++) ink += HeadlessPixel(w, h, v) != 0xC0C0C0u;
  return ink;
}

// A shorter prompt after a longer one leaves nothing of the longer one's
// tail ("Pick 2nd atom      c')").
TEST(ToolWindowDrawing, AShorterPromptClearsTheTailOfTheLongerOne) {
  ResetLayerState("prompt");
  toolbarSlot.window = nullptr;
  ASSERT_EQ(OpenToolWindow(), 0);
  WindowPtr w = toolbarSlot.window;
  DrawToolWindow();
  SetPort(w);
  TextSize(10);
  // \015 is octal for 13, the length byte of the Pascal string. StringWidth measures in the
  // current port's font, hence SetPort and TextSize first. The prompt starts at column 43.
  const short shortEnd = short(43 + StringWidth((ConstStr255Param) "\015Pick 2nd atom") + 2);
  snprintf(promptText, sizeof promptText, "Pick one atom (or hit 'esc')");
  DrawPromptArea();
  // If the long prompt left no ink here, finding none after the short one would prove nothing.
  ASSERT_GT(InkFrom(w, shortEnd), 0) << "the longer prompt reaches past the shorter one";
  ASSERT_GT(InkFrom(w, 196), 0) << "and past its own rectangle";
  snprintf(promptText, sizeof promptText, "Pick 2nd atom");
  DrawPromptArea();
  EXPECT_EQ(InkFrom(w, shortEnd), 0);
  EXPECT_GT(InkFrom(w, 43), 0) << "the shorter prompt is drawn";
  DisposeWindowRef(&toolbarSlot);
}

}  // namespace

namespace {

// Gives 32 x 32 = 1024 values, row by row, so two captures compare by position. Polling an event
// first brings pending drawing to the host.
std::vector<UInt32> ButtonPixels(WindowPtr w, short left) {
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  std::vector<UInt32> pixels;
  for (short v = 3; v < 35; v++)
    for (short h = left; h < left + 32; h++) pixels.push_back(HeadlessPixel(w, h, v));
  return pixels;
}

TEST(ToolWindowDrawing, SuperpositionIsGreyWithOneLayerAndActiveToolsAreInverted) {
  ResetLayerState("toolbuttons");
  toolbarSlot.window = nullptr;
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  WindowPtr w = toolbarSlot.window;
  ASSERT_NE(w, nullptr) << "the load opens the tool window";
  // Buttons are 32 wide from column 143: the seventh starts at 335, the fourth at 239.
  const short superposition = 143 + 32 * 6, label = 143 + 32 * 3;
  DrawToolWindow();
  // Both captures must come before the second load and the change of pickMode, which alter these
  // icons.
  const std::vector<UInt32> oneLayer = ButtonPixels(w, superposition), idle = ButtonPixels(w, label);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  pickMode = 3;
  DrawToolWindow();
  EXPECT_NE(ButtonPixels(w, superposition), oneLayer);
  const std::vector<UInt32> active = ButtonPixels(w, label);
  size_t swapped = 0;
  for (size_t i = 0; i < idle.size(); i++) swapped += idle[i] != active[i];
  // More than 512 of the 1024 pixels must change; a one-pixel outline would change at most 124 and
  // fail.
  EXPECT_GT(swapped, idle.size() / 2) << "the active tool's icon is drawn inverted";
  // pickMode is a global, and left at 3 it would carry an active tool into later tests.
  pickMode = kNoPick;
  DisposeWindowRef(&toolbarSlot);
}

}  // namespace
