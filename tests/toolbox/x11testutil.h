// Helpers for the tests on a real X display: xdotool, the pointer, a window
// that covers the screen for a moment so X exposes what is under it, client
// messages, marks that bound a wait for what X reported, and running a test
// again in a fresh process.
#pragma once
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) clash with it

#include "XToolkit.h"
#include "Events.h"
#include "PortingKitX.h"
#include "support/ownserver.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs xdotool (the real pointer and keyboard, through XTEST).
inline void Xdotool(Display *d, const std::string &args) {
  XSync(d, False);
  // A pointer or server grab must fail the test, not hang it.
  std::string cmd = "timeout 20 xdotool " + args;
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
}

// Puts the pointer there (xdotool's --sync waits forever when it already is).
inline void MoveMouse(Display *d, int x, int y) {
  Xdotool(d, "mousemove " + std::to_string(x) + " " + std::to_string(y));
  for (int i = 0; i < 100; i++) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned int state;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &state);
    if (rx == x && ry == y) return;
    usleep(10000);
  }
  ADD_FAILURE() << "the pointer did not reach " << x << "," << y;
}

// The server's key repeat for a test (on with this delay and interval in
// milliseconds, or off when the delay is 0), put back as it was.
struct KeyRepeat {
  Display *display;
  unsigned delay = 0, interval = 0;
  int on = 0;
  KeyRepeat(Display *d, unsigned newDelay, unsigned newInterval) : display(d) {
    XKeyboardState state;
    XGetKeyboardControl(d, &state);
    on = state.global_auto_repeat;
    XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &delay, &interval);
    if (newDelay) {
      XAutoRepeatOn(d);
      XkbSetAutoRepeatRate(d, XkbUseCoreKbd, newDelay, newInterval);
    } else {
      XAutoRepeatOff(d);
    }
    XSync(d, False);
  }
  ~KeyRepeat() {
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
    if (on == AutoRepeatModeOff) XAutoRepeatOff(display);
    else XAutoRepeatOn(display);
    XSync(display, False);
  }
};

// Sends a client message of the named type to a window, as another program would.
inline void SendClientMessage(Display *d, Window w, const char *type) {
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// What a window manager sends when the user closes a top-level window.
inline void SendDeleteWindow(Display *d, Window shell) {
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = shell;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, shell, False, NoEventMask, &e);
  XSync(d, False);
}

// Marks bound the tests' waits exactly, whatever the machine's load: a
// client message the test sends itself comes after every event X generated
// before the server took it, for the test's own requests and for another
// client's (xdotool's, once it has finished).  The marks go to a shell of
// the test's own that is never shown.
inline int marksCome = 0;
inline void CountMark(Widget, XtPointer, XEvent *e, XtBoolean *) {
  if (e->type == ClientMessage) marksCome++;
}
inline Widget MarkShell() {
  static Widget shell = nullptr;
  if (!shell) {
    shell = XtVaCreatePopupShell("mark", overrideShellWidgetClass, GetApplicationShell(), XtNwidth, 1, XtNheight, 1,
                                 NULL);
    XtRealizeWidget(shell);
    XtAddEventHandler(shell, NoEventMask, True, CountMark, nullptr);
  }
  return shell;
}

// The Toolbox's pump run once, taking none of the events it queues.
inline void PumpOnce() {
  EventRecord e;
  WaitNextEvent(0, &e, 1, nullptr);
}

// Pumps (with pump, the Toolbox's by default) until the condition holds,
// two minutes at most, a bound only on a failure; whether it holds.  The
// events the Toolbox queues meanwhile stay queued for the test to read.
template <typename Condition>
bool PumpUntil(Condition holds, void (*pump)() = PumpOnce) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return holds();
    pump();
  }
  return true;
}

// Sends a mark and pumps until it has come: the program has read
// everything X reported before it.
inline void ReadUpToMark(void (*pump)() = PumpOnce) {
  Display *d = XtDisplay(GetApplicationShell());
  const Window mark = XtWindow(MarkShell());
  const int before = marksCome;
  SendClientMessage(d, mark, "CELVANE_MARK");
  EXPECT_TRUE(PumpUntil([&] { return marksCome > before; }, pump)) << "the mark never came";
}

inline bool Viewable(Display *d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// A black override-redirect window over the whole screen, then gone: X
// exposes every window under it.  With pump (unless it is null) the program
// reads, up to a mark, what X reported while the window covered them.
inline void CoverAndUncover(Display *d, void (*pump)()) {
  Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 4000, 4000, 0, 0, 0);
  XSetWindowAttributes a;
  a.override_redirect = True;
  XChangeWindowAttributes(d, cover, CWOverrideRedirect, &a);
  XMapRaised(d, cover);
  XSync(d, False);
  if (pump) ReadUpToMark(pump);
  XDestroyWindow(d, cover);
  XSync(d, False);
}
