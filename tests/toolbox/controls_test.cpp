// Control Manager on the headless host: parts, values, highlighting, and
// tracking with action procedures while the test clock runs.
#include "Controls.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

// Checks how controls in one window answer hit tests, hold their values, track the mouse and draw.
// Before each test the fixture resets the headless host and builds a window with a scroll bar, a
// button and a check box. Tracking tests queue a press in global coordinates, schedule or queue
// what follows, flush the press, then call TrackControl with the same point in window coordinates.
// That order matters, because the simulated clock delivers scheduled input only while tracking
// polls.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    Rect bounds = {100, 100, 300, 400};
    w = NewWindow(nullptr, &bounds, PStr("Controls"), true, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
    Rect sr = {10, 200, 170, 216};  // vertical: arrows 10-26 and 154-170
    scroll = NewControl(w, &sr, PStr(""), true, 0, 0, 100, scrollBarProc, 0);
    Rect br = {10, 20, 30, 100};
    button = NewControl(w, &br, PStr("Press"), true, 0, 0, 1, pushButProc, 0);
    Rect cr = {40, 20, 56, 150};
    check = NewControl(w, &cr, PStr("Check"), true, 0, 0, 1, checkBoxProc, 0);
  }
  // Disposing the window also disposes the controls attached to it, so the three handles need no
  // release of their own.
  void TearDown() override { DisposeWindow(w); }
  // Takes h before v, while Point stores v first. The 100 added to each is the window's top-left
  // corner, so local (208, 165) becomes h 308, v 265.
  Point Global(short h, short v) { return Point{short(v + 100), short(h + 100)}; }

  WindowPtr w = nullptr;
  ControlHandle scroll = nullptr, button = nullptr, check = nullptr;
};

TEST_F(ControlTest, FindControlNamesEachPart) {
  // At 50 the thumb spans about 82..98, leaving page areas on both sides. At 0 it would cover
  // 25..41 and the inPageUp case at v 30 would land on it.
  SetControlValue(scroll, 50);
  struct Case { short h, v; short part; ControlHandle which; };
  Rect thumb;
  GetControlBounds(scroll, &thumb);
  const Case cases[] = {
      {208, 15, inUpButton, scroll},   {208, 165, inDownButton, scroll}, {208, 30, inPageUp, scroll},
      {208, 150, inPageDown, scroll},  {208, 90, inThumb, scroll},       {50, 20, inButton, button},
      {30, 48, inCheckBox, check},     {5, 5, kControlNoPart, nullptr},
  };
  for (const Case &k : cases) {
    // Cleared for each case so that a handle left by the previous one cannot satisfy the check.
    ControlHandle hit = nullptr;
    EXPECT_EQ(FindControl(Point{k.v, k.h}, w, &hit), k.part) << k.h << "," << k.v;
    EXPECT_EQ(hit, k.which);
  }
  // Inactive controls and a scroll bar with nowhere to go answer no part.
  HiliteControl(button, kControlInactivePart);
  SetControlMaximum(scroll, 0);
  ControlHandle hit = nullptr;
  EXPECT_EQ(FindControl(Point{20, 50}, w, &hit), kControlNoPart);
  EXPECT_EQ(FindControl(Point{15, 208}, w, &hit), kControlNoPart);
}

TEST_F(ControlTest, ValuesArePinnedToTheRange) {
  struct Case { short set; short expected; };
  const Case cases[] = {{-5, 0}, {42, 42}, {500, 100}};
  for (const Case &k : cases) {
    SetControlValue(scroll, k.set);
    EXPECT_EQ(GetControlValue(scroll), k.expected);
  }
  // The value is 100 from the last case, so lowering the maximum must pull it down as well.
  SetControlMaximum(scroll, 30);
  EXPECT_EQ(GetControlValue(scroll), 30);
  // A minimum above the current maximum of 30 pushes the maximum up to 40, and the value follows.
  SetControlMinimum(scroll, 40);
  EXPECT_EQ(GetControlMaximum(scroll), 40);
  EXPECT_EQ(GetControlValue(scroll), 40);
}

TEST_F(ControlTest, HeldArrowRepeatsTheActionWhileTheClockRuns) {
  actionCalls = 0;
  actionStep = 1;
  UInt32 start = TickCount();
  HeadlessMouseDown(Global(208, 165));
  HeadlessSchedule(start + 30, {HeadlessInput::kMouseUp, Global(208, 165), 0, 0, 0});
  // StillDown answers false while a press is queued, so the press is removed before tracking. The
  // release is still 30 ticks away and is not lost.
  FlushEvents(everyEvent, 0);
  EXPECT_EQ(TrackControl(scroll, Point{165, 208}, CountingAction), inDownButton);
  // At most once a tick; every poll of the headless host takes a tick.
  EXPECT_GE(actionCalls, 10);
  EXPECT_LE(actionCalls, 31);
  // Holds because the value starts at 0, each call adds 1, and 31 calls stay well below the
  // maximum of 100.
  EXPECT_EQ(GetControlValue(scroll), actionCalls);
  EXPECT_EQ(GetControlHilite(scroll), 0);
}

TEST_F(ControlTest, ActionStopsWhileThePointerLeavesThePart) {
  actionCalls = 0;
  actionStep = 1;
  UInt32 start = TickCount();
  HeadlessMouseDown(Global(208, 165));
  HeadlessSchedule(start + 5, {HeadlessInput::kMove, Global(50, 100), 0, 0, 0});
  HeadlessSchedule(start + 100, {HeadlessInput::kMouseUp, Global(50, 100), 0, 0, 0});
  FlushEvents(everyEvent, 0);
  EXPECT_EQ(TrackControl(scroll, Point{165, 208}, CountingAction), kControlNoPart);
  // Five ticks pass before the pointer leaves, plus one call for the initial press. The 95 ticks
  // spent outside must add none.
  EXPECT_LE(actionCalls, 6);
}

TEST_F(ControlTest, HeldPagePartStopsWhenTheThumbReachesThePointer) {
  // Pointer at v 100 of the track 25..155: the thumb (16 high) covers it
  // from value 52 (top 84) to 66 (top 100), so paging stops at 60.
  actionCalls = 0;
  // Five calls give 50, with the thumb at 82..98, still short of the pointer at 100. The sixth
  // gives 60, with the thumb at 93..109, which covers it well before the release at tick 60.
  actionStep = 10;
  UInt32 start = TickCount();
  HeadlessMouseDown(Global(208, 100));
  HeadlessSchedule(start + 60, {HeadlessInput::kMouseUp, Global(208, 100), 0, 0, 0});
  FlushEvents(everyEvent, 0);
  TrackControl(scroll, Point{100, 208}, CountingAction);
  EXPECT_EQ(GetControlValue(scroll), 60);
  EXPECT_EQ(actionCalls, 6);
}

TEST_F(ControlTest, ThumbDragSetsTheValueWhereItIsReleased) {
  UInt32 start = TickCount();
  // Thumb at value 0 spans 25..41; dragging it 64 pixels down the 114-pixel
  // span gives 64 * 100 / 114, rounded.
  HeadlessMouseDown(Global(208, 30));
  HeadlessSchedule(start + 3, {HeadlessInput::kMove, Global(208, 60), 0, 0, 0});
  // The release is itself 34 pixels past the last move, so the result depends on the release
  // point: 94 - 30 = 64 pixels, about 56.
  HeadlessSchedule(start + 6, {HeadlessInput::kMouseUp, Global(208, 94), 0, 0, 0});
  FlushEvents(everyEvent, 0);
  EXPECT_EQ(TrackControl(scroll, Point{30, 208}, nullptr), inThumb);
  EXPECT_EQ(GetControlValue(scroll), 56);
}

TEST_F(ControlTest, AButtonLeftHeldWithNothingToComeIsLetGo) {
  HeadlessMouseDown(Global(50, 20));
  FlushEvents(mDownMask, 0);
  // No release is scheduled, so the host lets the button go itself and counts that as one
  // unanswered wait. The pointer never left the button, so it is still a hit.
  EXPECT_EQ(TrackControl(button, Point{20, 50}, nullptr), inButton);
  EXPECT_FALSE(Button());
  EXPECT_EQ(HeadlessUnansweredCount(), 1);
}

TEST_F(ControlTest, ButtonReleasedOutsideIsNoHit) {
  HeadlessMouseDown(Global(50, 20));
  HeadlessMouseUp(Global(50, 80));
  // Only the press is flushed. The release is already queued here, and flushing everything would
  // discard it before tracking could see it.
  FlushEvents(mDownMask, 0);
  EXPECT_EQ(TrackControl(button, Point{20, 50}, nullptr), kControlNoPart);
  HeadlessMouseDown(Global(50, 20));
  HeadlessMouseUp(Global(52, 22));
  FlushEvents(mDownMask, 0);
  EXPECT_EQ(TrackControl(button, Point{20, 50}, nullptr), inButton);
}

TEST_F(ControlTest, DrawingShowsStateInPixels) {
  // The check box's cross, the pressed button's inversion and the grey of
  // an inactive title.
  auto px = [&](short h, short v) { return w->pixels[v * w->rowPixels + h]; };
  EXPECT_EQ(px(28, 48), 0xFFFFFFu);  // inside the empty box
  SetControlValue(check, 1);
  EXPECT_EQ(px(28, 48), 0u);         // on the cross
  UInt32 before = px(25, 20);
  HiliteControl(button, inButton);
  EXPECT_NE(px(25, 20), before);
  HiliteControl(button, 0);
  EXPECT_EQ(px(25, 20), before);
  HiliteControl(check, kControlInactivePart);
  bool grey = false;
  // Starts at 40 to pass over the box itself. One grey pixel anywhere in the title is enough, so
  // the test does not depend on the shapes of the letters.
  for (short h = 40; h < 150; h++)
    for (short v = 40; v < 56; v++) grey |= px(h, v) == 0x808080u;
  EXPECT_TRUE(grey);
}

TEST_F(ControlTest, ResourceControlsAndDisposal) {
  ASSERT_NE(OpenUiTestResources(), kResFileNotOpened);
  ControlHandle c = GetNewControl(300, w);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetControlMaximum(c), 50);
  EXPECT_EQ(GetControlValue(c), 5);
  MoveControl(c, 250, 20);
  Rect r;
  GetControlBounds(c, &r);
  EXPECT_EQ(r.left, 250);
  // The move keeps the height of 160, so a top of 20 gives a bottom of 180. Resizing to 100 high
  // below keeps the top and gives 120.
  EXPECT_EQ(r.bottom, 180);
  SizeControl(c, 16, 100);
  GetControlBounds(c, &r);
  EXPECT_EQ(r.bottom, 120);
  ControlHandle hit = nullptr;
  EXPECT_EQ(FindControl(Point{25, 258}, w, &hit), inUpButton);
  EXPECT_EQ(hit, c);
  DisposeControl(c);
  EXPECT_EQ(FindControl(Point{25, 258}, w, &hit), kControlNoPart);
  EXPECT_EQ(GetNewControl(9999, w), nullptr);
}

}  // namespace
