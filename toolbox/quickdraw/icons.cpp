// Plotting icon images: 1-bit with mask, or 8-bit colour in the system palette.
#include "Icons.h"
#include "qdinternal.h"

UInt32 SystemPaletteColour(UInt8 i) {
  // 215 colours of a 6x6x6 cube (without black), then ten-step ramps of red,
  // green, blue and grey, then black.
  static const UInt8 kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  if (i < 215) {
    UInt32 r = 0xFF - (i / 36) * 0x33, g = 0xFF - (i / 6 % 6) * 0x33, b = 0xFF - (i % 6) * 0x33;
    return r << 16 | g << 8 | b;
  }
  if (i == 255) return 0;
  UInt32 v = kRamp[(i - 215) % 10];
  switch ((i - 215) / 10) {
    case 0: return v << 16;
    case 1: return v << 8;
    case 2: return v;
    default: return v << 16 | v << 8 | v;
  }
}

static short Place(short lo, short hi, short size, int where) {  // where: 0 centre, 1 low edge, 2 high edge
  if (where == 1) return lo;
  if (where == 2) return short(hi - size);
  return short(lo + (hi - lo - size) / 2);
}

OSErr PlotIconData(const Rect *r, IconAlignmentType align, IconTransformType transform, const IconImage *icon) {
  GrafPtr port = qd.thePort;
  if (!r || !icon || !icon->bits || (icon->size != 16 && icon->size != 32)) return -50;
  int s = icon->size, rb = s / 8;
  int v = align & 0x03, h = (align & 0x0C) >> 2;  // vertical: 1 centre 2 top 3 bottom; horizontal: 1 centre 2 left 3 right
  short top = Place(r->top, r->bottom, short(s), v == 2 ? 1 : v == 3 ? 2 : 0);
  short left = Place(r->left, r->right, short(s), h == 2 ? 1 : h == 3 ? 2 : 0);
  qdi::Painter p;
  if (!qdi::BeginPaint(p, port, srcCopy, nullptr)) return noErr;
  UInt32 row[32];
  for (int y = 0; y < s; y++) {
    int x = 0;
    while (x < s) {
      auto masked = [&](int k) {
        const UInt8 *m = icon->mask ? icon->mask : icon->bits;
        return (m[y * rb + k / 8] >> (7 - k % 8)) & 1;
      };
      while (x < s && !masked(x)) x++;
      int start = x;
      for (; x < s && masked(x); x++) {
        bool ink = (icon->bits[y * rb + x / 8] >> (7 - x % 8)) & 1;
        UInt32 c = icon->colour8 ? SystemPaletteColour(icon->colour8[y * s + x]) : (ink ? p.fg : p.bk);
        if ((transform & 0x03) == kTransformDisabled)  // halfway to the background
          c = (((c >> 1) & 0x7F7F7F) + ((p.bk >> 1) & 0x7F7F7F));
        if (transform & kTransformSelected) c = (c >> 1) & 0x7F7F7F;  // darkened
        row[x - start] = c;
      }
      if (x > start) qdi::PaintPixelsSpan(p, short(top + y), short(left + start), short(x - start), row);
    }
  }
  qdi::EndPaint(p);
  return noErr;
}
