// QuickDraw: ports, pens, colours, patterns, regions and drawing calls.  Every
// port owns a 32-bit 0x00RRGGBB pixel buffer that QuickDraw draws into in
// software; hosts copy dirty rectangles of window ports to the screen.
#pragma once
#include "MacTypes.h"

struct RGBColor {
  UInt16 red;  // 0..65535 each
  UInt16 green;
  UInt16 blue;
};

struct Pattern {
  UInt8 pat[8];  // 8x8, bit 7 of each byte is the leftmost pixel
};
typedef Pattern *PatPtr;
typedef PatPtr *PatHandle;

// Regions are kept as a bounding box plus an optional list of rectangles.
struct MacRegion {
  short rgnSize;
  Rect rgnBBox;
  short rectCount;  // 0 = the region is exactly rgnBBox (or empty)
  Rect *rects;      // malloc'ed list when rectCount > 0
};
typedef MacRegion *RgnPtr;
typedef RgnPtr *RgnHandle;

struct PenState {
  Point pnLoc;
  Point pnSize;
  short pnMode;
  Pattern pnPat;
};

struct GrafPort {
  short device;
  // Pixel storage.  Pixel (0,0) of the buffer is the local point
  // (pixBounds.left, pixBounds.top); rowPixels is the row stride in pixels.
  UInt32 *pixels;
  int rowPixels;
  Rect pixBounds;
  Rect portRect;     // local coordinates of the drawable area
  RgnHandle visRgn;
  RgnHandle clipRgn;
  Pattern bkPat;
  Pattern fillPat;
  Point pnLoc;
  Point pnSize;
  short pnMode;
  Pattern pnPat;
  short pnVis;       // 0 visible, negative hidden
  short txFont;
  Style txFace;
  short txMode;
  short txSize;
  RGBColor rgbFgColor;
  RGBColor rgbBkColor;
  long fgColor;      // classic colour constants (blackColor ...) kept for GetForeColor users
  long bkColor;
  Rect dirty;        // local rectangle touched since the host last presented it
  void *owner;       // the window record or GWorld that owns this port
};
typedef GrafPort *GrafPtr;
typedef GrafPort CGrafPort;
typedef CGrafPort *CGrafPtr;
typedef GrafPtr WindowPtr;   // a window record begins with its port (Windows.h)
typedef WindowPtr DialogPtr;
typedef CGrafPtr GWorldPtr;
