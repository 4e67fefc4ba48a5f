// Window Manager on the headless host: FindWindow parts per window kind,
// ordering, activate and update events, tracking calls and frame requests.
#include "Windows.h"
#include "HeadlessTest.h"
#include "PortingKit.h"
#include "QDOffscreen.h"
#include "toolbox/host/host.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

// Content (100,100)-(300,200): left 100, top 100, right 300, bottom 200.
const Rect kBounds = {100, 100, 200, 300};

WindowPtr Make(const Rect &r, short procID, bool goAway = true, bool visible = true, const char *title = "W") {
  return NewCWindow(nullptr, &r, PSTR(title), visible, procID, WindowPtr(-1), goAway, 0);
}

struct Fetched {
  UInt16 what;
  WindowPtr window;
  bool active;
  bool operator==(const Fetched &o) const { return what == o.what && window == o.window && active == o.active; }
};

// Fetches events until none is left, answering each update as a program does.
std::vector<Fetched> Drain() {
  std::vector<Fetched> out;
  EventRecord e;
  for (int guard = 0; guard < 50 && GetNextEvent(everyEvent, &e); guard++) {
    WindowPtr w = reinterpret_cast<WindowPtr>(e.message);
    out.push_back({e.what, w, e.what == activateEvt && (e.modifiers & activeFlag)});
    if (e.what == updateEvt) {
      BeginUpdate(w);
      EndUpdate(w);
    }
  }
  return out;
}

Point Pt(short h, short v) { return Point{v, h}; }

// A shown document window with its first events handled, as the current port.
WindowPtr Ready(const Rect &r) {
  WindowPtr w = Make(r, documentProc);
  Drain();
  SetPort(w);
  return w;
}

}  // namespace

TEST_F(Windows, FindWindowPartsPerKind) {
  struct Case {
    short procID;
    bool goAway;
    short h, v;
    short part;
  } cases[] = {
      {documentProc, true, 200, 150, inContent},
      {documentProc, true, 299, 199, inGrow},
      {documentProc, true, 285, 185, inGrow},
      {documentProc, true, 284, 185, inContent},
      {documentProc, true, 200, 90, inDrag},
      {documentProc, true, 114, 90, inGoAway},
      {documentProc, false, 114, 90, inDrag},
      {documentProc, true, 200, 300, inDesk},
      {documentProc, true, 200, 5, inMenuBar},
      {noGrowDocProc, true, 299, 199, inContent},
      {noGrowDocProc, true, 114, 90, inGoAway},
      {rDocProc, true, 299, 199, inContent},
      {rDocProc, true, 200, 85, inDrag},
      {zoomDocProc, true, 299, 199, inGrow},
      {movableDBoxProc, false, 200, 90, inDrag},
      {movableDBoxProc, false, 299, 199, inContent},
      {dBoxProc, true, 200, 90, inDesk},
      {dBoxProc, true, 299, 199, inContent},
      {plainDBox, false, 200, 150, inContent},
      {altDBoxProc, false, 200, 90, inDesk},
  };
  for (const Case &c : cases) {
    HeadlessReset();
    WindowPtr w = Make(kBounds, c.procID, c.goAway);
    WindowPtr found = nullptr;
    short part = FindWindow(Pt(c.h, c.v), &found);
    EXPECT_EQ(part, c.part) << "procID " << c.procID << " at " << c.h << "," << c.v;
    EXPECT_EQ(found, c.part == inDesk || c.part == inMenuBar ? nullptr : w) << "procID " << c.procID;
  }
}

// Close and grow boxes belong to the active window only.
TEST_F(Windows, InactiveWindowHasNoBoxes) {
  WindowPtr back = Make(kBounds, documentProc);
  Rect other = {400, 400, 500, 600};
  WindowPtr front = Make(other, documentProc);
  ASSERT_EQ(FrontWindow(), front);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Pt(299, 199), &found), inContent);
  EXPECT_EQ(found, back);
  EXPECT_EQ(FindWindow(Pt(114, 90), &found), inDrag);
  EXPECT_EQ(FindWindow(Pt(599, 499), &found), inGrow);
  EXPECT_EQ(found, front);
}

TEST_F(Windows, FrontWindowWinsWhereWindowsOverlap) {
  WindowPtr a = Make(kBounds, documentProc);
  Rect r = {150, 150, 250, 350};
  WindowPtr b = Make(r, documentProc);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Pt(200, 170), &found), inContent);
  EXPECT_EQ(found, b);
  // A click the host saw in the back window counts for that window.
  EventRecord e = {};
  e.what = mouseDown;
  e.where = Pt(200, 170);
  tbhost::PostHostEvent(e, a);
  EXPECT_EQ(FindWindow(Pt(200, 170), &found), inContent);
  EXPECT_EQ(found, a);
}

TEST_F(Windows, ActivateAndUpdateEventsInClassicOrder) {
  WindowPtr a = Make(kBounds, documentProc);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, a, true}, {updateEvt, a, false}}));
  Rect r = {300, 300, 400, 500};
  WindowPtr b = Make(r, documentProc);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, a, false}, {activateEvt, b, true}, {updateEvt, b, false}}));
  SelectWindow(a);
  EXPECT_EQ(FrontWindow(), a);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, b, false}, {activateEvt, a, true}}));
  SelectWindow(a);  // already in front: nothing
  EXPECT_TRUE(Drain().empty());
  SendBehind(a, nullptr);
  EXPECT_EQ(FrontWindow(), b);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, a, false}, {activateEvt, b, true}}));
  HideWindow(b);
  EXPECT_EQ(FrontWindow(), a);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, b, false}, {activateEvt, a, true}}));
  DisposeWindow(a);
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_TRUE(Drain().empty());  // nothing about a disposed window
}

TEST_F(Windows, InvisibleWindowsStayOutOfTheWay) {
  WindowPtr shown = Make(kBounds, documentProc);
  Drain();
  Rect r = {100, 100, 200, 300};
  WindowPtr hidden = NewCWindow(nullptr, &r, PSTR("H"), false, documentProc, WindowPtr(-1), true, 0);
  EXPECT_EQ(FrontWindow(), shown);
  EXPECT_EQ(GetWindowList(), hidden);  // first in the list, but not visible
  EXPECT_TRUE(Drain().empty());
  WindowPtr found = nullptr;
  FindWindow(Pt(150, 150), &found);
  EXPECT_EQ(found, shown);
  ShowWindow(hidden);
  EXPECT_EQ(FrontWindow(), hidden);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, shown, false}, {activateEvt, hidden, true}, {updateEvt, hidden, false}}));
}

TEST_F(Windows, ShowHideLeavesActivationAlone) {
  WindowPtr a = Make(kBounds, documentProc);
  Drain();
  ShowHide(a, false);
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_TRUE(Drain().empty());
  ShowHide(a, true);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{updateEvt, a, false}}));
}

TEST_F(Windows, WindowListOrderMatchesTheHost) {
  WindowPtr a = Make(kBounds, documentProc);
  WindowPtr b = Make(kBounds, documentProc);
  Rect r = kBounds;
  WindowPtr c = NewCWindow(nullptr, &r, PSTR("C"), true, documentProc, nullptr, true, 0);  // behind all
  EXPECT_EQ(GetWindowList(), b);
  EXPECT_EQ(GetNextWindow(b), a);
  EXPECT_EQ(GetNextWindow(a), c);
  HeadlessWindowState sa, sb, sc;
  ASSERT_TRUE(HeadlessGetWindow(a, &sa) && HeadlessGetWindow(b, &sb) && HeadlessGetWindow(c, &sc));
  EXPECT_LT(sb.stackIndex, sa.stackIndex);
  EXPECT_LT(sa.stackIndex, sc.stackIndex);
  SendBehind(b, a);
  EXPECT_EQ(GetWindowList(), a);
  EXPECT_EQ(GetNextWindow(a), b);
  ASSERT_TRUE(HeadlessGetWindow(a, &sa) && HeadlessGetWindow(b, &sb));
  EXPECT_LT(sa.stackIndex, sb.stackIndex);
  BringToFront(c);
  EXPECT_EQ(GetWindowList(), c);
}

// The host's window manager restacked the shown windows on its own: the
// list takes its order (a hidden window keeps its place), the new front
// window is activated, and the host is asked for no restack in return.
TEST_F(Windows, TheHostsOrderBecomesTheWindowList) {
  WindowPtr a = Make(kBounds, documentProc);
  WindowPtr hidden = Make(kBounds, documentProc, true, false);
  WindowPtr b = Make(kBounds, documentProc);
  WindowPtr c = Make(kBounds, documentProc);  // list: c b hidden a
  Drain();
  HeadlessWindowState before;
  ASSERT_TRUE(HeadlessGetWindow(c, &before));
  void *shown[] = {a, c, b};
  tbhost::PostWindowOrder(shown, 3);
  EXPECT_EQ(FrontWindow(), a);
  EXPECT_EQ(GetNextWindow(a), c);
  EXPECT_EQ(GetNextWindow(c), hidden);
  EXPECT_EQ(GetNextWindow(hidden), b);
  EXPECT_EQ(GetNextWindow(b), nullptr);
  const std::vector<Fetched> want = {{activateEvt, c, false}, {activateEvt, a, true}};
  EXPECT_EQ(Drain(), want);
  HeadlessWindowState after;
  ASSERT_TRUE(HeadlessGetWindow(c, &after));
  EXPECT_EQ(after.stackIndex, before.stackIndex) << "the host was asked to restack";
  // The same order again changes nothing.
  tbhost::PostWindowOrder(shown, 3);
  EXPECT_TRUE(Drain().empty());
}

// The user brought windows forward outside the Toolbox (a window manager
// raised them, or a click in a window that stands for one): they come in
// front in the order named, every other window keeps its order behind them
// (a hidden one too), the new front window is activated, and the host is
// asked for no restack in return.
TEST_F(Windows, WindowsTheHostRaisedComeInFrontOfTheOthers) {
  WindowPtr a = Make(kBounds, documentProc);
  WindowPtr hidden = Make(kBounds, documentProc, true, false);
  WindowPtr b = Make(kBounds, documentProc);
  WindowPtr c = Make(kBounds, documentProc);
  WindowPtr d = Make(kBounds, documentProc);  // list: d c b hidden a
  Drain();
  HeadlessWindowState before;
  ASSERT_TRUE(HeadlessGetWindow(d, &before));
  void *raised[] = {b, a};
  tbhost::PostWindowsRaised(raised, 2);
  const std::vector<WindowPtr> want = {b, a, d, c, hidden};
  std::vector<WindowPtr> list;
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) list.push_back(w);
  EXPECT_EQ(list, want);
  EXPECT_EQ(Drain(), (std::vector<Fetched>{{activateEvt, d, false}, {activateEvt, b, true}}));
  HeadlessWindowState after;
  ASSERT_TRUE(HeadlessGetWindow(d, &after));
  EXPECT_EQ(after.stackIndex, before.stackIndex) << "the host was asked to restack";
  // Those in front already, or hidden: nothing changes.
  tbhost::PostWindowsRaised(raised, 2);
  void *unseen[] = {hidden};
  tbhost::PostWindowsRaised(unseen, 1);
  EXPECT_EQ(FrontWindow(), b);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(Windows, UpdateRegionsAndEvents) {
  WindowPtr w = Ready(kBounds);
  Rect bad = {10, 10, 20, 30};
  InvalRect(&bad);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(updateMask, &e));
  EXPECT_EQ(reinterpret_cast<WindowPtr>(e.message), w);
  // Update events stay until the window is updated.
  ASSERT_TRUE(GetNextEvent(updateMask, &e));
  WindowPeek p = reinterpret_cast<WindowPeek>(w);
  Rect box = (*p->updateRgn)->rgnBBox;  // global
  EXPECT_EQ(box.left, 110);
  EXPECT_EQ(box.top, 110);
  EXPECT_EQ(box.right, 130);
  ValidRect(&bad);
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
  // Outside the content nothing is invalidated.
  Rect outside = {-50, -50, -10, -10};
  InvalRect(&outside);
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
}

TEST_F(Windows, UpdatesComeFrontToBack) {
  WindowPtr back = Make(kBounds, documentProc);
  WindowPtr front = Make(Rect{300, 300, 400, 400}, documentProc);
  Drain();
  for (WindowPtr w : {back, front}) {
    SetPort(w);
    Rect r = {0, 0, 5, 5};
    InvalRect(&r);
  }
  std::vector<Fetched> got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].window, front);
  EXPECT_EQ(got[1].window, back);
}

// Drawing between BeginUpdate and EndUpdate reaches only the update region,
// and what is drawn is presented to the host when events are polled.
TEST_F(Windows, BeginUpdateLimitsDrawingAndPixelsArePresented) {
  WindowPtr w = Ready(kBounds);
  Rect bad = {10, 10, 20, 20};
  InvalRect(&bad);
  BeginUpdate(w);
  PaintRect(&w->portRect);
  EndUpdate(w);
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(HeadlessPixel(w, 15, 15), 0x000000u);
  EXPECT_EQ(HeadlessPixel(w, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(HeadlessPixel(w, 25, 15), 0xFFFFFFu);
  // After EndUpdate the whole port can be drawn again.
  PaintRect(&w->portRect);
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(HeadlessPixel(w, 5, 5), 0x000000u);
}

// A wait that must take no input (the start-up's splash) still has the
// windows drawn: CheckUpdate names the window to update and QDFlushPortBuffer
// shows what was drawn, neither taking the click the user has made.
TEST_F(Windows, UpdatesAreFoundAndShownWithoutTakingInput) {
  WindowPtr w = Ready(kBounds);
  Rect bad = {10, 10, 20, 20};
  InvalRect(&bad);
  // A click queued, and one the host has yet to report.
  HeadlessMouseDown(Pt(150, 150));
  HeadlessMouseUp(Pt(150, 150));
  HeadlessSchedule(TickCount(), {HeadlessInput::kMouseDown, Pt(160, 150), 0, 0, 0});
  ASSERT_TRUE(HeadlessInputPending());
  EventRecord e;
  ASSERT_TRUE(CheckUpdate(&e));
  EXPECT_EQ(e.what, updateEvt);
  EXPECT_EQ(reinterpret_cast<WindowPtr>(e.message), w);
  BeginUpdate(w);
  PaintRect(&w->portRect);
  EndUpdate(w);
  EXPECT_FALSE(CheckUpdate(&e));
  EXPECT_EQ(HeadlessPixel(w, 15, 15), 0xFFFFFFu) << "shown before it was flushed";
  QDFlushPortBuffer(GetWindowPort(w), nullptr);
  EXPECT_EQ(HeadlessPixel(w, 15, 15), 0x000000u);
  EXPECT_EQ(HeadlessPixel(w, 5, 5), 0xFFFFFFu);
  EXPECT_TRUE(HeadlessInputPending()) << "the host's click was taken";
  ASSERT_TRUE(GetNextEvent(mDownMask, &e)) << "the queued click was lost";
  EXPECT_EQ(e.where.h, 150);
  ASSERT_TRUE(GetNextEvent(mDownMask, &e)) << "the host's click was lost";
  EXPECT_EQ(e.where.h, 160);
}

// With presenting off the window is still drawn into its port but nothing
// reaches the screen; on again (or after a reset), drawing is presented.
TEST_F(Windows, PresentingOffShowsNothingUntilOnAgain) {
  HeadlessSetPresenting(false);
  WindowPtr w = Ready(kBounds);
  PaintRect(&w->portRect);
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(HeadlessPixel(w, 5, 5), 0xFF000000u);
  HeadlessSetPresenting(true);
  PaintRect(&w->portRect);
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(HeadlessPixel(w, 5, 5), 0x000000u);
  // A reset presents again.
  HeadlessSetPresenting(false);
  HeadlessReset();
  WindowPtr fresh = Ready(kBounds);
  PaintRect(&fresh->portRect);
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(HeadlessPixel(fresh, 5, 5), 0x000000u);
}

// With window drawing off nothing is painted into a window's port (an
// offscreen world still is); on again, or after a reset, windows are painted.
TEST_F(Windows, DrawingWindowsOffPaintsOnlyOffscreenWorlds) {
  WindowPtr w = Ready(kBounds);
  GWorldPtr world = nullptr;
  Rect r = {0, 0, 10, 10};
  ASSERT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
  auto painted = [](GrafPtr port) {
    SetPort(port);
    Rect all = {0, 0, 10, 10};
    PaintRect(&all);
    return port->pixels[5 * port->rowPixels + 5] == 0x000000u;
  };
  HeadlessSetDrawingWindows(false);
  EXPECT_FALSE(painted(w));
  EXPECT_TRUE(painted(world));
  HeadlessSetDrawingWindows(true);
  EXPECT_TRUE(painted(w));
  HeadlessSetDrawingWindows(false);
  HeadlessReset();
  WindowPtr fresh = Ready(kBounds);
  EXPECT_TRUE(painted(fresh));
  DisposeGWorld(world);
}

// A window made while drawing is off has no buffer: painting, scrolling,
// copying from it, resizing it and presenting it do nothing and read
// nothing, and its pixels read white.
TEST_F(Windows, AWindowMadeWhileDrawingIsOffHasNoPixelsAndTakesEveryCall) {
  HeadlessSetDrawingWindows(false);
  WindowPtr w = Ready(kBounds);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pixels, nullptr);
  SetPort(w);
  Rect all = w->portRect;
  EXPECT_EQ(all.right - all.left, kBounds.right - kBounds.left);
  PaintRect(&all);
  RgnHandle update = NewRgn();
  ScrollRect(&all, 0, -12, update);
  DisposeRgn(update);
  RGBColor c;
  GetCPixel(5, 5, &c);
  EXPECT_EQ(c.red, 0xFFFF);
  GWorldPtr world = nullptr;
  Rect r = {0, 0, 10, 10};
  ASSERT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
  SetPort(world);
  PaintRect(&r);
  CopyBits(GetPortBitMapForCopyBits(w), GetPortBitMapForCopyBits(world), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(world->pixels[5 * world->rowPixels + 5], 0x000000u);
  SizeWindow(w, 300, 200, true);
  EXPECT_EQ(w->pixels, nullptr);
  EXPECT_EQ(w->portRect.right - w->portRect.left, 300);
  ShowWindow(w);
  SelectWindow(w);
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  DisposeGWorld(world);
}

TEST_F(Windows, MoveAndSizeReachTheHost) {
  WindowPtr w = Make(kBounds, documentProc, true, true, "Align");
  Drain();
  MoveWindow(w, 40, 60, false);
  HeadlessWindowState s;
  ASSERT_TRUE(HeadlessGetWindow(w, &s));
  EXPECT_EQ(s.content.left, 40);
  EXPECT_EQ(s.content.top, 60);
  EXPECT_STREQ(s.title, "Align");
  EXPECT_TRUE(s.visible);
  SetPort(w);
  Point p = {0, 0};
  LocalToGlobal(&p);
  EXPECT_EQ(p.h, 40);
  EXPECT_EQ(p.v, 60);
  SizeWindow(w, 250, 120, true);
  ASSERT_TRUE(HeadlessGetWindow(w, &s));
  EXPECT_EQ(s.content.right - s.content.left, 250);
  EXPECT_EQ(s.content.bottom - s.content.top, 120);
  EXPECT_EQ(w->portRect.right, 250);
  // Only the uncovered strips need an update.
  WindowPeek peek = reinterpret_cast<WindowPeek>(w);
  EXPECT_TRUE(PtInRgn(Pt(40 + 240, 60 + 10), peek->updateRgn));
  EXPECT_TRUE(PtInRgn(Pt(40 + 10, 60 + 110), peek->updateRgn));
  EXPECT_FALSE(PtInRgn(Pt(40 + 10, 60 + 10), peek->updateRgn));
  Rect content;
  GetWindowContentBounds(w, &content);
  EXPECT_EQ(content.right, 290);
}

TEST_F(Windows, TitlesRefConsAndKinds) {
  WindowPtr w = Make(kBounds, documentProc, true, true, "Control Panel");
  Str255 t;
  GetWTitle(w, t);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(t + 1), t[0]), "Control Panel");
  SetWTitle(w, PSTR("/tmp/a file.pdb"));
  HeadlessWindowState s;
  ASSERT_TRUE(HeadlessGetWindow(w, &s));
  EXPECT_STREQ(s.title, "/tmp/a file.pdb");
  SetWRefCon(w, 1234567);
  EXPECT_EQ(GetWRefCon(w), 1234567);
  EXPECT_EQ(GetWindowKind(w), userKind);
  SetWindowKind(w, dialogKind);
  EXPECT_EQ(GetWindowKind(w), dialogKind);
  EXPECT_TRUE(IsWindowVisible(w));
  HideWindow(w);
  ASSERT_TRUE(HeadlessGetWindow(w, &s));
  EXPECT_FALSE(s.visible);
}

TEST_F(Windows, DragWindowFollowsTheMouse) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  HeadlessSetTicks(0);
  HeadlessMouseDown(Pt(200, 90));
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  WindowPtr found = nullptr;
  ASSERT_EQ(FindWindow(e.where, &found), inDrag);
  HeadlessSchedule(5, {HeadlessInput::kMove, Pt(250, 130), 0, 0, 0});
  HeadlessSchedule(8, {HeadlessInput::kMouseUp, Pt(250, 130), 0, 0, 0});
  Rect limit = {24, 4, 1020, 1276};
  DragWindow(found, e.where, &limit);
  Rect c;
  GetWindowContentBounds(w, &c);
  EXPECT_EQ(c.left, 150);
  EXPECT_EQ(c.top, 140);
  // Released outside the limit: the window stays.
  HeadlessMouseDown(Pt(200, 120));
  GetNextEvent(mDownMask, &e);
  HeadlessSchedule(TickCount() + 3, {HeadlessInput::kMouseUp, Pt(200, 5), 0, 0, 0});
  DragWindow(w, e.where, &limit);
  GetWindowContentBounds(w, &c);
  EXPECT_EQ(c.top, 140);
}

TEST_F(Windows, GrowWindowClampsToTheLimits) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  HeadlessMouseDown(Pt(295, 195));
  EventRecord e;
  GetNextEvent(mDownMask, &e);
  HeadlessSchedule(TickCount() + 4, {HeadlessInput::kMouseUp, Pt(395, 145), 0, 0, 0});
  Rect limits = {180, 250, 9999, 9999};  // height 180.., width 250..
  long size = GrowWindow(w, e.where, &limits);
  EXPECT_EQ(size & 0xFFFF, 300);
  EXPECT_EQ(size >> 16, 180);
  // No change: 0.
  HeadlessMouseDown(Pt(295, 195));
  GetNextEvent(mDownMask, &e);
  HeadlessSchedule(TickCount() + 2, {HeadlessInput::kMouseUp, Pt(295, 195), 0, 0, 0});
  Rect any = {10, 10, 9999, 9999};
  EXPECT_EQ(GrowWindow(w, e.where, &any), 0);
}

TEST_F(Windows, TrackGoAwayNeedsTheReleaseInTheBox) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  for (bool inside : {true, false}) {
    HeadlessMouseDown(Pt(114, 90));
    EventRecord e;
    GetNextEvent(mDownMask, &e);
    HeadlessSchedule(TickCount() + 3, {HeadlessInput::kMouseUp, inside ? Pt(115, 91) : Pt(160, 91), 0, 0, 0});
    EXPECT_EQ(bool(TrackGoAway(w, e.where)), inside);
  }
}

// The window's content once the drag that the click at `where` starts is done.
Rect ContentAfterDrag(WindowPtr w, Point where) {
  Rect limit = {24, 4, 1020, 1276};
  DragWindow(w, where, &limit);
  Rect c;
  GetWindowContentBounds(w, &c);
  return c;
}

// Moves, resizes and closes done by the host's window manager reach the
// program as clicks on the frame parts, completed by the tracking calls.
TEST_F(Windows, FrameRequestsBecomeFrameClicks) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  EventRecord e;
  WindowPtr found = nullptr;

  tbhost::PostFrameRequest(w, tbhost::kFrameMoved, 400, 300);
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  ASSERT_EQ(FindWindow(e.where, &found), inDrag);
  ASSERT_EQ(found, w);
  Rect c = ContentAfterDrag(w, e.where);
  EXPECT_EQ(c.left, 400);
  EXPECT_EQ(c.top, 300);

  tbhost::PostFrameRequest(w, tbhost::kFrameResized, 259, 50);
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  ASSERT_EQ(FindWindow(e.where, &found), inGrow);
  Rect limits = {80, 250, 9999, 9999};
  long size = GrowWindow(w, e.where, &limits);
  EXPECT_EQ(size & 0xFFFF, 259);
  EXPECT_EQ(size >> 16, 80);

  tbhost::PostFrameRequest(w, tbhost::kFrameClose, 0, 0);
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  ASSERT_EQ(FindWindow(e.where, &found), inGoAway);
  EXPECT_TRUE(TrackGoAway(w, e.where));

  // A window without a close box ignores a close request.
  WindowPtr plain = Make(Rect{500, 500, 550, 600}, noGrowDocProc, false);
  Drain();
  tbhost::PostFrameRequest(plain, tbhost::kFrameClose, 0, 0);
  EXPECT_FALSE(GetNextEvent(mDownMask, &e));
}

// A window manager's drag reports each step; the steps that come while the
// program has not yet taken the first make one click, which leaves the
// window at the last place, and no click later tracks the mouse anew.
TEST_F(Windows, TheStepsOfAFrameDragMakeOneClickToTheLastPlace) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  for (short step = 1; step <= 3; step++) tbhost::PostFrameRequest(w, tbhost::kFrameMoved, short(100 + 10 * step), 200);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  WindowPtr found = nullptr;
  ASSERT_EQ(FindWindow(e.where, &found), inDrag);
  const Rect c = ContentAfterDrag(w, e.where);
  EXPECT_EQ(c.left, 130);
  EXPECT_EQ(c.top, 200);
  EXPECT_FALSE(GetNextEvent(mDownMask, &e)) << "a step made a click of its own";
}

// While the start-up's splash waits, the window manager's moves are taken
// without their clicks: each window goes where the manager has it, none
// comes forward, and the other requests' clicks (a close) still wait.
TEST_F(Windows, AWindowManagersMoveIsTakenWithoutItsClick) {
  WindowPtr back = Make(kBounds, documentProc);
  WindowPtr front = Make(Rect{300, 300, 400, 400}, documentProc);
  WindowPtr gone = Make(Rect{500, 500, 550, 600}, documentProc);
  Drain();
  tbhost::PostFrameRequest(gone, tbhost::kFrameMoved, 510, 510);
  tbhost::PostFrameRequest(front, tbhost::kFrameClose, 0, 0);
  tbhost::PostFrameRequest(back, tbhost::kFrameMoved, 120, 90);
  DisposeWindow(gone);
  WindowPtr moved = nullptr;
  ASSERT_TRUE(TakeWindowManagerMove(&moved));
  EXPECT_EQ(moved, back);
  Rect c;
  GetWindowContentBounds(back, &c);
  EXPECT_EQ(c.left, 120);
  EXPECT_EQ(c.top, 90);
  EXPECT_EQ(FrontWindow(), front) << "the window moved came forward";
  EXPECT_FALSE(TakeWindowManagerMove(&moved));
  EXPECT_EQ(moved, nullptr);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e)) << "the close's click went too";
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(e.where, &found), inGoAway);
  EXPECT_EQ(found, front);
  EXPECT_FALSE(GetNextEvent(mDownMask, &e)) << "a move left its click behind";
}

// A window manager's move still waiting goes, click and all, once the
// program moves the window itself (taken later, it would put the window
// back where the manager had it) or once its click is flushed unread (a
// later step of the manager's drag then makes a click of its own).
TEST_F(Windows, AWindowManagersMoveGoesWithALaterMoveOrWithItsClick) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  EventRecord e;
  WindowPtr moved = nullptr;
  Rect c;

  tbhost::PostFrameRequest(w, tbhost::kFrameMoved, 400, 300);
  MoveWindow(w, 50, 60, false);
  EXPECT_FALSE(TakeWindowManagerMove(&moved)) << "the older move still waits";
  EXPECT_FALSE(GetNextEvent(mDownMask, &e)) << "its click still waits";
  GetWindowContentBounds(w, &c);
  EXPECT_EQ(c.left, 50);
  EXPECT_EQ(c.top, 60);

  tbhost::PostFrameRequest(w, tbhost::kFrameMoved, 200, 200);
  FlushEvents(mDownMask, 0);
  EXPECT_FALSE(TakeWindowManagerMove(&moved)) << "a move whose click was flushed still waits";
  tbhost::PostFrameRequest(w, tbhost::kFrameMoved, 400, 300);
  FlushEvents(mDownMask, 0);
  tbhost::PostFrameRequest(w, tbhost::kFrameMoved, 410, 310);
  ASSERT_TRUE(GetNextEvent(mDownMask, &e)) << "the later step made no click";
  WindowPtr found = nullptr;
  ASSERT_EQ(FindWindow(e.where, &found), inDrag);
  c = ContentAfterDrag(w, e.where);
  EXPECT_EQ(c.left, 410);
  EXPECT_EQ(c.top, 310);
}

// A window manager acts on several windows before the program takes the
// first click (one taking over moves them all; a pager closes two while the
// start-up's splash waits): each click completes its own request, none
// tracks the mouse instead, and a window closed meanwhile leaves nothing
// for a new one.
TEST_F(Windows, FrameRequestsOfSeveralWindowsEachCompleteTheirOwnClick) {
  WindowPtr tools = Make(Rect{40, 20, 95, 690}, noGrowDocProc);
  WindowPtr panel = Make(Rect{40, 1075, 1000, 1275}, documentProc);
  WindowPtr log = Make(Rect{120, 10, 270, 504}, documentProc);
  WindowPtr gone = Make(Rect{300, 300, 400, 400}, documentProc);
  Drain();
  struct Request {
    WindowPtr window;
    tbhost::FrameRequest request;
    short h, v;
  } const requests[] = {
      {tools, tbhost::kFrameMoved, 20, 57},  {panel, tbhost::kFrameMoved, 1075, 57},
      {gone, tbhost::kFrameMoved, 310, 310}, {log, tbhost::kFrameResized, 480, 140},
      {panel, tbhost::kFrameClose, 0, 0},    {log, tbhost::kFrameClose, 0, 0},
      {log, tbhost::kFrameResized, 470, 130},  // a later step of the resize
      {log, tbhost::kFrameClose, 0, 0},        // closed again while the first waits
  };
  for (const Request &r : requests) tbhost::PostFrameRequest(r.window, r.request, r.h, r.v);
  DisposeWindow(gone);
  WindowPtr newcomer = Make(Rect{300, 300, 400, 400}, documentProc);
  // The pointer rests far from every frame part.
  HeadlessMoveMouse(Pt(900, 700));
  struct Seen {
    WindowPtr window;
    short part;
  };
  std::vector<Seen> seen;
  EventRecord e;
  while (GetNextEvent(mDownMask, &e)) {
    WindowPtr w = nullptr;
    const short part = FindWindow(e.where, &w);
    seen.push_back({w, part});
    if (part == inDrag) {
      Rect limit = {24, 4, 1020, 1276};
      DragWindow(w, e.where, &limit);
    } else if (part == inGrow) {
      Rect limits = {80, 80, 9999, 9999};
      const long size = GrowWindow(w, e.where, &limits);
      if (size) SizeWindow(w, short(size & 0xFFFF), short(size >> 16), true);
    } else if (part == inGoAway) {
      EXPECT_TRUE(TrackGoAway(w, e.where)) << "a close request's click was tracked as the user's";
    }
  }
  ASSERT_EQ(seen.size(), 5u) << "one click each: two moves, a resize, two closes (the gone window's is dropped)";
  const Seen expected[] = {{tools, inDrag}, {panel, inDrag}, {log, inGrow}, {panel, inGoAway}, {log, inGoAway}};
  for (size_t i = 0; i < 5; i++) {
    EXPECT_EQ(seen[i].window, expected[i].window) << "click " << i;
    EXPECT_EQ(seen[i].part, expected[i].part) << "click " << i;
  }
  const struct {
    WindowPtr window;
    Rect content;
  } places[] = {{tools, {57, 20, 112, 690}}, {panel, {57, 1075, 1017, 1275}}, {log, {120, 10, 250, 480}},
                {newcomer, {300, 300, 400, 400}}};
  for (const auto &p : places) {
    Rect c;
    GetWindowContentBounds(p.window, &c);
    EXPECT_TRUE(c.top == p.content.top && c.left == p.content.left && c.bottom == p.content.bottom &&
                c.right == p.content.right)
        << "(" << c.left << "," << c.top << ")-(" << c.right << "," << c.bottom << ")";
  }
}

// A place the host chose in place of the one asked for (a frame kept clear
// of the menu bar) is taken as it is: no click for the program, no move
// asked of the host again.
TEST_F(Windows, AHostPlacedWindowIsFollowedSilently) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  HeadlessWindowState before;
  ASSERT_TRUE(HeadlessGetWindow(w, &before));
  tbhost::PostFrameRequest(w, tbhost::kFramePlaced, 120, 90);
  EventRecord e;
  EXPECT_FALSE(GetNextEvent(everyEvent & ~(updateMask | activMask), &e));
  Rect c;
  GetWindowContentBounds(w, &c);
  EXPECT_EQ(c.left, 120);
  EXPECT_EQ(c.top, 90);
  EXPECT_EQ(c.right - c.left, kBounds.right - kBounds.left);
  HeadlessWindowState after;
  ASSERT_TRUE(HeadlessGetWindow(w, &after));
  EXPECT_EQ(after.content.top, before.content.top) << "the host was asked to move it again";
  // The headless host's frame is the classic one.
  Rect widths;
  ASSERT_EQ(GetWindowStructureWidths(w, &widths), noErr);
  EXPECT_EQ(widths.top, kTitleBarHeight);
  EXPECT_EQ(widths.left, 1);
}

TEST_F(Windows, ExposeRepresentsWithoutAnUpdateEvent) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  EventRecord e = {};
  e.what = updateEvt;
  tbhost::PostHostEvent(e, w);
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
  EXPECT_EQ(HeadlessPixel(w, 0, 0), 0xFFFFFFu);
}

TEST_F(Windows, DrawGrowIconMarksTheCorner) {
  WindowPtr w = Make(kBounds, documentProc);
  Drain();
  DrawGrowIcon(w);
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  int dark = 0;
  for (short v = 85; v < 100; v++)
    for (short h = 185; h < 200; h++) dark += HeadlessPixel(w, h, v) == 0;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(HeadlessPixel(w, 50, 50), 0xFFFFFFu);
}
