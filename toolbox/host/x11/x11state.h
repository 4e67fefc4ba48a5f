// Shared state of the X11 host: the display, the Xt context and shell, the
// visual's pixel layout and the list of native windows (one X top-level each).
#pragma once
#include "XToolkit.h"

#include "toolbox/host/host.h"

namespace tbhost {

struct NativeWindow {
  void *cookie;        // the Toolbox window record (it begins with its port)
  Widget shell;        // topLevelShell, or overrideShell for the overlay layer
  Widget area;         // the drawing widget the buffer is copied to
  WindowLayer layer;
  short left, top;     // content origin in Toolbox global coordinates
  short width, height; // content size in pixels
  int actualX, actualY;  // where X last showed the content (root coordinates)
  int actualWidth, actualHeight;
  int offsetX, offsetY;  // actual minus (left, top) until the Toolbox follows a frame move
  bool moveAsked, sizeAsked;  // our own move or resize is on its way through X
  UInt32 askedTicks;
  const UInt32 *shownPixels;  // overlays: last presented buffer, copied again on Expose
  int shownRowPixels;
  bool visible;
  bool focused;        // holds the X input focus
  bool dead;           // destroyed; freed once no dispatch is running
  NativeWindow *next;
};

struct X11State {
  XtAppContext app;
  Widget appShell;
  Display *display;
  Visual *visual;
  int depth;
  Colormap colormap;
  int redShift, greenShift, blueShift;  // where each 8-bit channel lands...
  int redBits, greenBits, blueBits;     // ...and how many of its bits survive
  unsigned long whitePixel;
  GC gc;
  Atom wmDeleteWindow;
  unsigned int cmdMask, optionMask;     // X modifier bits of Alt/Meta and Super/AltGr
  NativeWindow *windows;
  NativeWindow *grabWindow;  // where the button went down, while it is held
  XCursor cursor;             // the cursor in force, defined on every window
  bool appActive;            // one of our windows has the focus (resume/suspend)
  int dispatchDepth;         // nested pumps (callbacks may wait for the user)
  unsigned long posted;      // Toolbox events posted so far
  bool keyDown[256];         // X key codes held, for autoKey
};

extern X11State x11;

// x11cursor.cpp
// X bitmaps (leftmost pixel in bit 0) of a Mac cursor's image and mask (rows of
// 16 bits, leftmost pixel in the top bit).
void XbmOfMacCursor(const UInt16 data[16], const UInt16 mask[16], unsigned char src[32], unsigned char msk[32]);
void X11SetCursor(const UInt16 data[16], const UInt16 mask[16], Point hotSpot);

// x11events.cpp
void AddWindowHandlers(NativeWindow *w);
void X11Pump(long maxTicks);
UInt16 X11Modifiers(unsigned int xState, bool buttonUp);
UInt16 X11CurrentModifiers();
void X11MouseState(Point *global, bool *buttonDown);
void X11KeyMap(UInt32 keys[4]);
UInt32 X11Ticks();

// x11host.cpp: copies a rectangle of a 0x00RRGGBB buffer (its first pixel the
// content's top-left) into the window, clipped to the window.
void X11PresentRect(NativeWindow *w, const UInt32 *pixels, int rowPixels, int x, int y, int width, int height);

}  // namespace tbhost
