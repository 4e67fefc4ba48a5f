// QuickDraw internals shared by its source files: region rectangle lists,
// colour packing and the span painter every drawing call goes through.
#pragma once
#include "Quickdraw.h"
#include <vector>

namespace qdi {

// --- Regions as rectangle lists ---
std::vector<Rect> RegionRects(RgnHandle rgn);             // empty vector for an empty region
void SetRegionRects(RgnHandle rgn, const std::vector<Rect> &rects);
enum RegionOp { kUnion, kSect, kDiff, kXor };
std::vector<Rect> CombineRects(const std::vector<Rect> &a, const std::vector<Rect> &b, RegionOp op);

// --- Colour ---
inline UInt32 PixelOf(const RGBColor &c) {
  return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | UInt32(c.blue >> 8);
}
inline RGBColor ColorOf(UInt32 pixel) {
  RGBColor c;
  c.red = UInt16(((pixel >> 16) & 0xFF) * 0x0101);
  c.green = UInt16(((pixel >> 8) & 0xFF) * 0x0101);
  c.blue = UInt16((pixel & 0xFF) * 0x0101);
  return c;
}

// --- Ports ---
void SyncPortPixMap(GrafPtr port);
GrafPtr PortForPixels(const void *baseAddr);   // a registered port whose buffer starts there
bool PenVisible(GrafPtr port);

// --- Span painter ---
// Clips to portRect, the buffer, visRgn and clipRgn (and an extra mask region
// when given), applies a transfer mode with the port's colours and gathers the
// touched area, which End adds to the port's dirty rectangle.
struct Painter {
  GrafPtr port = nullptr;
  std::vector<Rect> clip;   // local coordinates, disjoint
  Rect clipBox{0, 0, 0, 0}; // bounds of clip: rows outside it are skipped
  short mode = patCopy;     // only the low 3 bits matter: op and "not"
  Pattern pat{};
  UInt32 fg = 0, bk = 0xFFFFFF;
  Rect touched{0, 0, 0, 0};
  bool any = false;
};
// A host that shows nothing of some ports (the headless host told not to
// draw windows) names them here; painting into them is skipped as into a port
// wholly clipped away.  Null: every port is painted.
void SetUndrawnPorts(bool (*undrawn)(GrafPtr port));
// A window's port.  While windows are made without pixels (a host on which
// windows are neither drawn nor shown) it has no buffer: painting into it and
// copying from it do nothing, and reading a pixel gives white.
OSErr InitWindowPort(GrafPtr port, short width, short height);
void SetWindowsWithoutPixels(bool on);
// portClip false limits drawing to the buffer and the mask only (CopyBits into
// a port that is not the current one).
bool BeginPaint(Painter &p, GrafPtr port, short mode, const Pattern *pat, RgnHandle mask = nullptr,
                bool portClip = true);
void EndPaint(Painter &p);
// Fills [x0, x1) of row y with the pattern.
void PaintSpan(Painter &p, short y, short x0, short x1);
// Row y from x0 with count pixels whose source bits come from `bits` starting at
// bit `bitOffset` (MSB first); the mode's op is applied per bit as for patterns.
void PaintBitsSpan(Painter &p, short y, short x0, short count, const UInt8 *bits, int bitOffset);
// Row y from x0: direct pixels; srcCopy replaces, srcOr/transparent skip pixels
// equal to the background colour, srcXor inverts where the source is not white,
// srcBic paints the background where the source is not white.
void PaintPixelsSpan(Painter &p, short y, short x0, short count, const UInt32 *src);

// A shape given as a row range and, per row, one filled interval.
struct RoundShape {
  Rect r;
  short ow, oh;  // corner oval diameters (0 = square corners)
};
bool RowExtent(const RoundShape &s, short y, short *x0, short *x1);
void PaintRoundShape(Painter &p, const RoundShape &s);
void FrameRoundShape(Painter &p, const RoundShape &s, Point pen);

// The port's text face for drawing and measuring.
struct FontFace;
const FontFace *CurrentFace(GrafPtr port, bool *synthBold);

}  // namespace qdi
