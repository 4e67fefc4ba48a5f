// The X11 host below the Toolbox, under Xvfb: the buffer copy in 24- and 16-bit
// visuals, copies again after Expose, the pointer, the key map, and foreign Xt
// widgets whose callbacks run inside the pump.
#include "x11testutil.h"  // first: gtest before Xlib

#include <X11/Xatom.h>
#include <Xm/DrawingA.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Events.h"
#include "PortingKitX.h"
#include "toolbox/host/host.h"
#include "toolbox/host/x11/x11keys.h"
#include "toolbox/host/x11/x11state.h"

using namespace tbhost;

namespace {

Host *host() {
  static Host *h = X11Host();
  return h;
}

Display *display() { return XtDisplay(GetApplicationShell()); }

// The window's pixels as 0x00RRGGBB, read back through the visual's masks.
std::vector<UInt32> Screenshot(Widget area, int width, int height) {
  std::vector<UInt32> out(size_t(width) * height);
  XImage *img = XGetImage(display(), XtWindow(area), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!img) return out;
  auto channel = [](unsigned long p, unsigned long mask) {
    int shift = 0, bits = 0;
    while (mask && !(mask & 1)) { mask >>= 1; shift++; }
    while (mask & 1) { mask >>= 1; bits++; }
    unsigned v = unsigned((p >> shift) & ((1ul << bits) - 1));
    return bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
  };
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      unsigned long p = XGetPixel(img, x, y);
      out[size_t(y) * width + x] = (channel(p, img->red_mask) << 16) | (channel(p, img->green_mask) << 8) |
                                   channel(p, img->blue_mask);
    }
  XDestroyImage(img);
  return out;
}

// What a visual with these channel widths shows of a colour.
UInt32 Truncated(UInt32 rgb, int rBits, int gBits, int bBits) {
  auto cut = [](UInt32 c, int bits) { return bits >= 8 ? c : c & (0xFFu << (8 - bits) & 0xFF); };
  return (cut((rgb >> 16) & 0xFF, rBits) << 16) | (cut((rgb >> 8) & 0xFF, gBits) << 8) | cut(rgb & 0xFF, bBits);
}

int MaskBits(unsigned long m) {
  int n = 0;
  for (; m; m >>= 1) n += int(m & 1);
  return n;
}

// A gradient that touches every channel bit.
std::vector<UInt32> TestPattern(int width, int height) {
  std::vector<UInt32> buf(size_t(width) * height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      buf[size_t(y) * width + x] = (UInt32(x * 255 / (width - 1)) << 16) | (UInt32(y * 255 / (height - 1)) << 8) |
                                   UInt32((x ^ y) & 0xFF);
  return buf;
}

// The host's pump run once, as the Toolbox's waiting calls run it.
void HostPump() { host()->pump(1); }

// Waits until X shows the window of the cookie and the host has read what X
// reported up to then.
void AwaitHostWindowShown(int *cookie) {
  Widget area = GetMacWindowWidget(reinterpret_cast<GrafPort *>(cookie));
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return Viewable(display(), XtWindow(area)); }, HostPump)) << "the window never showed";
  ReadUpToMark(HostPump);
}


}  // namespace

TEST(X11Host, OpensTheDisplayAndReportsTheScreen) {
  ASSERT_NE(host(), nullptr) << "no X display";
  short w = 0, h = 0, depth = 0;
  host()->screenInfo(&w, &h, &depth);
  Screen *s = DefaultScreenOfDisplay(display());
  EXPECT_EQ(w, WidthOfScreen(s));
  EXPECT_EQ(h, HeightOfScreen(s));
  EXPECT_GE(depth, 16);
  ASSERT_NE(GetXtAppContextPtr(), nullptr);
  EXPECT_EQ(*GetXtAppContextPtr(), XtWidgetToApplicationContext(GetApplicationShell()));
  EXPECT_FALSE(XtIsRealized(GetApplicationShell()));
}

// Every pixel arrives with the bits the visual keeps; a covered and uncovered
// overlay (menu) shows its buffer again by itself.
TEST(X11Host, PresentCopiesTheBufferAndExposeCopiesItAgain) {
  ASSERT_NE(host(), nullptr);
  const int W = 160, H = 120;
  static int cookie;
  Rect content{60, 40, 60 + H, 40 + W};
  NativeWindow *nw = host()->createWindow(&cookie, &content, kLayerOverlay, "Present");
  host()->showWindow(nw, true);
  AwaitHostWindowShown(&cookie);
  std::vector<UInt32> buf = TestPattern(W, H);
  Rect all{0, 0, H, W};
  host()->present(nw, buf.data(), W, &all);
  ReadUpToMark(HostPump);
  Widget area = GetMacWindowWidget(reinterpret_cast<GrafPort *>(&cookie));
  ASSERT_NE(area, nullptr);
  Visual *v = DefaultVisual(display(), DefaultScreen(display()));
  int rb = MaskBits(v->red_mask), gb = MaskBits(v->green_mask), bb = MaskBits(v->blue_mask);
  auto expectShown = [&](const char *when) {
    std::vector<UInt32> shot = Screenshot(area, W, H);
    int wrong = 0;
    for (size_t i = 0; i < shot.size(); i++)
      if (shot[i] != Truncated(buf[i], rb, gb, bb)) wrong++;
    EXPECT_EQ(wrong, 0) << when << " (visual " << rb << gb << bb << ")";
  };
  expectShown("after present");

  CoverAndUncover(display(), HostPump);
  ReadUpToMark(HostPump);
  expectShown("after expose");
  host()->destroyWindow(nw);
  ReadUpToMark(HostPump);
}

// The same copy into a 16-bit TrueColor screen (5-6-5): run in a private Xvfb.
TEST(X11Host, PresentConvertsToA16BitVisual) {
  if (getenv("CELVANE_X11_CHILD")) {
    Visual *v = DefaultVisual(display(), DefaultScreen(display()));
    ASSERT_EQ(MaskBits(v->green_mask), 6);
    return;  // the present test above ran in this child as well
  }
  EXPECT_EQ(RunOnOwnDisplay("CELVANE_X11_CHILD",
                    "X11Host.OpensTheDisplay*:X11Host.PresentCopies*:X11Host.PresentConverts*",
                    "-screen 0 640x480x16"),
            0);
}
void Xdotool(const std::string &args) { Xdotool(display(), args); }

int foreignExposes, foreignMessages;
void ForeignExpose(Widget, XtPointer, XtPointer) { foreignExposes++; }
void ForeignMessage(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type == ClientMessage) foreignMessages++;
}

TEST(X11Host, PointerAndKeyMapFollowTheDevices) {
  ASSERT_NE(host(), nullptr);
  Xdotool("mousemove 321 234");
  Point p{};
  bool down = true;
  host()->mouseState(&p, &down);
  EXPECT_EQ(p.h, 321);
  EXPECT_EQ(p.v, 234);
  EXPECT_FALSE(down);
  Xdotool("mousedown 1");
  host()->mouseState(&p, &down);
  EXPECT_TRUE(down);
  Xdotool("mouseup 1");

  struct Row { const char *key; int macCode; UInt16 modifier; } rows[] = {
      {"Alt_L", 0x37, cmdKey},        {"Shift_L", 0x38, shiftKey}, {"Control_L", 0x3B, controlKey},
      {"Super_L", 0x3A, optionKey},   {"Escape", 0x35, 0},         {"period", 0x2F, 0},
      {"Left", 0x7B, 0},              {"9", 0x19, 0},              {"0", 0x1D, 0},
  };
  for (const Row &r : rows) {
    Xdotool(std::string("keydown ") + r.key);
    UInt32 keys[4];
    host()->keyMap(keys);
    EXPECT_TRUE(KeyMapBit(keys, r.macCode)) << r.key;
    int held = 0;
    for (int k = 0; k < 128; k++) held += KeyMapBit(keys, k);
    EXPECT_EQ(held, 1) << r.key;
    EXPECT_EQ(host()->modifiers() & (cmdKey | shiftKey | optionKey | controlKey), r.modifier) << r.key;
    Xdotool(std::string("keyup ") + r.key);
  }
  UInt32 keys[4];
  host()->keyMap(keys);
  EXPECT_EQ(keys[0] | keys[1] | keys[2] | keys[3], 0u);
}

// A foreign shell parented on a Toolbox window's widget, as the 3D view is:
// its expose callback and its client messages run inside the pump.
TEST(X11Host, ForeignWidgetsRunInsideThePump) {
  ASSERT_NE(host(), nullptr);
  static int cookie;
  Rect content{100, 100, 200, 300};
  NativeWindow *nw = host()->createWindow(&cookie, &content, kLayerNormal, "Tool");
  host()->showWindow(nw, true);
  Widget parent = GetMacWindowWidget(reinterpret_cast<GrafPort *>(&cookie));
  ASSERT_NE(parent, nullptr);
  Widget shell = XtVaCreatePopupShell("foreign", topLevelShellWidgetClass, parent, XtNx, 400, XtNy, 300,
                                      XtNwidth, 120, XtNheight, 90, NULL);
  Widget area = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 120,
                                        XtNheight, 90, NULL);
  XtAddCallback(area, XmNexposeCallback, ForeignExpose, nullptr);
  XtAddEventHandler(area, NoEventMask, True, ForeignMessage, nullptr);
  foreignExposes = foreignMessages = 0;
  XtPopup(shell, XtGrabNone);
  EXPECT_TRUE(PumpUntil([] { return foreignExposes > 0; }, HostPump));

  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = XtWindow(area);
  e.xclient.message_type = XInternAtom(display(), "CELVANE_TEST", False);
  e.xclient.format = 32;
  XSendEvent(display(), XtWindow(area), False, NoEventMask, &e);
  XFlush(display());
  EXPECT_EQ(foreignMessages, 0);  // nothing runs outside the pump
  ReadUpToMark(HostPump);
  EXPECT_EQ(foreignMessages, 1);
  XtDestroyWidget(shell);
  host()->destroyWindow(nw);
  ReadUpToMark(HostPump);
}

// A window manager may put the window elsewhere than the Toolbox asked (a
// frame, the user's drag): pointer positions keep the Toolbox's coordinates.
TEST(X11Host, PointerStaysInToolboxCoordinatesWhenXMovesTheWindow) {
  ASSERT_NE(host(), nullptr);
  static int cookie;
  Rect content{200, 500, 300, 700};  // top, left, bottom, right
  NativeWindow *nw = host()->createWindow(&cookie, &content, kLayerNormal, "Moved");
  host()->showWindow(nw, true);
  AwaitHostWindowShown(&cookie);
  Widget area = GetMacWindowWidget(reinterpret_cast<GrafPort *>(&cookie));
  XMoveWindow(display(), XtWindow(XtParent(area)), 530, 220);  // as a frame would
  ReadUpToMark(HostPump);
  Xdotool("mousemove 540 230");  // 10,10 inside the content where X shows it
  Point p{};
  bool down = false;
  host()->mouseState(&p, &down);
  EXPECT_EQ(p.h, 510);
  EXPECT_EQ(p.v, 210);
  host()->destroyWindow(nw);
  ReadUpToMark(HostPump);
}


// A client in a window manager's part on the test's display: it names
// _NET_RESTACK_WINDOW among the hints it supports and takes the requests
// sent to the root window; the root's hints go again with it.
struct RestackRecorder {
  Display *d = XOpenDisplay(nullptr);
  Window check = None, windows[4] = {};
  Atom restack = None;
  RestackRecorder() {
    if (!d) return;
    const Window root = DefaultRootWindow(d);
    check = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    for (Window &w : windows) w = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    restack = XInternAtom(d, "_NET_RESTACK_WINDOW", False);
    XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&check), 1);
    XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&restack), 1);
    XSelectInput(d, root, SubstructureRedirectMask);
    XSync(d, False);
  }
  ~RestackRecorder() {
    if (!d) return;
    const Window root = DefaultRootWindow(d);
    XDeleteProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False));
    XCloseDisplay(d);
  }
  // The restack requests that have come, as (window, sibling) of windows[],
  // each checked for an application's request to go below the sibling.
  std::vector<std::pair<int, int>> Taken() {
    std::vector<std::pair<int, int>> out;
    auto index = [&](long w) {
      for (int i = 0; i < 4; i++)
        if (long(windows[i]) == w) return i;
      return -1;
    };
    XSync(d, False);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != ClientMessage || e.xclient.message_type != restack) continue;
      EXPECT_EQ(e.xclient.format, 32);
      EXPECT_EQ(e.xclient.data.l[0], 1) << "not told as an application's request";
      EXPECT_EQ(e.xclient.data.l[2], Below) << "not asked below its sibling";
      out.push_back({index(long(e.xclient.window)), index(e.xclient.data.l[1])});
    }
    return out;
  }
};

struct RestackCase {
  const char *what;
  std::vector<int> shown, awaited;  // front first, of the recorder's windows
  std::vector<std::pair<int, int>> asked;
};

// After a dialog the order put back is asked for once more the EWMH way
// (fluxbox refuses the raises of windows without the keyboard): each window
// X shows in front of its place, but one whose place is the front, goes
// right below the window it belongs behind, and a window already in the
// order asks nothing; without a window manager that names the request
// nothing is asked.
TEST(X11Host, TheOrderPutBackIsAskedBelowTheWindowEachBelongsBehind) {
  ASSERT_NE(host(), nullptr);
  const RestackCase cases[] = {
      {"one window in front of its place", {2, 0, 1, 3}, {0, 1, 2, 3}, {{2, 1}}},
      {"two in front, the back of them first", {3, 2, 0, 1}, {0, 1, 2, 3}, {{3, 2}, {2, 1}}},
      {"the front window in its place", {0, 2, 1}, {0, 1, 2}, {{2, 1}}},
      {"the order as it is", {0, 1, 2}, {0, 1, 2}, {}},
  };
  // No window manager naming the request: nothing to ask.
  EXPECT_FALSE(RestackBelowTheirPlaces({1, 2}, {2, 1}));
  RestackRecorder manager;
  ASSERT_NE(manager.d, nullptr);
  for (const RestackCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Window> shown, awaited;
    for (int i : c.shown) shown.push_back(manager.windows[i]);
    for (int i : c.awaited) awaited.push_back(manager.windows[i]);
    EXPECT_TRUE(RestackBelowTheirPlaces(shown, awaited));
    // Once the server has the program's requests, the recorder has them too.
    XSync(display(), False);
    EXPECT_EQ(manager.Taken(), c.asked);
  }
}

// Windows of another program come and go: made and destroyed on the root,
// framed as a window manager frames them (in a frame the host never asked
// about, where their end goes unheard) and destroyed, or asked about by the
// host after they went (named by a list older than their end).  The host
// keeps no more after twenty of them than after the first.
TEST(X11Host, WhatItKeepsOfAWindowGoesWithIt) {
  ASSERT_NE(host(), nullptr);
  Display *other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window root = DefaultRootWindow(other);
  // The host reads what X told it.
  auto heard = [&] {
    XSync(other, False);
    XSync(display(), False);
    host()->pump(0);
  };
  struct Case {
    const char *what;
    std::function<void()> comeAndGo;
  } cases[] = {
      {"made and destroyed on the root",
       [&] {
         const Window w = XCreateSimpleWindow(other, root, 0, 0, 50, 50, 0, 0, 0);
         XMapWindow(other, w);
         heard();
         XDestroyWindow(other, w);
       }},
      {"framed, then destroyed in its frame and the frame after it",
       [&] {
         const Window frame = XCreateSimpleWindow(other, root, 0, 0, 60, 70, 0, 0, 0);
         const Window w = XCreateSimpleWindow(other, root, 0, 0, 50, 50, 0, 0, 0);
         heard();
         XReparentWindow(other, w, frame, 5, 15);
         XMapWindow(other, w);
         XMapWindow(other, frame);
         heard();
         XDestroyWindow(other, w);
         heard();
         XDestroyWindow(other, frame);
       }},
      {"asked about after it went",
       [&] {
         const Window w = XCreateSimpleWindow(other, root, 0, 0, 50, 50, 0, 0, 0);
         heard();
         XDestroyWindow(other, w);
         heard();
         XWindowAttributes a;
         EXPECT_FALSE(KnownAttributes(w, &a));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The first window of a kind may teach the host what stays (the root's
    // tree, a frame it then watches): what it keeps must not grow after that.
    c.comeAndGo();
    heard();
    size_t windows = 0, watched = 0;
    KeptWindows(&windows, &watched);
    for (int i = 0; i < 20; i++) c.comeAndGo();
    heard();
    size_t windowsAfter = 0, watchedAfter = 0;
    KeptWindows(&windowsAfter, &watchedAfter);
    EXPECT_EQ(windowsAfter, windows);
    EXPECT_EQ(watchedAfter, watched);
  }
  XCloseDisplay(other);
}

// Losing the X server ends the process with status 1 (no clean-up).
TEST(X11Host, LostConnectionEndsWithStatusOne) {
  if (getenv("CELVANE_X11_LOSE")) {
    ASSERT_NE(host(), nullptr);
    shutdown(ConnectionNumber(display()), SHUT_RDWR);
    for (int i = 0; i < 100; i++) host()->pump(1);
    _exit(0);  // the pump should not have come back
  }
  EXPECT_EQ(RunOnOwnDisplay("CELVANE_X11_LOSE", "X11Host.LostConnection*", nullptr), 1);
}

// Whatever locale Xt or Motif set, numbers keep their '.'.
TEST(X11Host, NumbersKeepTheirPoint) {
  if (getenv("CELVANE_X11_LOCALE")) {
    // A locale with a decimal comma when the system has one, as Xt's language
    // procedure would set it from the environment.
    const char *comma[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    for (const char *l : comma)
      if (setlocale(LC_ALL, l)) break;
    ASSERT_NE(host(), nullptr);
    char text[32];
    snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    EXPECT_STREQ(localeconv()->decimal_point, ".");
    return;
  }
  EXPECT_EQ(RunOnOwnDisplay("CELVANE_X11_LOCALE", "X11Host.NumbersKeepTheirPoint", nullptr), 0);
}
