// Colour: foreground and background colours, colour indices, single pixels.
#include "qdinternal.h"

// Keeps the current port's foreground and background colours and reads or writes single pixels in
// its buffer. The setters only store into the port; BeginPaint turns the stored RGB values into
// pixel values when something is drawn. Reads go straight to the buffer through PortPixel, while
// SetCPixel goes through the span painter and so obeys clipping.
static RGBColor ClassicColour(long color) {
  switch (color) {
    case whiteColor: return RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    case redColor: return RGBColor{0xFFFF, 0, 0};
    case greenColor: return RGBColor{0, 0xFFFF, 0};
    case blueColor: return RGBColor{0, 0, 0xFFFF};
    case cyanColor: return RGBColor{0, 0xFFFF, 0xFFFF};
    case magentaColor: return RGBColor{0xFFFF, 0, 0xFFFF};
    case yellowColor: return RGBColor{0xFFFF, 0xFFFF, 0};
    default: return RGBColor{0, 0, 0};
  }
}

void RGBForeColor(const RGBColor *c) {
  if (qd.thePort && c) qd.thePort->rgbFgColor = *c;
}
void RGBBackColor(const RGBColor *c) {
  if (qd.thePort && c) qd.thePort->rgbBkColor = *c;
}
void GetForeColor(RGBColor *c) {
  if (qd.thePort && c) *c = qd.thePort->rgbFgColor;
}
void GetBackColor(RGBColor *c) {
  if (qd.thePort && c) *c = qd.thePort->rgbBkColor;
}
void ForeColor(long color) {
  if (!qd.thePort) return;
  qd.thePort->fgColor = color;
  qd.thePort->rgbFgColor = ClassicColour(color);
}
void BackColor(long color) {
  if (!qd.thePort) return;
  qd.thePort->bkColor = color;
  qd.thePort->rgbBkColor = ClassicColour(color);
}

// The index is the pixel value itself, not a position in a colour table.
long Color2Index(const RGBColor *c) { return long(qdi::PixelOf(*c)); }

void Index2Color(long index, RGBColor *c) { *c = qdi::ColorOf(UInt32(index) & 0xFFFFFF); }

// Null outside pixBounds, which places the buffer in local coordinates. With left 10, top 20 and
// rowPixels 100, h 15, v 22 is element 2 * 100 + 5 = 205.
static UInt32 *PortPixel(short h, short v) {
  GrafPtr p = qd.thePort;
  if (!p || !p->pixels) return nullptr;
  Point pt{v, h};
  if (!PtInRect(pt, &p->pixBounds)) return nullptr;
  return p->pixels + size_t(v - p->pixBounds.top) * p->rowPixels + (h - p->pixBounds.left);
}

void GetCPixel(short h, short v, RGBColor *c) {
  UInt32 *px = PortPixel(h, v);
  *c = qdi::ColorOf(px ? *px : 0xFFFFFF);
}

// True for any colour but white; outside the buffer it is false.
Boolean GetPixel(short h, short v) {
  UInt32 *px = PortPixel(h, v);
  return px && (*px & 0xFFFFFF) != 0xFFFFFF;
}

void SetCPixel(short h, short v, const RGBColor *c) {
  qdi::Painter p;
  if (!qdi::BeginPaint(p, qd.thePort, srcCopy, nullptr)) return;
  UInt32 px = qdi::PixelOf(*c);
  qdi::PaintPixelsSpan(p, v, h, 1, &px);
  qdi::EndPaint(p);
}
