// The Toolbox on a real X display (Xvfb), driven with xdotool: windows show
// what QuickDraw draws offscreen, clicks and keys arrive as Mac events at the
// right local points, window-manager actions (sent by hand, and by twm on a
// private display) become frame clicks, and foreign Xt widgets (as the 3D
// view) run their callbacks inside the waiting calls.
#include "x11testutil.h"  // first: gtest before Xlib
#include "support/windowmanager.h"

#include "support/fixtures.h"
#include "support/userscript.h"

#include <Xm/DrawingA.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Events.h"
#include "Menus.h"
#include "PortingKit.h"
#include "PortingKitX.h"
#include "QDOffscreen.h"
#include "Quickdraw.h"
#include "QuickdrawResources.h"
#include "Windows.h"
#include "toolbox/host/host.h"

namespace {

const char *const kFallback[] = {"*menubarPlacement: document", "*menuManager.background: grey",
                                 "*foreground: black", nullptr};

// StartLatitude as the program makes it, once for the whole test program,
// with an X toolkit option before a file name on the command line.
int argc;
char **startArgv;
bool StartToolbox() {
  static int started = 0;
  if (!started) {
    static char name[] = "x11_gui_test", xrm[] = "-xrm", probe[] = "*celvaneProbe: 42", file[] = "1ubq.pdb";
    static char *argv[] = {name, xrm, probe, file, nullptr};
    argc = 4;
    static const LatitudeResourceFile files[] = {
        {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
        {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
    };
    static const LatitudeStartupRecord record = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", kFallback,
                                                 files, 2};
    startArgv = argv;
    started = StartLatitude(&argc, argv, &record) == 0 ? 1 : -1;
    if (started == 1) {
      InitGraf(&qd.thePort);
      InitFonts();
      FlushEvents(everyEvent, 0);
      InitWindows();
      InitCursor();
    }
  }
  return started == 1 && strcmp(tbhost::CurrentHost()->name, "x11") == 0;
}

Display *display() { return XtDisplay(GetApplicationShell()); }

void Xdotool(const std::string &args) { Xdotool(display(), args); }
void MoveMouse(int x, int y) { MoveMouse(display(), x, y); }

int updatesSeen;

// An update event is answered as the program does (the tests draw at once);
// whether e was one.
bool Answered(const EventRecord &e) {
  if (e.what != updateEvt) return false;
  WindowPtr w = reinterpret_cast<WindowPtr>(e.message);
  BeginUpdate(w);
  EndUpdate(w);
  updatesSeen++;
  return true;
}

// Takes the next event of the kinds in mask, waiting up to sleep ticks;
// updates are answered, and taken only when mask asks for them.
bool Fetch(EventMask mask, EventRecord *e, UInt32 sleep) {
  if (!WaitNextEvent(mask | updateMask, e, sleep, nullptr)) return false;
  return !Answered(*e) || (mask & updateMask);
}

// The events of the kinds in mask the Toolbox has for the program once it
// has read what X reported up to a mark sent now, taken off its queue.
std::vector<EventRecord> CollectUpToMark(EventMask mask = everyEvent & ~updateMask) {
  ReadUpToMark();
  std::vector<EventRecord> got;
  EventRecord e;
  while (WaitNextEvent(mask | updateMask, &e, 0, nullptr))
    if (!Answered(e) || (mask & updateMask)) got.push_back(e);
  return got;
}

// Lets the Toolbox pump until the key-down of key has come (a minute at
// most), keeping the events of the kinds in mask that came before it.
std::vector<EventRecord> CollectUntilKey(EventMask mask, char key) {
  std::vector<EventRecord> got;
  const UInt32 end = TickCount() + 60 * 60;
  EventRecord e;
  while (SInt32(end - TickCount()) > 0)
    if (Fetch(mask, &e, 1)) {
      if (e.what == keyDown && char(e.message & charCodeMask) == key) break;
      got.push_back(e);
    }
  return got;
}

// Waits for an event of the kinds in mask (a minute at most).
bool Next(EventMask mask, EventRecord *e) {
  UInt32 end = TickCount() + 60 * 60;
  while (SInt32(end - TickCount()) > 0)
    if (Fetch(mask, e, 2)) return true;
  return false;
}

bool Viewable(Window w) { return Viewable(display(), w); }

Window ShellOf(WindowPtr w) { return XtWindow(XtParent(GetMacWindowWidget(w))); }

// Waits until X shows the window and the Toolbox has read what X reported
// up to then (its exposure, its place); the update events pending are
// answered, and no other event is taken.
void AwaitShown(WindowPtr w) {
  EXPECT_TRUE(PumpUntil([&] { return Viewable(ShellOf(w)); })) << "the window never showed";
  ReadUpToMark();
  EventRecord e;
  while (WaitNextEvent(updateMask, &e, 0, nullptr)) Answered(e);
}

unsigned char *P(const char *s, unsigned char *buf) {
  size_t n = strlen(s);
  buf[0] = UInt8(n);
  memcpy(buf + 1, s, n);
  return buf;
}

WindowPtr NewTestWindow(short left, short top, short width, short height, const char *title,
                        short procID = documentProc) {
  Rect r = {top, left, short(top + height), short(left + width)};
  unsigned char t[256];
  return NewCWindow(nullptr, &r, P(title, t), true, procID, WindowPtr(-1), true, 0);
}

// One drawing of each kind QuickDraw does: fills, frames, lines, colour, text
// with Mac Roman characters.
void DrawScene(int variant) {
  Rect all = {0, 0, 400, 400};
  EraseRect(&all);
  RGBColor blue = {0x1000, 0x3000, 0xE000}, orange = {0xFFFF, 0x8000, 0x0000};
  RGBForeColor(variant ? &orange : &blue);
  Rect box = {10, 10, 60, 90};
  PaintRect(&box);
  ForeColor(blackColor);
  Rect oval = {20, 100, 90, 190};
  FrameOval(&oval);
  PenSize(2, 2);
  MoveTo(5, 100);
  LineTo(180, 130);
  PenSize(1, 1);
  TextFont(geneva);
  TextSize(10);
  MoveTo(12, 120);
  unsigned char s[256];
  DrawString(P(variant ? "Second \x81ngstr\x9am 12\xA1" : "First window \xC3x", s));
  TextFont(monaco);
  TextSize(9);
  MoveTo(12, 140);
  DrawString(P("Monaco 9: 0123456789", s));
}

// What X shows of a window's content, 0x00RRGGBB (the test screen is 24-bit).
std::vector<UInt32> Screenshot(WindowPtr w, int width, int height) {
  std::vector<UInt32> out;
  Widget area = GetMacWindowWidget(w);
  if (!area) return out;
  XSync(display(), False);
  XImage *img = XGetImage(display(), XtWindow(area), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!img) return out;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) out.push_back(UInt32(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

std::vector<UInt32> PortPixels(GrafPtr port, int width, int height) {
  std::vector<UInt32> out;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) out.push_back(port->pixels[size_t(y) * port->rowPixels + x] & 0xFFFFFF);
  return out;
}

int Differences(const std::vector<UInt32> &a, const std::vector<UInt32> &b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
  return n;
}

class X11Toolbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartToolbox()) << "the Toolbox did not choose the X11 host";
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    for (WindowPtr w : windows) DisposeWindow(w);
    windows.clear();
    CollectUpToMark();
    FlushEvents(everyEvent, 0);
  }
  WindowPtr Open(short left, short top, short width, short height, const char *title, short procID = documentProc) {
    WindowPtr w = NewTestWindow(left, top, width, height, title, procID);
    windows.push_back(w);
    return w;
  }
  std::vector<WindowPtr> windows;
};

// The X toolkit takes its options out of the command line, leaving the
// program's own arguments, and the start-up record's fallback resources apply.
// The X host opens once per process: this start-up must be its first.
TEST_F(X11Toolbox, StartUpHandsXtItsOptionsAndFallbackResources) {
  if (!getenv("CELVANE_X11_START")) {
    EXPECT_EQ(RunOnOwnDisplay("CELVANE_X11_START", "X11Toolbox.StartUpHandsXtItsOptionsAndFallbackResources", nullptr),
              0);
    return;
  }
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(startArgv[1], "1ubq.pdb");
  XrmDatabase db = XrmGetDatabase(display());
  ASSERT_NE(db, nullptr);
  struct Row { const char *name, *cls, *want; } rows[] = {
      {"x11_gui_test.celvaneProbe", "Latitude.CelvaneProbe", "42"},
      {"x11_gui_test.foreground", "Latitude.Foreground", "black"},
      {"x11_gui_test.menuManager.background", "Latitude.MenuManager.Background", "grey"},
      {"x11_gui_test.menubarPlacement", "Latitude.MenubarPlacement", "document"},
  };
  for (const Row &r : rows) {
    char *type = nullptr;
    XrmValue v = {0, nullptr};
    ASSERT_TRUE(XrmGetResource(db, r.name, r.cls, &type, &v)) << r.name;
    EXPECT_STREQ(v.addr, r.want) << r.name;
  }
}

TEST_F(X11Toolbox, TwoWindowsShowWhatQuickDrawDrawsOffscreen) {
  const short W = 200, H = 160;
  WindowPtr a = Open(40, 80, W, H, "First");
  WindowPtr b = Open(300, 80, W, H, "Second");
  AwaitShown(a);  // the first updates
  AwaitShown(b);
  for (int i = 0; i < 2; i++) {
    SetPort(i ? b : a);
    DrawScene(i);
  }
  CollectUpToMark();  // the pump presents what was drawn
  for (int i = 0; i < 2; i++) {
    // The same drawing into a GWorld, as the program draws offscreen.
    GWorldPtr world = nullptr;
    Rect bounds = {0, 0, H, W};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
    SetGWorld(world, nullptr);
    DrawScene(i);
    PixMapHandle pm = GetGWorldPixMap(world);
    LockPixels(pm);
    std::vector<UInt32> want;
    const char *base = GetPixBaseAddr(pm);
    long rowBytes = GetPixRowBytes(pm);
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) want.push_back(reinterpret_cast<const UInt32 *>(base + y * rowBytes)[x] & 0xFFFFFF);
    DisposeGWorld(world);
    std::vector<UInt32> shot = Screenshot(i ? b : a, W, H);
    EXPECT_EQ(Differences(shot, want), 0) << "window " << i;
    int ink = 0;
    for (UInt32 p : want) ink += p != 0xFFFFFF;
    EXPECT_GT(ink, 1000) << "the scene drew nothing";
  }
  // Covered by another X window and uncovered: the Toolbox shows the port
  // again by itself, and the program sees no update event.
  updatesSeen = 0;
  CoverAndUncover(display(), PumpOnce);
  CollectUpToMark();
  EXPECT_EQ(updatesSeen, 0);
  EXPECT_EQ(Differences(Screenshot(a, W, H), PortPixels(a, W, H)), 0);
  EXPECT_EQ(Differences(Screenshot(b, W, H), PortPixels(b, W, H)), 0);
}

TEST_F(X11Toolbox, ClicksArriveAtTheRightWindowAndLocalPoint) {
  WindowPtr a = Open(40, 300, 200, 150, "Left");
  WindowPtr b = Open(400, 320, 250, 180, "Right");
  AwaitShown(a);
  AwaitShown(b);
  struct Case { WindowPtr w; int x, y; short localH, localV; } cases[] = {
      {b, 400 + 17, 320 + 23, 17, 23},
      {a, 40 + 150, 300 + 99, 150, 99},
      {b, 400, 320, 0, 0},
  };
  for (const Case &c : cases) {
    MoveMouse(c.x, c.y);
    Xdotool("click 1");
    EventRecord e;
    ASSERT_TRUE(Next(mDownMask, &e));
    WindowPtr hit = nullptr;
    EXPECT_EQ(FindWindow(e.where, &hit), inContent);
    EXPECT_EQ(hit, c.w);
    EXPECT_EQ(e.modifiers & btnState, 0);
    SetPort(c.w);
    Point local = e.where;
    GlobalToLocal(&local);
    EXPECT_EQ(local.h, c.localH);
    EXPECT_EQ(local.v, c.localV);
    ASSERT_TRUE(Next(mUpMask, &e));
    EXPECT_EQ(e.modifiers & btnState, btnState);
  }
  // A shift-click carries shift.
  MoveMouse(450, 350);
  Xdotool("keydown Shift_L click 1 keyup Shift_L");
  EventRecord e;
  ASSERT_TRUE(Next(mDownMask, &e));
  EXPECT_EQ(e.modifiers & (shiftKey | cmdKey | controlKey | optionKey), shiftKey);
}

// A busy program reads the second click of a double click late: it is
// dated when the user made it, so the two still make a double click, and
// no click is dated after it was read.
TEST_F(X11Toolbox, AClickReadLateIsDatedWhenItWasMade) {
  AwaitShown(Open(40, 300, 200, 150, "Late"));
  MoveMouse(100, 350);
  XSync(display(), False);
  const pid_t clicks = fork();
  if (clicks == 0) {
    execlp("xdotool", "xdotool", "click", "--repeat", "2", "--delay", "150", "1", (char *)nullptr);
    _exit(127);
  }
  ASSERT_GT(clicks, 0);
  EventRecord first, second;
  ASSERT_TRUE(Next(mDownMask, &first));
  const UInt32 firstRead = TickCount();
  EXPECT_LE(SInt32(first.when - firstRead), 0) << "the first click is dated after it was read";
  // Busy until the second click has been made (xdotool has finished), and a
  // second longer: the second click waits unread meanwhile.
  int status = 0;
  ASSERT_EQ(waitpid(clicks, &status, 0), clicks);
  EXPECT_EQ(status, 0) << "xdotool failed";
  usleep(1000000);
  ASSERT_TRUE(Next(mDownMask, &second));
  const UInt32 secondRead = TickCount();
  EXPECT_LE(SInt32(second.when - secondRead), 0) << "the second click is dated after it was read";
  EXPECT_GE(SInt32(second.when - first.when), 0) << "the second click is dated before the first";
  EXPECT_GT(SInt32(secondRead - second.when), 30)
      << "the second click, read " << SInt32(secondRead - firstRead) << " ticks after the first, is dated "
      << SInt32(second.when - first.when) << " ticks after it: when the program read it, not when it was made";
}

TEST_F(X11Toolbox, KeysArriveWithCharacterKeyCodeAndModifiers) {
  AwaitShown(Open(100, 500, 200, 100, "Keys"));
  MoveMouse(150, 550);  // no window manager: the focus follows the pointer
  struct Case { const char *keys; UInt8 ch; UInt8 code; UInt16 mods; } cases[] = {
      {"a", 'a', 0x00, 0},
      {"shift+a", 'A', 0x00, shiftKey},
      {"alt+q", 'q', 0x0C, cmdKey},
      {"alt+shift+z", 'Z', 0x06, cmdKey | shiftKey},
      {"ctrl+b", 0x02, 0x0B, controlKey},
      {"super+x", 'x', 0x07, optionKey},
      {"shift+1", '!', 0x12, shiftKey},
      {"alt+period", '.', 0x2F, cmdKey},
      {"Return", 13, 0x24, 0},
      {"KP_Enter", 3, 0x4C, 0},
      {"Escape", 27, 0x35, 0},
      {"BackSpace", 8, 0x33, 0},
      {"Left", 28, 0x7B, 0},
      {"Down", 31, 0x7D, 0},
      {"9", '9', 0x19, 0},
  };
  const UInt16 kMods = cmdKey | shiftKey | optionKey | controlKey | alphaLock;
  for (const Case &c : cases) {
    Xdotool(std::string("key ") + c.keys);
    EventRecord e;
    ASSERT_TRUE(Next(keyDownMask, &e)) << c.keys;
    EXPECT_EQ(e.message & charCodeMask, c.ch) << c.keys;
    EXPECT_EQ((e.message & keyCodeMask) >> 8, c.code) << c.keys;
    EXPECT_EQ(e.modifiers & kMods, c.mods) << c.keys;
    EXPECT_EQ(e.modifiers & btnState, btnState) << c.keys;
  }
  // Key-up events come only when the program asks for them.
  FlushEvents(everyEvent, 0);
  SetEventMask(everyEvent);
  Xdotool("key w");
  EventRecord e;
  ASSERT_TRUE(Next(keyUpMask, &e));
  EXPECT_EQ(e.message & charCodeMask, 'w');
  SetEventMask(everyEvent & ~keyUpMask);
  // Held keys show in the key map as GetKeys callers test them.
  Xdotool("keydown Alt_L keydown 0");
  ReadUpToMark();
  KeyMap km;
  GetKeys(km);
  const UInt8 *bytes = reinterpret_cast<const UInt8 *>(km);
  EXPECT_TRUE(bytes[0x37 >> 3] & (1 << (0x37 & 7)));  // command
  EXPECT_TRUE(bytes[0x1D >> 3] & (1 << (0x1D & 7)));  // '0'
  Xdotool("keyup 0 keyup Alt_L");
  ReadUpToMark();
  GetKeys(km);
  EXPECT_EQ(km[0] | km[1] | km[2] | km[3], 0u);
}

// WaitNextEvent with the longest sleep waits until something happens.
TEST_F(X11Toolbox, LongestSleepWaitsForInput) {
  AwaitShown(Open(100, 500, 200, 100, "Sleep"));
  MoveMouse(160, 560);
  // The key once this process sleeps in the wait: asleep past the file
  // made right before it.
  const std::string coming = ScratchFolder("x11_gui") + "/coming-to-the-wait";
  unlink(coming.c_str());
  Later(AwaitFile(coming, "the test coming to the wait") + "; " + AwaitAsleep("the test waiting for an event") +
        "; xdotool key m");
  if (FILE *f = fopen(coming.c_str(), "w")) fclose(f);
  EventRecord e;
  bool got = false;
  for (int i = 0; i < 50 && !got; i++) got = WaitNextEvent(keyDownMask, &e, 0xFFFFFFFF, nullptr);
  EXPECT_TRUE(got);
  EXPECT_EQ(e.message & charCodeMask, 'm');
}

TEST_F(X11Toolbox, HeldKeysRepeatAsAutoKey) {
  AwaitShown(Open(100, 500, 200, 100, "Repeat"));
  MoveMouse(150, 550);
  Xdotool("keydown j sleep 1 keyup j");
  std::vector<EventRecord> got = CollectUpToMark(keyDownMask | autoKeyMask);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].what, keyDown);
  int repeats = 0;
  for (size_t i = 1; i < got.size(); i++) {
    EXPECT_EQ(got[i].what, autoKey);
    EXPECT_EQ(got[i].message & charCodeMask, 'j');
    repeats++;
  }
  EXPECT_GT(repeats, 0);
}

// What a window manager does with a Toolbox window reaches the program as the
// clicks it expects in the frame it does not draw.
TEST_F(X11Toolbox, WindowManagerActionsBecomeFrameClicks) {
  WindowPtr w = Open(600, 300, 220, 140, "Framed");
  AwaitShown(w);
  Widget area = GetMacWindowWidget(w);
  ASSERT_NE(area, nullptr);
  Window shell = XtWindow(XtParent(area));

  // Close: WM_DELETE_WINDOW.
  SendDeleteWindow(display(), shell);
  EventRecord e;
  ASSERT_TRUE(Next(mDownMask, &e));
  WindowPtr hit = nullptr;
  EXPECT_EQ(FindWindow(e.where, &hit), inGoAway);
  EXPECT_EQ(hit, w);
  EXPECT_TRUE(TrackGoAway(w, e.where));

  // Move: the frame is dragged to a new place.
  XMoveWindow(display(), shell, 640, 330);
  ASSERT_TRUE(Next(mDownMask, &e));
  EXPECT_EQ(FindWindow(e.where, &hit), inDrag);
  EXPECT_EQ(hit, w);
  Rect bounds = {0, 0, 1024, 1280};
  DragWindow(w, e.where, &bounds);
  Rect content;
  GetWindowContentBounds(w, &content);
  EXPECT_EQ(content.left, 640);
  EXPECT_EQ(content.top, 330);
  ReadUpToMark();
  EventRecord stray;
  EXPECT_FALSE(EventAvail(mDownMask, &stray)) << "the Toolbox's own move came back as a frame move";
  // A click after the move lands on the same local point.
  MoveMouse(650, 345);
  Xdotool("click 1");
  ASSERT_TRUE(Next(mDownMask, &e));
  EXPECT_EQ(FindWindow(e.where, &hit), inContent);
  SetPort(w);
  Point local = e.where;
  GlobalToLocal(&local);
  EXPECT_EQ(local.h, 10);
  EXPECT_EQ(local.v, 15);
}

// A resize by the window manager: the program takes it through GrowWindow
// (clamped to its limits) and SizeWindow, and the window shows the new port.
TEST_F(X11Toolbox, WindowManagerResizeGoesThroughGrowWindow) {
  WindowPtr w = Open(700, 500, 200, 120, "Grow");
  AwaitShown(w);
  Window shell = XtWindow(XtParent(GetMacWindowWidget(w)));
  struct Case { int asked[2]; short got[2]; } cases[] = {
      {{260, 150}, {260, 150}},
      {{900, 40}, {400, 80}},  // the program's limits: 80..400 wide and high
  };
  for (const Case &c : cases) {
    XResizeWindow(display(), shell, unsigned(c.asked[0]), unsigned(c.asked[1]));
    EventRecord e;
    ASSERT_TRUE(Next(mDownMask, &e));
    WindowPtr hit = nullptr;
    ASSERT_EQ(FindWindow(e.where, &hit), inGrow);
    EXPECT_EQ(hit, w);
    Rect limits = {80, 80, 400, 400};
    long size = GrowWindow(w, e.where, &limits);
    ASSERT_NE(size, 0);
    EXPECT_EQ(short(size & 0xFFFF), c.got[0]);
    EXPECT_EQ(short(size >> 16), c.got[1]);
    SizeWindow(w, short(size & 0xFFFF), short(size >> 16), true);
    ReadUpToMark();
    EventRecord stray;
    EXPECT_FALSE(EventAvail(mDownMask, &stray)) << "the Toolbox's own resize came back as a frame resize";
    XWindowAttributes attr;
    XGetWindowAttributes(display(), shell, &attr);
    EXPECT_EQ(attr.width, c.got[0]);
    EXPECT_EQ(attr.height, c.got[1]);
    SetPort(w);
    DrawScene(1);
    CollectUpToMark();
    EXPECT_EQ(Differences(Screenshot(w, c.got[0], c.got[1]), PortPixels(w, c.got[0], c.got[1])), 0);
  }
}

// The X input focus leaving and coming back to the program's windows is a
// suspend and a resume event.
TEST_F(X11Toolbox, FocusLeavingAndReturningSuspendsAndResumes) {
  WindowPtr w = Open(900, 80, 150, 100, "Focus");
  AwaitShown(w);
  Window shell = XtWindow(XtParent(GetMacWindowWidget(w)));
  XSetInputFocus(display(), shell, RevertToPointerRoot, CurrentTime);
  CollectUpToMark();
  FlushEvents(everyEvent, 0);
  Window other = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 1000, 700, 50, 50, 0, 0, 0);
  XMapWindow(display(), other);
  XSync(display(), False);
  XSetInputFocus(display(), other, RevertToPointerRoot, CurrentTime);
  EventRecord e;
  ASSERT_TRUE(Next(osMask, &e));
  EXPECT_EQ(e.message >> 24, UInt32(suspendResumeMessage));
  EXPECT_EQ(e.message & resumeFlag, 0u);
  XSetInputFocus(display(), shell, RevertToPointerRoot, CurrentTime);
  ASSERT_TRUE(Next(osMask, &e));
  EXPECT_EQ(e.message >> 24, UInt32(suspendResumeMessage));
  EXPECT_EQ(e.message & resumeFlag, UInt32(resumeFlag));
  XSetInputFocus(display(), PointerRoot, RevertToPointerRoot, CurrentTime);
  XDestroyWindow(display(), other);
}

// The program's windows are one program: the keyboard moving between a
// Toolbox window and the 3D view (a shell parented on it) is no suspend or
// resume; only its going to another program's window and coming back is.
TEST_F(X11Toolbox, KeyboardMovingToTheViewIsNoSuspendOnlyAnotherProgramIs) {
  WindowPtr w = Open(40, 700, 300, 80, "Tool");
  AwaitShown(w);
  const Window tool = XtWindow(XtParent(GetMacWindowWidget(w)));
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetMacWindowWidget(w), XtNx, 500, XtNy, 600,
                                      XtNwidth, 100, XtNheight, 80, NULL);
  Widget area =
      XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 100, XtNheight, 80, NULL);
  XtPopup(shell, XtGrabNone);
  Window other = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 1000, 700, 50, 50, 0, 0, 0);
  XMapWindow(display(), other);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XtWindow(area)) && Viewable(other); })) << "the windows never showed";
  ReadUpToMark();
  // The keyboard to `to`; then the suspends and resumes posted for what X
  // reported before a mark sent after it.
  auto moveTo = [&](Window to) {
    XSetInputFocus(display(), to, RevertToPointerRoot, CurrentTime);
    ReadUpToMark();
    std::vector<std::string> got;
    EventRecord e;
    while (GetNextEvent(osMask, &e))
      if (e.message >> 24 == UInt32(suspendResumeMessage)) got.push_back(e.message & resumeFlag ? "resume" : "suspend");
    return got;
  };
  moveTo(tool);
  using Names = std::vector<std::string>;
  const struct {
    const char *move;
    Window to;
    Names expected;
  } moves[] = {
      {"the tool window to the view", XtWindow(shell), {}},
      {"the view to another program", other, {"suspend"}},
      {"another program to the view", XtWindow(shell), {"resume"}},
      {"the view to the tool window", tool, {}},
      {"the tool window to the view's drawing area", XtWindow(area), {}},
      {"the view's drawing area to another program", other, {"suspend"}},
      {"another program to the tool window", tool, {"resume"}},
  };
  for (const auto &m : moves) EXPECT_EQ(moveTo(m.to), m.expected) << "the keyboard moving from " << m.move;
  XSetInputFocus(display(), PointerRoot, RevertToPointerRoot, CurrentTime);
  XDestroyWindow(display(), other);
  XtDestroyWidget(shell);
}

// Under a real reparenting window manager (twm, on a private Xvfb): the
// content goes where the Toolbox asks, a move the window manager makes moves
// the Toolbox window with it, and nothing drifts or echoes back.

// Where X shows the window's content now (root coordinates).
Point ShownAt(WindowPtr w) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display(), XtWindow(GetMacWindowWidget(w)), DefaultRootWindow(display()), 0, 0, &x, &y,
                        &child);
  return Point{short(y), short(x)};
}

// Answers the frame clicks the Toolbox has queued as the program does;
// returns how many there were.
int FollowFrameClicks() {
  int clicks = 0;
  EventRecord e;
  while (WaitNextEvent(mDownMask | updateMask, &e, 0, nullptr)) {
    WindowPtr hit = nullptr;
    if (Answered(e) || FindWindow(e.where, &hit) != inDrag || !hit) continue;
    Rect bounds = {0, 0, 2000, 2000};
    DragWindow(hit, e.where, &bounds);
    clicks++;
  }
  return clicks;
}

// Starts twm on the test's own display and waits until it manages the
// screen (two minutes at most: a loaded machine is slow to start it); its
// process, -1 when it could not be started.
pid_t StartTwm() {
  // twm grabs the server while it moves a window unless told not to.
  std::string rc = ScratchFolder("twm") + "/twmrc";
  FILE *f = fopen(rc.c_str(), "w");
  if (!f) return -1;
  fputs("NoGrabServer\nOpaqueMove\nButton1 = : title : f.move\n", f);
  fclose(f);
  pid_t wm = fork();
  if (wm == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);  // twm's font warnings
    execlp("twm", "twm", "-f", rc.c_str(), (char *)nullptr);
    _exit(127);
  }
  for (int i = 0; wm > 0 && i < 6000 && !WindowManagerRunning(display()); i++) usleep(20000);
  return wm;
}

TEST_F(X11Toolbox, UnderATitleBarWindowManager) {
  if (!getenv("CELVANE_X11_WM")) {
    EXPECT_EQ(RunOnOwnDisplay("CELVANE_X11_WM", "X11Toolbox.UnderATitleBarWindowManager", "-screen 0 1024x768x24"), 0);
    return;
  }
  const pid_t wm = StartTwm();
  ASSERT_GT(wm, 0) << "twm could not be started";
  ASSERT_TRUE(WindowManagerRunning(display())) << "twm did not start";

  WindowPtr w = Open(300, 200, 240, 150, "Managed");
  Rect c;
  Point shown;
  // Followed until the framed window shows where the content is, at most
  // two minutes; returns the frame clicks followed.
  auto followUntil = [&](int h, int v) {
    int clicks = 0;
    PumpUntil([&] {
      clicks += FollowFrameClicks();
      GetWindowContentBounds(w, &c);
      shown = ShownAt(w);
      return c.left == h && c.top == v && shown.h == h && shown.v == v;
    });
    return clicks;
  };
  followUntil(300, 200);
  EXPECT_EQ(shown.h, c.left);
  EXPECT_EQ(shown.v, c.top);
  EXPECT_EQ(c.left, 300) << "the window manager moved the content off the asked place";
  EXPECT_EQ(c.top, 200);

  // Another program asks for the window elsewhere: the window manager moves
  // its frame and tells us, as after a drag of the title bar.
  Window shell = XtWindow(XtParent(GetMacWindowWidget(w)));
  Xdotool("windowmove " + std::to_string(shell) + " 370 240");
  EXPECT_GE(followUntil(370, 240), 1);
  ReadUpToMark();
  EXPECT_EQ(FollowFrameClicks(), 0) << "moves echo back and forth";
  GetWindowContentBounds(w, &c);
  shown = ShownAt(w);
  EXPECT_EQ(shown.h, c.left);
  EXPECT_EQ(shown.v, c.top);
  EXPECT_EQ(c.left, 370);
  EXPECT_EQ(c.top, 240);

  // A click lands on the local point under the pointer.
  MoveMouse(c.left + 33, c.top + 44);
  Xdotool("click 1");
  EventRecord e;
  ASSERT_TRUE(Next(mDownMask, &e));
  WindowPtr hit = nullptr;
  EXPECT_EQ(FindWindow(e.where, &hit), inContent);
  EXPECT_EQ(hit, w);
  SetPort(w);
  GlobalToLocal(&e.where);
  EXPECT_EQ(e.where.h, 33);
  EXPECT_EQ(e.where.v, 44);

  // The program moves it: the content lands there, once.
  MoveWindow(w, 100, 120, false);
  EXPECT_EQ(followUntil(100, 120), 0);
  shown = ShownAt(w);
  EXPECT_EQ(shown.h, 100);
  EXPECT_EQ(shown.v, 120);
  kill(wm, SIGTERM);
  waitpid(wm, nullptr, 0);
}

// The windows shown on the root.
std::vector<Window> ShownOnRoot() {
  std::vector<Window> shown;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &n)) return shown;
  for (unsigned i = 0; i < n; i++)
    if (Viewable(children[i])) shown.push_back(children[i]);
  if (children) XFree(children);
  return shown;
}

Window Focus() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  return focus;
}

// Under twm, which gives the keyboard to the window whose frame the pointer
// enters and leaves it following the pointer (PointerRoot) once the pointer
// is off every frame: the keyboard following the pointer onto twm's own
// window (an icon; the empty frame of a window just closed is another) is
// no suspend, its going to another program's window is, and a click on the
// program's menu bar then is a resume, though twm gives no keyboard there
// and X reports no focus change.
TEST_F(X11Toolbox, KeyboardFollowingThePointerUnderTwm) {
  if (!getenv("CELVANE_X11_POINTER_FOCUS")) {
    EXPECT_EQ(RunOnOwnDisplay("CELVANE_X11_POINTER_FOCUS", "X11Toolbox.KeyboardFollowingThePointerUnderTwm",
                              "-screen 0 1024x768x24"),
              0);
    return;
  }
  const pid_t wm = StartTwm();
  ASSERT_GT(wm, 0) << "twm could not be started";
  ASSERT_TRUE(WindowManagerRunning(display())) << "twm did not start";
  unsigned char name[8];
  InitMenus();
  InsertMenu(NewMenu(128, P("File", name)), 0);
  DrawMenuBar();
  WindowPtr w = Open(300, 200, 240, 150, "Ours");
  Widget area = GetMacWindowWidget(w);
  const Window shell = XtWindow(XtParent(area));
  // Another program's windows: one to go to, one twm shows as its icon.
  Display *d = display();
  const Window root = DefaultRootWindow(d);
  const Window other = XCreateSimpleWindow(d, root, 650, 450, 200, 150, 0, 0, 0);
  const Window iconified = XCreateSimpleWindow(d, root, 60, 520, 120, 90, 0, 0, 0);
  // Placed where they ask (twm has the user place a window that states no place).
  XSizeHints hints = {};
  hints.flags = USPosition | USSize;
  XWMHints input = {};
  input.flags = InputHint;
  input.input = True;
  for (Window win : {other, iconified}) {
    XSetWMNormalHints(d, win, &hints);
    XSetWMHints(d, win, &input);
    XMapWindow(d, win);
  }
  ASSERT_TRUE(PumpUntil([&] { return Viewable(shell) && Viewable(other) && Viewable(iconified); }))
      << "twm did not show the windows";
  const std::vector<Window> before = ShownOnRoot();
  XIconifyWindow(d, iconified, DefaultScreen(d));
  Window icon = None;
  ASSERT_TRUE(PumpUntil([&] {
    for (Window shown : ShownOnRoot())
      if (std::find(before.begin(), before.end(), shown) == before.end()) icon = shown;
    return icon != None && !Viewable(iconified);
  })) << "twm showed no icon";
  auto middleOf = [&](Window win) {
    Window child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(d, win, &child, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(d, win, root, int(width) / 2, int(height) / 2, &x, &y, &child);
    return std::make_pair(x, y);
  };
  // The suspends, resumes and clicks the Toolbox queued for what X reported
  // before a mark sent now.
  auto seen = [&] {
    ReadUpToMark();
    std::vector<std::string> got;
    EventRecord e;
    while (GetNextEvent(osMask | mDownMask, &e)) {
      if (e.what == mouseDown) got.push_back("click");
      else if (e.message >> 24 == UInt32(suspendResumeMessage))
        got.push_back(e.message & resumeFlag ? "resume" : "suspend");
    }
    return got;
  };
  auto pointTo = [&](Window win) {
    const auto at = middleOf(win);
    MoveMouse(at.first, at.second);
  };
  using Names = std::vector<std::string>;

  pointTo(shell);
  ASSERT_TRUE(PumpUntil([&] { return Focus() == shell || Focus() == XtWindow(area); }))
      << "twm did not give our window the keyboard";
  seen();
  pointTo(icon);
  ASSERT_TRUE(PumpUntil([&] { return Focus() == PointerRoot; })) << "twm left the keyboard on a window";
  EXPECT_EQ(seen(), Names{}) << "the pointer on twm's icon";
  pointTo(shell);
  ASSERT_TRUE(PumpUntil([&] { return Focus() == shell || Focus() == XtWindow(area); }))
      << "twm did not give our window the keyboard back";
  EXPECT_EQ(seen(), Names{}) << "the pointer back on our window";
  pointTo(other);
  ASSERT_TRUE(PumpUntil([&] { return Focus() == other; })) << "twm did not give the other window the keyboard (it went to " << Focus() << ")";
  EXPECT_EQ(seen(), Names{"suspend"}) << "the pointer on another program's window";
  // The keyboard follows the pointer from there: onto the menu bar, which
  // twm does not frame.
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
  MoveMouse(20, 8);
  EXPECT_EQ(seen(), Names{}) << "the pointer on the menu bar";
  Xdotool("click 1");
  EXPECT_EQ(seen(), (Names{"click", "resume"})) << "a click on the menu bar";

  XDestroyWindow(d, other);
  XDestroyWindow(d, iconified);
  ClearMenuBar();
  DrawMenuBar();
  kill(wm, SIGTERM);
  waitpid(wm, nullptr, 0);
}

// The 3D view's shape: a top-level shell with a Motif drawing area, parented
// on a Toolbox window's widget.  Its callbacks run inside the Toolbox calls
// that wait for the user, and nowhere else.
int exposeCalls, messageCalls, callsWhileWaiting;
bool waiting;
void ViewExpose(Widget, XtPointer, XtPointer) {
  exposeCalls++;
  if (waiting) callsWhileWaiting++;
}
void ViewMessage(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type != ClientMessage) return;
  messageCalls++;
  if (waiting) callsWhileWaiting++;
}

TEST_F(X11Toolbox, ForeignViewCallbacksRunInsideWaitingCalls) {
  WindowPtr tool = Open(40, 700, 300, 80, "Tool");
  AwaitShown(tool);
  Widget parent = GetMacWindowWidget(tool);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(GetXtAppContextPtr(), nullptr);
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, parent, XtNx, 400, XtNy, 600, XtNwidth,
                                      200, XtNheight, 150, NULL);
  Widget view = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 200,
                                        XtNheight, 150, NULL);
  XtAddCallback(view, XmNexposeCallback, ViewExpose, nullptr);
  XtAddEventHandler(view, NoEventMask, True, ViewMessage, nullptr);
  exposeCalls = messageCalls = callsWhileWaiting = 0;

  // Expose: the first one comes while WaitNextEvent sleeps.
  XtPopup(shell, XtGrabNone);
  XSync(display(), False);
  EXPECT_EQ(exposeCalls, 0);
  waiting = true;
  PumpUntil([] { return exposeCalls > 0; });
  waiting = false;
  EXPECT_GT(exposeCalls, 0);
  EXPECT_EQ(callsWhileWaiting, exposeCalls);

  // While the program tracks a held button (WaitMouseUp), a message to the
  // view is handled inside that loop.
  MoveMouse(100, 720);
  Xdotool("mousedown 1");
  EventRecord e;
  ASSERT_TRUE(Next(mDownMask, &e));
  SendClientMessage(display(), XtWindow(view), "CELVANE_VIEW_TEST");
  XSync(display(), False);
  callsWhileWaiting = 0;
  // Let go once the loop has run (read the held button many times).
  Later(AwaitRun("the loop tracking the held button") + "; xdotool mouseup 1");
  waiting = true;
  int loops = 0;
  // A guard against a release never seen, as long as the release is waited for.
  UInt32 limit = TickCount() + 120 * 60;
  while (WaitMouseUp() && SInt32(limit - TickCount()) > 0) loops++;
  waiting = false;
  EXPECT_GT(loops, 0);
  EXPECT_EQ(messageCalls, 1);
  EXPECT_EQ(callsWhileWaiting, 1);
  EXPECT_FALSE(Button());
  XtDestroyWidget(shell);
}

// The view's input comes through Xt translations and actions registered with
// the kit's application context, and a window manager's close destroys its
// shell: all of it runs inside WaitNextEvent, and the Toolbox sees none of it.
std::vector<std::string> actionsRun;
void RecordAction(Widget, XEvent *e, String *, Cardinal *) {
  // A modifier's own release is no key of the view's.
  if (e->type == KeyRelease && IsModifierKey(XLookupKeysym(&e->xkey, 0))) return;
  std::string name = e->type == ButtonPress ? "initmotion" : "";
  if (e->type == KeyRelease) name = (e->xkey.state & Mod1Mask) ? "dokeyA" : "dokey";
  actionsRun.push_back(name + (waiting ? "" : " (outside)"));
}
void RecordDestroy(Widget, XtPointer, XtPointer) { actionsRun.push_back(waiting ? "destroyed" : "destroyed (outside)"); }

TEST_F(X11Toolbox, ViewActionsAndCloseRunInsideWaitNextEvent) {
  WindowPtr tool = Open(40, 700, 300, 80, "Tool");
  AwaitShown(tool);
  XtActionsRec actions[] = {{(String) "initmotion", RecordAction},
                            {(String) "dokey", RecordAction},
                            {(String) "dokeyA", RecordAction}};
  XtAppAddActions(*GetXtAppContextPtr(), actions, XtNumber(actions));
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetMacWindowWidget(tool), XtNx, 500,
                                      XtNy, 400, XtNwidth, 200, XtNheight, 150, NULL);
  XtAddCallback(shell, XtNdestroyCallback, RecordDestroy, nullptr);
  Widget view = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 200,
                                        XtNheight, 150, NULL);
  XtOverrideTranslations(view, XtParseTranslationTable("<BtnDown>: initmotion()\n"
                                                       "  Alt<KeyUp>: dokeyA()\n"
                                                       "  <KeyUp>: dokey()"));
  XtPopup(shell, XtGrabNone);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XtWindow(view)); })) << "the view never showed";
  ReadUpToMark();
  actionsRun.clear();
  MoveMouse(550, 450);
  Xdotool("click 1 key k alt+k");
  waiting = true;
  std::vector<EventRecord> got = CollectUpToMark(mDownMask | mUpMask | keyDownMask);
  waiting = false;
  EXPECT_TRUE(got.empty()) << "the view's input reached the Toolbox queue";
  // xdotool lets Alt go before k: k's release still carries the Alt it was
  // typed with.
  EXPECT_EQ(actionsRun, (std::vector<std::string>{"initmotion", "dokey", "dokeyA"}));

  actionsRun.clear();
  SendDeleteWindow(display(), XtWindow(shell));
  waiting = true;
  ReadUpToMark();
  waiting = false;
  EXPECT_EQ(actionsRun, (std::vector<std::string>{"destroyed"}));
  EXPECT_TRUE(FrontWindow() == tool) << "closing the view closed a Toolbox window";
}

// A key pressed over a Toolbox window and let go over the view: its next
// press is a new key-down, not a repeat.
TEST_F(X11Toolbox, KeyLetGoOverTheViewIsNoRepeat) {
  WindowPtr tool = Open(40, 700, 300, 80, "Tool");
  AwaitShown(tool);
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetMacWindowWidget(tool), XtNx, 500,
                                      XtNy, 600, XtNwidth, 100, XtNheight, 80, NULL);
  Widget view =
      XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 100, XtNheight, 80, NULL);
  XtPopup(shell, XtGrabNone);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XtWindow(view)); })) << "the view never showed";
  ReadUpToMark();
  MoveMouse(100, 720);
  Xdotool("keydown u");
  MoveMouse(550, 640);
  Xdotool("keyup u");
  MoveMouse(100, 720);
  // v after the second u marks the end: the collection ends once it has come,
  // however slowly a loaded machine passes the keys on.
  Xdotool("key u key v");
  std::vector<EventRecord> got = CollectUntilKey(keyDownMask | autoKeyMask, 'v');
  // A loaded machine may hold the first key past the server's repeat delay:
  // repeats of it may come between, but the second press is a key-down.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.front().what, keyDown);
  EXPECT_EQ(got.back().what, keyDown);
  for (size_t i = 1; i + 1 < got.size(); i++) EXPECT_EQ(got[i].what, autoKey) << i;
  XtDestroyWidget(shell);
}

// A key held past the server's repeat delay repeats where its first press
// went, wherever the pointer goes meanwhile: pressed over the view, the view
// has its repeats, each after a release as X's plain auto-repeat sends
// them (the view acts on releases), with the modifiers held at the press,
// and the Toolbox window under the pointer none of them; pressed over a
// Toolbox window, its repeats are that window's autoKeys and the view under
// the pointer has none of them.
std::vector<std::string> viewKeyEvents;
void RecordViewKeyEvent(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type != KeyPress && e->type != KeyRelease) return;
  const char *name = XKeysymToString(XLookupKeysym(&e->xkey, 0));
  viewKeyEvents.push_back(std::string(e->type == KeyPress ? "press " : "release ") +
                          (e->xkey.state & Mod1Mask ? "alt+" : "") + (name ? name : "?"));
}

TEST_F(X11Toolbox, AHeldKeyRepeatsWhereItsFirstPressWent) {
  WindowPtr tool = Open(40, 700, 300, 80, "Tool");
  AwaitShown(tool);
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetMacWindowWidget(tool), XtNx, 500,
                                      XtNy, 600, XtNwidth, 100, XtNheight, 80, NULL);
  Widget view =
      XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 100, XtNheight, 80, NULL);
  XtAddEventHandler(view, KeyPressMask | KeyReleaseMask, False, RecordViewKeyEvent, nullptr);
  XtPopup(shell, XtGrabNone);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XtWindow(view)); })) << "the view never showed";
  ReadUpToMark();
  const KeyRepeat repeat(display(), 200, 33);
  const struct {
    const char *name;
    const char *modifier;  // xdotool's name of a modifier held with j, or ""
    int pressX, pressY, holdX, holdY;
    bool toView;
  } cases[] = {{"pressed over the view", "", 550, 640, 100, 720, true},
               {"pressed with Alt over the view", "alt", 550, 640, 100, 720, true},
               {"pressed over the Toolbox window", "", 100, 720, 550, 640, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string modifier = c.modifier;
    viewKeyEvents.clear();
    FlushEvents(everyEvent, 0);
    MoveMouse(c.pressX, c.pressY);
    Xdotool(modifier.empty() ? "keydown j" : "keydown " + modifier + " keydown j");
    MoveMouse(c.holdX, c.holdY);
    // Held on purpose past the repeat delay, then let go; v over the
    // Toolbox window marks the end.
    Xdotool(modifier.empty() ? "sleep 1 keyup j" : "sleep 1 keyup j keyup " + modifier);
    MoveMouse(100, 720);
    Xdotool("key v");
    std::vector<std::string> toolbox;
    for (const EventRecord &e : CollectUntilKey(keyDownMask | autoKeyMask | keyUpMask, 'v'))
      if (char(e.message & charCodeMask) == 'j') toolbox.push_back(e.what == keyDown ? "keyDown" : e.what == autoKey ? "autoKey" : "keyUp");
    ReadUpToMark();
    std::vector<std::string> viewJ;
    for (const std::string &k : viewKeyEvents)
      if (k.back() == 'j') viewJ.push_back(k);
    if (c.toView) {
      EXPECT_EQ(toolbox, std::vector<std::string>{}) << "the Toolbox window had keys pressed over the view";
      // A press, then a release and a press for each repeat, then the release.
      const std::string key = modifier.empty() ? "j" : modifier + "+j";
      std::vector<std::string> expected;
      for (size_t i = 0; i < std::max<size_t>((viewJ.size() + 1) / 2 * 2, 4); i++)
        expected.push_back((i % 2 ? "release " : "press ") + key);
      EXPECT_EQ(viewJ, expected) << "the view had no repeat as a release";
    } else {
      EXPECT_EQ(viewJ, std::vector<std::string>{}) << "the view had keys pressed over the Toolbox window";
      EXPECT_GE(toolbox.size(), 2u) << "the Toolbox window had no repeats";
      if (!toolbox.empty()) EXPECT_EQ(toolbox.front(), "keyDown");
      for (size_t i = 1; i < toolbox.size(); i++)
        if (toolbox[i] != "keyUp") EXPECT_EQ(toolbox[i], "autoKey") << i;
    }
  }
  XtDestroyWidget(shell);
}

// Alt-W pressed over the view and let go while another program has the
// keyboard; there a plain W pressed, and let go once the keyboard is back on
// the view: it acts as the plain W it is, not as the Alt-W seen before.  The
// program reads each move of the keyboard before the next key, as it does
// while a user moves the pointer between programs.  With the server's key
// repeat off; and on, the plain W held on purpose past the repeat delay
// once the keyboard is back, so that its repeats reach the view before its
// release.
TEST_F(X11Toolbox, APressWhoseReleaseWentElsewhereActsNoMore) {
  WindowPtr tool = Open(40, 700, 300, 80, "Tool");
  AwaitShown(tool);
  XtActionsRec actions[] = {{(String) "dokey", RecordAction}, {(String) "dokeyA", RecordAction}};
  XtAppAddActions(*GetXtAppContextPtr(), actions, XtNumber(actions));
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetMacWindowWidget(tool), XtNx, 500,
                                      XtNy, 400, XtNwidth, 200, XtNheight, 150, NULL);
  Widget view = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 200,
                                        XtNheight, 150, NULL);
  XtOverrideTranslations(view, XtParseTranslationTable("Alt<KeyUp>: dokeyA()\n  <KeyUp>: dokey()"));
  XtPopup(shell, XtGrabNone);
  Window other = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 1000, 700, 50, 50, 0, 0, 0);
  XMapWindow(display(), other);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XtWindow(view)) && Viewable(other); })) << "the windows never showed";
  ReadUpToMark();
  MoveMouse(550, 450);
  const struct {
    const char *name;
    unsigned delay;     // the server's repeat delay, 0 for no repeat
    const char *lastUp;  // xdotool's steps that let the plain W go
  } cases[] = {{"no key repeat", 0, "keyup w"}, {"W held past the repeat delay", 200, "sleep 1 keyup w"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const KeyRepeat repeat(display(), c.delay, 33);
    XSetInputFocus(display(), XtWindow(shell), RevertToPointerRoot, CurrentTime);
    ReadUpToMark();
    actionsRun.clear();
    Xdotool("keydown alt keydown w");
    ReadUpToMark();
    XSetInputFocus(display(), other, RevertToPointerRoot, CurrentTime);
    ReadUpToMark();
    Xdotool("keyup w keyup alt keydown w");
    XSetInputFocus(display(), XtWindow(shell), RevertToPointerRoot, CurrentTime);
    ReadUpToMark();
    Xdotool(c.lastUp);
    waiting = true;
    UInt32 limit = TickCount() + 1200;
    EventRecord e;
    while (actionsRun.empty() && SInt32(limit - TickCount()) > 0) WaitNextEvent(0, &e, 1, nullptr);
    waiting = false;
    EXPECT_EQ(actionsRun, std::vector<std::string>{"dokey"});
  }
  XSetInputFocus(display(), PointerRoot, RevertToPointerRoot, CurrentTime);
  XDestroyWindow(display(), other);
  XtDestroyWidget(shell);
}

// A view callback may call the Toolbox again (a nested pump) and close a
// Toolbox window whose X events are still queued.
WindowPtr victim;
int nestedCalls;
void ViewClosesWindow(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type != ClientMessage || !victim) return;
  nestedCalls++;
  EventRecord ignored;
  EventAvail(everyEvent, &ignored);  // pumps inside the pump
  DisposeWindow(victim);
  victim = nullptr;
}

TEST_F(X11Toolbox, ViewCallbackMayPumpAndCloseAWindow) {
  WindowPtr tool = Open(40, 700, 300, 80, "Tool");
  victim = NewTestWindow(400, 700, 200, 100, "Victim");
  AwaitShown(tool);
  AwaitShown(victim);
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetMacWindowWidget(tool), XtNx, 700,
                                      XtNy, 600, XtNwidth, 100, XtNheight, 80, NULL);
  Widget view = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 100,
                                        XtNheight, 80, NULL);
  XtAddEventHandler(view, NoEventMask, True, ViewClosesWindow, nullptr);
  XtPopup(shell, XtGrabNone);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XtWindow(view)); })) << "the view never showed";
  ReadUpToMark();
  nestedCalls = 0;
  // The message first, then exposes of the victim behind it in the queue.
  SendClientMessage(display(), XtWindow(view), "CELVANE_VIEW_CLOSE");
  CoverAndUncover(display(), nullptr);
  CollectUpToMark();
  EXPECT_EQ(nestedCalls, 1);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(GetNextWindow(tool), nullptr);
  XtDestroyWidget(shell);
}

// Mac Roman titles reach X whole in UTF-8, and as Latin-1 where it can.
TEST_F(X11Toolbox, TitlesReachTheWindowManager) {
  WindowPtr w = Open(900, 300, 150, 60, "\x81ngstr\x9am");
  unsigned char t[256];
  SetWTitle(w, P("Dist \xC3 12\xA1", t));  // Dist √ 12°
  Window shell = XtWindow(XtParent(GetMacWindowWidget(w)));
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *value = nullptr;
  ASSERT_EQ(XGetWindowProperty(display(), shell, XInternAtom(display(), "_NET_WM_NAME", False), 0, 64, False,
                               XInternAtom(display(), "UTF8_STRING", False), &type, &format, &count, &after, &value),
            Success);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(value), count), "Dist \u221A 12\u00B0");
  XFree(value);
  char *name = nullptr;
  ASSERT_TRUE(XFetchName(display(), shell, &name));
  EXPECT_STREQ(name, "Dist ? 12\xB0");
  XFree(name);
}

// The widget of a window is there while the window is; a closed window or a
// port that is no window has none (the 3D view then refuses to open).
TEST_F(X11Toolbox, WindowWidgetOnlyForOpenWindows) {
  EXPECT_EQ(GetMacWindowWidget(nullptr), nullptr);
  GrafPort off;
  InitPortForBuffer(&off, 10, 10);
  EXPECT_EQ(GetMacWindowWidget(&off), nullptr);
  DisposePortBuffer(&off);
  WindowPtr hidden = NewTestWindow(500, 500, 50, 50, "Hidden");
  HideWindow(hidden);
  Widget wid = GetMacWindowWidget(hidden);
  ASSERT_NE(wid, nullptr);
  EXPECT_TRUE(XtIsRealized(wid));
  EXPECT_EQ(XtParent(XtParent(wid)), GetApplicationShell());
  DisposeWindow(hidden);
  EXPECT_EQ(GetMacWindowWidget(hidden), nullptr);
}

TEST_F(X11Toolbox, CursorAndBeepReachTheDisplay) {
  Open(40, 860, 120, 60, "Cursor");
  Cursor cross;
  memset(&cross, 0, sizeof cross);
  for (int i = 0; i < 16; i++) {
    cross.data[i] = i == 7 ? short(0xFFFF) : short(0x0100);
    cross.mask[i] = short(0xFFFF);
  }
  cross.hotSpot = {7, 7};
  for (int i = 0; i < 3; i++) SetCursor(&cross);  // the same image is made once
  InitCursor();
  tbhost::CurrentHost()->beep();
  ReadUpToMark();  // the display has taken both
  SUCCEED();
}

}  // namespace
