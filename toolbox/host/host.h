// The one seam between the Toolbox and the outside world.  Two hosts implement
// it: x11/ (a real display through Xt) and headless/ (tests: injected events,
// a settable clock, pixels kept in memory).  Nothing above this file knows X.
#pragma once
#include "MacTypes.h"

struct EventRecord;

namespace tbhost {

// Opaque native window of a host; the Toolbox keeps it in its window record.
struct NativeWindow;

enum WindowLayer {
  kLayerNormal = 0,   // an ordinary top-level (document, dialog, alert)
  kLayerOverlay = 1,  // menu bar strip, pull-down menus: override-redirect, always on top
};

struct Host {
  const char *name;

  // Screen size in pixels and bits per pixel.
  void (*screenInfo)(short *width, short *height, short *depth);

  // Windows.  `content` is the content rectangle in global coordinates; the
  // cookie is handed back with events that concern the window.
  NativeWindow *(*createWindow)(void *cookie, const Rect *content, WindowLayer layer, const char *title);
  void (*destroyWindow)(NativeWindow *w);
  void (*showWindow)(NativeWindow *w, bool visible);
  void (*moveWindow)(NativeWindow *w, short left, short top);
  void (*sizeWindow)(NativeWindow *w, short width, short height);
  void (*setTitle)(NativeWindow *w, const char *macRomanTitle);
  void (*raiseWindow)(NativeWindow *w);
  void (*lowerWindow)(NativeWindow *w);
  // Copy a rectangle (local to the window) of a 32-bit 0x00RRGGBB buffer to the screen.
  // `pixels` is the content's top-left pixel.  The buffer must stay valid until
  // the next sizeWindow or destroyWindow of the window: the X11 host copies it
  // again when X exposes the window.
  void (*present)(NativeWindow *w, const UInt32 *pixels, int rowPixels, const Rect *local);

  // Input.  `pump` handles pending native events, waiting at most maxTicks
  // (1/60 s) for one when the Toolbox queue is empty; it posts Toolbox events
  // through PostHostEvent and runs the callbacks of foreign (non-Toolbox)
  // windows.  It must be safe to call from inside any modal loop.
  void (*pump)(long maxTicks);
  void (*mouseState)(Point *global, bool *buttonDown);
  void (*keyMap)(UInt32 keys[4]);
  UInt16 (*modifiers)();
  UInt32 (*ticks)();  // 60 per second, monotonic
  void (*beep)();
  // Cursor: 16x16 1-bit image and mask (rows of 16 bits, MSB left) and hot spot.
  void (*setCursor)(const UInt16 data[16], const UInt16 mask[16], Point hotSpot);
};

// The host in force; chosen by InitHost (X11 when a display opens, headless
// otherwise or when CELVANE_HEADLESS=1 / a test asks).
Host *CurrentHost();
void UseHost(Host *h);
Host *HeadlessHost();
Host *X11Host();  // null when no display could be opened

// Called by hosts: puts an event into the Toolbox event queue.  `cookie`
// names the window the event concerns (update, activate, close request) or null.
void PostHostEvent(const EventRecord &e, void *cookie);

// A window's close box is the window manager's: when the user closes a window
// there, the host posts a mouseDown whose message is kHostCloseMessage, with
// the window's cookie and `where` its content's top-left corner.  For that
// event FindWindow answers inGoAway and TrackGoAway true, so the program closes
// the window as after a click in the go-away box.
enum : UInt32 { kHostCloseMessage = 0x636C6F73 };  // 'clos'

}  // namespace tbhost
