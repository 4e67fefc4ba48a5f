// Helpers for the tests on a real X display: xdotool, the pointer, a window
// that covers the screen for a moment so X exposes what is under it, client
// messages, and running a test again in a fresh process.
#pragma once
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) clash with it

#include "XToolkit.h"
#include "support/ownserver.h"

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

// A black override-redirect window over the whole screen, pumped for a few
// ticks (unless pumpTicks is null), then gone: X exposes every window under it.
inline void CoverAndUncover(Display *d, void (*pumpTicks)(int)) {
  Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 4000, 4000, 0, 0, 0);
  XSetWindowAttributes a;
  a.override_redirect = True;
  XChangeWindowAttributes(d, cover, CWOverrideRedirect, &a);
  XMapRaised(d, cover);
  XSync(d, False);
  if (pumpTicks) pumpTicks(5);
  XDestroyWindow(d, cover);
  XSync(d, False);
}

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

