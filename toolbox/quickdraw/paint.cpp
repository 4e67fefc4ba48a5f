// The span painter and the shape calls built on it: lines, rectangles, round
// rectangles, ovals and regions, each framed, painted, erased, inverted or filled.
#include "qdinternal.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace qdi {

static bool (*undrawnPorts)(GrafPtr) = nullptr;

void SetUndrawnPorts(bool (*undrawn)(GrafPtr port)) { undrawnPorts = undrawn; }

bool BeginPaint(Painter &p, GrafPtr port, short mode, const Pattern *pat, RgnHandle mask, bool portClip) {
  p = Painter();
  if (!port || !port->pixels) return false;
  if (undrawnPorts && undrawnPorts(port)) return false;
  p.port = port;
  Rect box = port->pixBounds;
  if (portClip && !SectRect(&port->portRect, &port->pixBounds, &box)) return false;
  std::vector<Rect> c{box};
  if (portClip) {
    c = CombineRects(c, RegionRects(port->visRgn), kSect);
    c = CombineRects(c, RegionRects(port->clipRgn), kSect);
  }
  if (mask) c = CombineRects(c, RegionRects(mask), kSect);
  if (c.empty()) return false;
  p.clip.swap(c);
  p.clipBox = p.clip[0];
  for (const Rect &r : p.clip) UnionRect(&p.clipBox, &r, &p.clipBox);
  p.mode = mode;
  if (pat) p.pat = *pat;
  p.fg = PixelOf(port->rgbFgColor);
  p.bk = PixelOf(port->rgbBkColor);
  return true;
}

void EndPaint(Painter &p) {
  if (p.any) MarkPortDirty(p.port, &p.touched);
  p.any = false;
}

static inline void Touch(Painter &p, short y, short x0, short x1) {
  Rect r{y, x0, short(y + 1), x1};
  if (!p.any) {
    p.touched = r;
    p.any = true;
  } else {
    UnionRect(&p.touched, &r, &p.touched);
  }
}

// One pixel through the mode's op; `bit` is the pattern or source bit.
static inline void Apply(const Painter &p, UInt32 *dst, bool bit) {
  if (p.mode & 4) bit = !bit;
  switch (p.mode & 3) {
    case 0: *dst = bit ? p.fg : p.bk; break;            // copy
    case 1: if (bit) *dst = p.fg; break;                // or
    case 2: if (bit) *dst ^= 0xFFFFFF; break;           // xor
    case 3: if (bit) *dst = p.bk; break;                // bic
  }
}

// Calls f(x0, x1) for each clipped piece of row y.
template <class F>
static void ForClipped(Painter &p, short y, short x0, short x1, F f) {
  for (const Rect &c : p.clip) {
    if (y < c.top || y >= c.bottom) continue;
    short a = std::max(x0, c.left), b = std::min(x1, c.right);
    if (a >= b) continue;
    f(a, b);
    Touch(p, y, a, b);
  }
}

static inline UInt32 *PixelAt(GrafPtr port, short x, short y) {
  return port->pixels + size_t(y - port->pixBounds.top) * port->rowPixels + (x - port->pixBounds.left);
}

void PaintSpan(Painter &p, short y, short x0, short x1) {
  if (y < p.clipBox.top || y >= p.clipBox.bottom) return;
  ForClipped(p, y, x0, x1, [&](short a, short b) {
    UInt8 row = p.pat.pat[(y - p.port->pixBounds.top) & 7];
    UInt32 *d = PixelAt(p.port, a, y);
    for (short x = a; x < b; x++, d++) Apply(p, d, (row >> (7 - ((x - p.port->pixBounds.left) & 7))) & 1);
  });
}

void PaintBitsSpan(Painter &p, short y, short x0, short count, const UInt8 *bits, int bitOffset) {
  ForClipped(p, y, x0, short(x0 + count), [&](short a, short b) {
    UInt32 *d = PixelAt(p.port, a, y);
    for (short x = a; x < b; x++, d++) {
      int k = bitOffset + (x - x0);
      Apply(p, d, (bits[k >> 3] >> (7 - (k & 7))) & 1);
    }
  });
}

void PaintPixelsSpan(Painter &p, short y, short x0, short count, const UInt32 *src) {
  ForClipped(p, y, x0, short(x0 + count), [&](short a, short b) {
    UInt32 *d = PixelAt(p.port, a, y);
    const UInt32 *s = src + (a - x0);
    for (short x = a; x < b; x++, d++, s++) {
      UInt32 v = *s & 0xFFFFFF;
      switch (p.mode) {
        case srcCopy: *d = v; break;
        case notSrcCopy: *d = v ^ 0xFFFFFF; break;
        case srcOr: case transparent: if (v != p.bk) *d = v; break;
        case srcXor: if (v != 0xFFFFFF) *d ^= 0xFFFFFF; break;
        case srcBic: if (v != 0xFFFFFF) *d = p.bk; break;
        default: *d = v; break;
      }
    }
  });
}

bool RowExtent(const RoundShape &s, short y, short *x0, short *x1) {
  const Rect &r = s.r;
  if (y < r.top || y >= r.bottom || r.left >= r.right) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  int ow = std::min<int>(std::max<int>(s.ow, 0), w), oh = std::min<int>(std::max<int>(s.oh, 0), h);
  *x0 = r.left;
  *x1 = r.right;
  if (ow < 2 || oh < 2) return true;
  double a = ow / 2.0, b = oh / 2.0;
  double yc = y + 0.5, dy = 0;
  if (yc < r.top + b)
    dy = r.top + b - yc;
  else if (yc > r.bottom - b)
    dy = yc - (r.bottom - b);
  else
    return true;
  double t = 1.0 - (dy / b) * (dy / b);
  double dx = t > 0 ? a * std::sqrt(t) : 0;
  short inset = short(std::lround(a - dx));
  *x0 = short(r.left + inset);
  *x1 = short(r.right - inset);
  return *x0 < *x1;
}

void PaintRoundShape(Painter &p, const RoundShape &s) {
  short y0 = std::max(s.r.top, p.clipBox.top), y1 = std::min(s.r.bottom, p.clipBox.bottom);
  for (short y = y0; y < y1; y++) {
    short a, b;
    if (RowExtent(s, y, &a, &b)) PaintSpan(p, y, a, b);
  }
}

// The frame is the shape less its interior: the pixels that stay inside when
// moved by up to the pen width across or the pen height up and down.  Rows are
// single intervals, so a row's interior is its interval narrowed by the pen
// width, cut to the intervals of the rows within the pen height.  Outlines are
// closed for every size, thin ovals included, and one pen wide at the corners.
void FrameRoundShape(Painter &p, const RoundShape &s, Point pen) {
  short y0 = std::max(s.r.top, p.clipBox.top), y1 = std::min(s.r.bottom, p.clipBox.bottom);
  for (short y = y0; y < y1; y++) {
    short a, b;
    if (!RowExtent(s, y, &a, &b)) continue;
    int c = a + pen.h, d = b - pen.h;
    bool interior = y - pen.v >= s.r.top && y + pen.v < s.r.bottom;
    for (int k = -pen.v; interior && k <= pen.v; k++) {
      short ka, kb;
      if (!RowExtent(s, short(y + k), &ka, &kb)) interior = false;
      c = std::max<int>(c, ka);
      d = std::min<int>(d, kb);
    }
    if (!interior || c >= d) {
      PaintSpan(p, y, a, b);
      continue;
    }
    PaintSpan(p, y, a, short(c));
    PaintSpan(p, y, short(d), b);
  }
}

}  // namespace qdi

using namespace qdi;

// --- Lines: the pen rectangle hangs below and right of each point of the path.

void LineTo(short h, short v) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  Point from = port->pnLoc;
  port->pnLoc = Point{v, h};
  if (!PenVisible(port) || port->pnSize.h <= 0 || port->pnSize.v <= 0) return;
  Painter p;
  if (!BeginPaint(p, port, port->pnMode, &port->pnPat)) return;
  // Rows covered by the pen along the Bresenham path; each row's cover is one
  // interval because the path is monotonic.
  std::map<int, std::pair<int, int>> rows;
  // Walk from the upper (then left) end, so a line drawn back over itself in
  // the other direction covers exactly the same pixels.
  Point to = Point{v, h};
  if (to.v < from.v || (to.v == from.v && to.h < from.h)) std::swap(from, to);
  h = to.h;
  v = to.v;
  int x = from.h, y = from.v, dx = std::abs(h - x), dy = -std::abs(v - y);
  int sx = x < h ? 1 : -1, sy = y < v ? 1 : -1, err = dx + dy;
  for (;;) {
    for (int r = y; r < y + port->pnSize.v; r++) {
      auto it = rows.find(r);
      if (it == rows.end())
        rows[r] = {x, x};
      else
        it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
    }
    if (x == h && y == v) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  for (auto &r : rows) PaintSpan(p, short(r.first), short(r.second.first), short(r.second.second + port->pnSize.h));
  EndPaint(p);
}

void Line(short dh, short dv) {
  if (qd.thePort) LineTo(short(qd.thePort->pnLoc.h + dh), short(qd.thePort->pnLoc.v + dv));
}

// --- Rectangles, round rectangles, ovals ---

enum Verb { kFrame, kPaint, kErase, kInvert, kFill };

// The pattern and mode each verb draws with.
static bool BeginVerb(Painter &p, GrafPtr port, Verb verb, const Pattern *fillPat) {
  switch (verb) {
    case kFrame: case kPaint: return BeginPaint(p, port, port->pnMode, &port->pnPat);
    case kErase: return BeginPaint(p, port, patCopy, &port->bkPat);
    case kInvert: return BeginPaint(p, port, patXor, &qd.black);
    case kFill: return fillPat && BeginPaint(p, port, patCopy, fillPat);
  }
  return false;
}

static void DrawShape(const RoundShape &s, Verb verb, const Pattern *fillPat) {
  GrafPtr port = qd.thePort;
  if (!port || EmptyRect(&s.r)) return;
  if ((verb == kFrame || verb == kPaint) && !PenVisible(port)) return;
  Painter p;
  if (!BeginVerb(p, port, verb, fillPat)) return;
  if (verb == kFill) port->fillPat = *fillPat;
  if (verb == kFrame)
    FrameRoundShape(p, s, port->pnSize);
  else
    PaintRoundShape(p, s);
  EndPaint(p);
}

static RoundShape Shape(const Rect *r, short ow, short oh) {
  RoundShape s;
  s.r = *r;
  s.ow = ow;
  s.oh = oh;
  return s;
}

void FrameRect(const Rect *r) { DrawShape(Shape(r, 0, 0), kFrame, nullptr); }
void PaintRect(const Rect *r) { DrawShape(Shape(r, 0, 0), kPaint, nullptr); }
void EraseRect(const Rect *r) { DrawShape(Shape(r, 0, 0), kErase, nullptr); }
void InvertRect(const Rect *r) { DrawShape(Shape(r, 0, 0), kInvert, nullptr); }
void FillRect(const Rect *r, const Pattern *pat) { DrawShape(Shape(r, 0, 0), kFill, pat); }

void FrameRoundRect(const Rect *r, short ow, short oh) { DrawShape(Shape(r, ow, oh), kFrame, nullptr); }
void PaintRoundRect(const Rect *r, short ow, short oh) { DrawShape(Shape(r, ow, oh), kPaint, nullptr); }
void EraseRoundRect(const Rect *r, short ow, short oh) { DrawShape(Shape(r, ow, oh), kErase, nullptr); }
void InvertRoundRect(const Rect *r, short ow, short oh) { DrawShape(Shape(r, ow, oh), kInvert, nullptr); }
void FillRoundRect(const Rect *r, short ow, short oh, const Pattern *pat) { DrawShape(Shape(r, ow, oh), kFill, pat); }

static RoundShape OvalOf(const Rect *r) { return Shape(r, short(r->right - r->left), short(r->bottom - r->top)); }
void FrameOval(const Rect *r) { DrawShape(OvalOf(r), kFrame, nullptr); }
void PaintOval(const Rect *r) { DrawShape(OvalOf(r), kPaint, nullptr); }
void EraseOval(const Rect *r) { DrawShape(OvalOf(r), kErase, nullptr); }
void InvertOval(const Rect *r) { DrawShape(OvalOf(r), kInvert, nullptr); }
void FillOval(const Rect *r, const Pattern *pat) { DrawShape(OvalOf(r), kFill, pat); }

// --- Regions ---

static void DrawRegion(RgnHandle rgn, Verb verb, const Pattern *fillPat) {
  GrafPtr port = qd.thePort;
  if (!port || !rgn) return;
  if ((verb == kFrame || verb == kPaint) && !PenVisible(port)) return;
  std::vector<Rect> rs = RegionRects(rgn);
  if (verb == kFrame) {
    // As for shapes: the interior is what stays inside when moved by up to the
    // pen width across or the pen height up and down.
    std::vector<Rect> inner = rs;
    auto keepMoved = [&](int dx, int dy) {
      std::vector<Rect> moved = rs;
      for (Rect &r : moved) OffsetRect(&r, short(dx), short(dy));
      inner = CombineRects(inner, moved, kSect);
    };
    for (int dx = -port->pnSize.h; dx <= port->pnSize.h; dx++)
      if (dx) keepMoved(dx, 0);
    for (int dy = -port->pnSize.v; dy <= port->pnSize.v; dy++)
      if (dy) keepMoved(0, dy);
    rs = CombineRects(rs, inner, kDiff);
  }
  Painter p;
  if (!BeginVerb(p, port, verb, fillPat)) return;
  for (const Rect &r : rs)
    for (short y = std::max(r.top, p.clipBox.top); y < std::min(r.bottom, p.clipBox.bottom); y++)
      PaintSpan(p, y, r.left, r.right);
  EndPaint(p);
}

void FrameRgn(RgnHandle rgn) { DrawRegion(rgn, kFrame, nullptr); }
void PaintRgn(RgnHandle rgn) { DrawRegion(rgn, kPaint, nullptr); }
void EraseRgn(RgnHandle rgn) { DrawRegion(rgn, kErase, nullptr); }
void InvertRgn(RgnHandle rgn) { DrawRegion(rgn, kInvert, nullptr); }
void FillRgn(RgnHandle rgn, const Pattern *pat) { DrawRegion(rgn, kFill, pat); }
