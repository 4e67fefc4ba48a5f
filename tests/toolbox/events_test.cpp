// Event Manager on the headless host: queue order and masks, modifiers,
// EventAvail, the test clock, mouse polling and mouse-moved regions.
#include "Events.h"
#include "HeadlessTest.h"
#include "OSUtils.h"
#include "Windows.h"
#include "toolbox/host/host.h"
#include "PortingKit.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class Events : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

std::vector<UInt16> DrainKinds(EventMask mask) {
  std::vector<UInt16> kinds;
  EventRecord e;
  while (GetNextEvent(mask, &e)) kinds.push_back(e.what);
  return kinds;
}

}  // namespace

TEST_F(Events, QueueIsFifoWithinTheMask) {
  HeadlessMouseDown({10, 20});
  HeadlessKeyDown('a', 0x00);
  HeadlessMouseUp({10, 20});
  HeadlessKeyDown('b', 0x0B);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(keyDownMask, &e));
  EXPECT_EQ(e.message & charCodeMask, UInt32('a'));
  EXPECT_EQ(DrainKinds(everyEvent), (std::vector<UInt16>{mouseDown, mouseUp, keyDown}));
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, nullEvent);
}

TEST_F(Events, EventAvailLeavesTheEvent) {
  HeadlessKeyDown('x', 0x07);
  EventRecord a, b;
  ASSERT_TRUE(EventAvail(everyEvent, &a));
  ASSERT_TRUE(EventAvail(keyDownMask, &b));
  EXPECT_EQ(a.message, b.message);
  ASSERT_TRUE(GetNextEvent(everyEvent, &b));
  EXPECT_EQ(b.message & keyCodeMask, 0x0700u);
  EXPECT_FALSE(EventAvail(everyEvent, &a));
}

TEST_F(Events, KeyMessageAndModifiers) {
  HeadlessKeyDown('Q', 0x0C, cmdKey | shiftKey);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.message & charCodeMask, UInt32('Q'));
  EXPECT_EQ((e.message & keyCodeMask) >> 8, 0x0Cu);
  EXPECT_EQ(e.modifiers & (cmdKey | shiftKey | optionKey | controlKey), cmdKey | shiftKey);
  // btnState is set while the button is up.
  EXPECT_TRUE(e.modifiers & btnState);
  HeadlessMouseDown({5, 5}, optionKey);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_FALSE(e.modifiers & btnState);
  EXPECT_TRUE(e.modifiers & optionKey);
  // A null event reports the keys held now.
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(e.what, nullEvent);
  EXPECT_EQ(e.modifiers & (optionKey | btnState), optionKey);
}

TEST_F(Events, KeyUpIsOffUntilEnabled) {
  HeadlessKeyDown('a', 0);
  HeadlessKeyUp('a', 0);
  EXPECT_EQ(DrainKinds(everyEvent), (std::vector<UInt16>{keyDown}));
  EXPECT_EQ(PostEvent(keyUp, 'a'), evtNotEnb);
  SetEventMask(everyEvent);
  HeadlessKeyUp('a', 0);
  EXPECT_EQ(DrainKinds(everyEvent), (std::vector<UInt16>{keyUp}));
}

TEST_F(Events, FlushEventsStopsAtTheStopMask) {
  HeadlessKeyDown('1', 0x12);
  HeadlessMouseDown({1, 1});
  HeadlessKeyDown('2', 0x13);
  HeadlessMouseUp({1, 1});
  HeadlessKeyDown('3', 0x14);
  FlushEvents(keyDownMask, mUpMask);  // removes '1' and '2', not '3' behind the mouse-up
  EXPECT_EQ(DrainKinds(everyEvent), (std::vector<UInt16>{mouseDown, mouseUp, keyDown}));
  HeadlessKeyDown('4', 0x15);
  HeadlessMouseDown({1, 1});
  FlushEvents(everyEvent, 0);
  EXPECT_TRUE(DrainKinds(everyEvent).empty());
}

TEST_F(Events, PostEventAndHighLevelMask) {
  HeadlessSetTicks(500);
  ASSERT_EQ(PostEvent(kHighLevelEvent, FOUR_CHAR("aevt")), noErr);
  ASSERT_EQ(PostEvent(keyDown, 'k'), noErr);
  EventRecord e;
  // High-level events come from WaitNextEvent only.
  EXPECT_FALSE(GetNextEvent(highLevelEventMask, &e));
  ASSERT_TRUE(WaitNextEvent(highLevelEventMask, &e, 0, nullptr));
  EXPECT_EQ(e.what, kHighLevelEvent);
  EXPECT_EQ(e.message, FOUR_CHAR("aevt"));
  EXPECT_EQ(e.when, 500u);
  EXPECT_FALSE(WaitNextEvent(highLevelEventMask, &e, 0, nullptr));
}

TEST_F(Events, FullQueueDropsTheOldest) {
  for (int i = 0; i < 300; i++) PostEvent(keyDown, UInt32(i & 0xFF));
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  int first = int(e.message);
  int n = 1, last = first;
  while (GetNextEvent(everyEvent, &e)) {
    EXPECT_EQ(int(e.message), (last + 1) & 0xFF);
    last = int(e.message);
    n++;
  }
  EXPECT_EQ(last, 299 & 0xFF);
  EXPECT_GE(n, 20);
  EXPECT_LT(n, 300);
}

TEST_F(Events, TickCountFollowsTheTestClock) {
  HeadlessSetTicks(1000);
  EXPECT_EQ(TickCount(), 1000u);
  EXPECT_EQ(TickCount(), 1000u);  // reading the clock takes no time
  HeadlessAdvanceTicks(60);
  EXPECT_EQ(TickCount(), 1060u);
  unsigned long final = 0;
  Delay(30, &final);
  EXPECT_EQ(final, 1090u);
  EXPECT_EQ(TickCount(), 1090u);
  Delay(0, &final);
  EXPECT_EQ(final, 1090u);
}

TEST_F(Events, WaitNextEventSleepsOnlyWhenIdle) {
  HeadlessSetTicks(100);
  EventRecord e;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 10, nullptr));
  EXPECT_EQ(e.what, nullEvent);
  EXPECT_EQ(TickCount(), 110u);
  // Input during the sleep ends it early.
  HeadlessSchedule(114, {HeadlessInput::kKeyDown, {0, 0}, 0, 'k', 0x28});
  ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 60, nullptr));
  EXPECT_EQ(e.what, keyDown);
  EXPECT_EQ(e.when, 114u);
  EXPECT_EQ(TickCount(), 114u);
  // A waiting event is returned at once.
  HeadlessKeyDown('z', 0x06);
  ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 600, nullptr));
  EXPECT_LT(TickCount(), 120u);
}

TEST_F(Events, MouseMovedOutsideTheRegion) {
  RgnHandle rgn = NewRgn();
  SetRectRgn(rgn, 0, 0, 50, 50);
  HeadlessMoveMouse({10, 10});
  EventRecord e;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, rgn));
  HeadlessMoveMouse({80, 10});
  ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0, rgn));
  EXPECT_EQ(e.what, osEvt);
  EXPECT_EQ((e.message & osEvtMessageMask) >> 24, UInt32(mouseMovedMessage));
  // Not without osMask.
  EXPECT_FALSE(WaitNextEvent(everyEvent & ~osMask, &e, 0, rgn));
  DisposeRgn(rgn);
}

TEST_F(Events, ButtonStillDownWaitMouseUpFollowTheScript) {
  HeadlessSetTicks(0);
  HeadlessMouseDown({30, 40});
  // The press is still queued: StillDown says the tracked press is over.
  EXPECT_TRUE(Button());
  EXPECT_FALSE(StillDown());
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  EXPECT_TRUE(StillDown());
  HeadlessSchedule(20, {HeadlessInput::kMouseUp, {35, 45}, 0, 0, 0});
  int polls = 0;
  while (WaitMouseUp()) polls++;
  EXPECT_GE(TickCount(), 20u);
  EXPECT_GT(polls, 0);
  EXPECT_FALSE(Button());
  // WaitMouseUp took the mouse-up event out of the queue.
  EXPECT_FALSE(EventAvail(mUpMask, &e));
}

TEST_F(Events, GetMouseIsLocalToTheCurrentPort) {
  Rect bounds = {50, 100, 150, 300};
  WindowPtr w = NewCWindow(nullptr, &bounds, PSTR("W"), true, documentProc, WindowPtr(-1), true, 0);
  SetPort(w);
  HeadlessMoveMouse(Point{70, 110});  // v, h
  Point p;
  GetMouse(&p);
  EXPECT_EQ(p.h, 10);
  EXPECT_EQ(p.v, 20);
  SetOrigin(5, 5);
  GetMouse(&p);
  EXPECT_EQ(p.h, 15);
  EXPECT_EQ(p.v, 25);
}

TEST_F(Events, GetKeysReportsHeldKeysByMacKeyCode) {
  HeadlessKeyDown('9', 25);
  HeadlessKeyDown('1', 18);
  KeyMap keys;
  GetKeys(keys);
  const UInt8 *bytes = reinterpret_cast<const UInt8 *>(keys);
  EXPECT_TRUE(bytes[25 >> 3] & (1 << (25 & 7)));
  EXPECT_TRUE(bytes[18 >> 3] & (1 << (18 & 7)));
  EXPECT_FALSE(bytes[29 >> 3] & (1 << (29 & 7)));
  HeadlessKeyUp('9', 25);
  GetKeys(keys);
  EXPECT_FALSE(bytes[25 >> 3] & (1 << (25 & 7)));
}

// Foreign windows' callbacks run inside every call that polls or waits.
static int pumpCalls = 0;
TEST_F(Events, PollingCallsRunThePump) {
  pumpCalls = 0;
  HeadlessSetPumpHook([] { pumpCalls++; });
  EventRecord e;
  Point p;
  KeyMap keys;
  GetNextEvent(everyEvent, &e);
  EventAvail(everyEvent, &e);
  WaitNextEvent(everyEvent, &e, 5, nullptr);
  Button();
  StillDown();
  WaitMouseUp();
  GetMouse(&p);
  GetKeys(keys);
  EXPECT_EQ(pumpCalls, 8);
  TickCount();  // reading the clock is no poll
  EXPECT_EQ(pumpCalls, 8);
  Delay(10, nullptr);
  EXPECT_GE(pumpCalls, 9);
  HeadlessSetPumpHook(nullptr);
}

TEST_F(Events, HostEventsOfEachKind) {
  EventRecord e = {};
  e.what = activateEvt;  // activation follows the Toolbox's own window order
  tbhost::PostHostEvent(e, nullptr);
  e.what = osEvt;
  e.message = (unsigned long)suspendResumeMessage << 24 | resumeFlag;
  tbhost::PostHostEvent(e, nullptr);
  e.what = autoKey;
  e.message = 'a';
  tbhost::PostHostEvent(e, nullptr);
  EXPECT_EQ(DrainKinds(everyEvent), (std::vector<UInt16>{osEvt, autoKey}));
}

TEST_F(Events, BeepGoesToTheHost) {
  SysBeep(30);
  SysBeep(30);
  EXPECT_EQ(HeadlessBeepCount(), 2);
  EXPECT_EQ(GetDoubleClickInterval(), 30u);
}

// A press, its moves and its release that come together (a flick, a loaded
// machine, a far display) are followed as a slow drag is: a tracking loop
// sees the press's place first, then each move in order and the release's
// place last; a click (no move) is over at once, as it always was.
TEST_F(Events, TrackingLoopsFollowQueuedMovesToTheRelease) {
  struct Case {
    const char *name;
    bool waitMouseUp;           // the loop polls WaitMouseUp, else StillDown
    std::vector<Point> moves;   // after the press at (v 10, h 10)
    Point release;
    std::vector<Point> seen;    // GetMouse in the loop, in order
    UInt32 late;                // ticks between the input and the loop
  } cases[] = {
      {"a drag's release where its last move ended", false, {{10, 30}, {10, 50}}, {10, 50}, {{10, 30}, {10, 50}}, 0},
      {"a release past the last move", false, {{10, 30}}, {12, 60}, {{10, 30}, {12, 60}}, 0},
      {"the same followed by WaitMouseUp", true, {{10, 30}, {20, 50}}, {20, 50}, {{10, 30}, {20, 50}}, 0},
      {"a click", false, {}, {10, 10}, {}, 0},
      {"a click followed by WaitMouseUp", true, {}, {10, 10}, {}, 0},
      // A loop far behind the pointer passes over the moves it has missed,
      // never the last place before the release.
      {"a loop a second late", false, {{10, 30}, {10, 50}, {10, 70}}, {10, 70}, {{10, 70}}, 60},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessReset();
    HeadlessMoveMouse({10, 10});
    HeadlessMouseDown({10, 10});
    for (Point p : c.moves) HeadlessMoveMouse(p);
    HeadlessMouseUp(c.release);
    HeadlessAdvanceTicks(c.late);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    ASSERT_EQ(e.what, mouseDown);
    Point p;
    GetMouse(&p);
    EXPECT_EQ(p.h, 10);
    EXPECT_EQ(p.v, 10);
    std::vector<Point> seen;
    while (c.waitMouseUp ? WaitMouseUp() : StillDown()) {
      GetMouse(&p);
      seen.push_back(p);
      ASSERT_LT(seen.size(), 10u);
    }
    ASSERT_EQ(seen.size(), c.seen.size());
    for (size_t i = 0; i < seen.size(); i++) {
      EXPECT_EQ(seen[i].h, c.seen[i].h) << "place " << i;
      EXPECT_EQ(seen[i].v, c.seen[i].v) << "place " << i;
    }
    // After the loop the pointer is where the button went up.
    GetMouse(&p);
    EXPECT_EQ(p.h, c.release.h);
    EXPECT_EQ(p.v, c.release.v);
    EXPECT_EQ(EventAvail(mUpMask, &e), !c.waitMouseUp) << "WaitMouseUp takes the release, StillDown leaves it";
    // Once the program takes its next event the pointer is asked again.
    HeadlessMoveMouse({40, 40});
    GetNextEvent(everyEvent, &e);
    GetMouse(&p);
    EXPECT_EQ(p.h, 40);
    EXPECT_EQ(p.v, 40);
  }
}
