// Whether a window manager runs on a display.
#pragma once
#include <X11/Xlib.h>

// True when some client has selected redirection on the root window: a
// window manager runs.  Only looks: selecting the redirection to try it would
// make a window manager that starts at that moment find the place taken and
// quit.
inline bool WindowManagerRunning(Display *d) {
  XWindowAttributes root;
  if (!XGetWindowAttributes(d, DefaultRootWindow(d), &root)) return false;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}
