// Moving pixels: CopyBits between ports and bit images (with scaling,
// clipping and a mask region), and ScrollRect.
#include "qdinternal.h"
#include <algorithm>
#include <cstring>

using namespace qdi;

static bool IsPixMap(const BitMap *b) { return (b->rowBytes & 0x8000) != 0; }
static int Stride(const BitMap *b) { return b->rowBytes & 0x3FFF; }

void CopyBits(const BitMap *srcBits, const BitMap *dstBits, const Rect *srcRect, const Rect *dstRect, short mode,
              RgnHandle maskRgn) {
  if (!srcBits || !dstBits || !srcRect || !dstRect || !srcBits->baseAddr || !dstBits->baseAddr) return;
  if (!IsPixMap(dstBits)) return;  // every destination we draw into is a 32-bit buffer
  int sw = srcRect->right - srcRect->left, sh = srcRect->bottom - srcRect->top;
  int dw = dstRect->right - dstRect->left, dh = dstRect->bottom - dstRect->top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;

  // The destination: a registered port (clipped by its regions when it is the
  // current port), or a bare image described by the BitMap alone.
  GrafPort bare;
  GrafPtr port = PortForPixels(dstBits->baseAddr);
  bool portClip = port && port == qd.thePort;
  if (!port) {
    memset(&bare, 0, sizeof bare);
    bare.pixels = reinterpret_cast<UInt32 *>(dstBits->baseAddr);
    bare.rowPixels = Stride(dstBits) / 4;
    bare.pixBounds = bare.portRect = dstBits->bounds;
    port = &bare;
  }
  // dstRect and the mask are in the BitMap's coordinates; the port may have
  // moved its origin since that BitMap was taken.
  short offH = short(port->pixBounds.left - dstBits->bounds.left), offV = short(port->pixBounds.top - dstBits->bounds.top);
  Rect dstLocal = *dstRect;
  OffsetRect(&dstLocal, offH, offV);
  dstRect = &dstLocal;
  RgnHandle mask = maskRgn;
  if (maskRgn && (offH || offV)) {
    mask = NewRgn();
    CopyRgn(maskRgn, mask);
    OffsetRgn(mask, offH, offV);
  }
  bool oneBit = !IsPixMap(srcBits);
  Painter p;
  short m = oneBit ? short(mode & 7) : mode;
  if (m == ditherCopy || m == blend || m == hilite) m = srcCopy;
  bool ok = BeginPaint(p, port, m, nullptr, mask, portClip);
  if (mask != maskRgn) DisposeRgn(mask);
  if (!ok) return;
  if (qd.thePort) {  // the current port's colours apply, whatever the destination
    p.fg = PixelOf(qd.thePort->rgbFgColor);
    p.bk = PixelOf(qd.thePort->rgbBkColor);
  }

  // Snapshot the source so a copy within one buffer reads unmodified pixels.
  const Rect &sb = srcBits->bounds;
  int stride = Stride(srcBits);
  std::vector<UInt32> src(size_t(sw) * sh, 0xFFFFFF);
  std::vector<bool> have(size_t(sw) * sh, false);
  for (int y = 0; y < sh; y++) {
    int sy = srcRect->top + y;
    if (sy < sb.top || sy >= sb.bottom) continue;
    const UInt8 *row = reinterpret_cast<const UInt8 *>(srcBits->baseAddr) + size_t(sy - sb.top) * stride;
    for (int x = 0; x < sw; x++) {
      int sx = srcRect->left + x;
      if (sx < sb.left || sx >= sb.right) continue;
      int bx = sx - sb.left;
      src[size_t(y) * sw + x] = oneBit ? ((row[bx >> 3] >> (7 - (bx & 7))) & 1) : reinterpret_cast<const UInt32 *>(row)[bx];
      have[size_t(y) * sw + x] = true;
    }
  }

  // Nearest-neighbour scaling, one destination row at a time, in runs of pixels the source has.
  std::vector<UInt32> row(dw);
  std::vector<UInt8> bits((dw + 7) / 8);
  for (int y = 0; y < dh; y++) {
    int sy = int(long(y) * sh / dh);
    int x = 0;
    while (x < dw) {
      while (x < dw && !have[size_t(sy) * sw + size_t(long(x) * sw / dw)]) x++;
      int start = x;
      while (x < dw && have[size_t(sy) * sw + size_t(long(x) * sw / dw)]) {
        UInt32 v = src[size_t(sy) * sw + size_t(long(x) * sw / dw)];
        if (oneBit) {
          int k = x - start;
          if (k % 8 == 0) bits[k / 8] = 0;
          if (v) bits[k / 8] |= UInt8(0x80 >> (k % 8));
        } else {
          row[x - start] = v;
        }
        x++;
      }
      if (x == start) continue;
      short dy = short(dstRect->top + y), dx = short(dstRect->left + start);
      if (oneBit)
        PaintBitsSpan(p, dy, dx, short(x - start), bits.data(), 0);
      else
        PaintPixelsSpan(p, dy, dx, short(x - start), row.data());
    }
  }
  EndPaint(p);
}

void ScrollRect(const Rect *r, short dh, short dv, RgnHandle updateRgn) {
  if (updateRgn) SetEmptyRgn(updateRgn);
  GrafPtr port = qd.thePort;
  if (!port || !r) return;
  RgnHandle area = NewRgn();
  if (!area) return;
  RectRgn(area, r);
  Painter p;
  bool ok = BeginPaint(p, port, patCopy, &port->bkPat, area);
  DisposeRgn(area);
  if (!ok) return;
  std::vector<Rect> region = p.clip;  // r within portRect, visRgn and clipRgn
  std::vector<Rect> moved = region;
  for (Rect &m : moved) OffsetRect(&m, dh, dv);
  std::vector<Rect> kept = CombineRects(region, moved, kSect);      // receives scrolled pixels
  std::vector<Rect> vacated = CombineRects(region, moved, kDiff);   // erased, to be redrawn

  Rect box = region[0];
  for (const Rect &x : region) UnionRect(&box, &x, &box);
  int bw = box.right - box.left;
  std::vector<UInt32> snap(size_t(bw) * (box.bottom - box.top));
  for (short y = box.top; y < box.bottom; y++)
    memcpy(&snap[size_t(y - box.top) * bw],
           port->pixels + size_t(y - port->pixBounds.top) * port->rowPixels + (box.left - port->pixBounds.left),
           size_t(bw) * sizeof(UInt32));
  Painter copy = p;
  copy.mode = srcCopy;
  for (const Rect &k : kept)
    for (short y = k.top; y < k.bottom; y++)
      PaintPixelsSpan(copy, y, k.left, short(k.right - k.left),
                      &snap[size_t(y - dv - box.top) * bw + (k.left - dh - box.left)]);
  for (const Rect &v : vacated)
    for (short y = v.top; y < v.bottom; y++) PaintSpan(p, y, v.left, v.right);
  if (copy.any) {
    if (p.any)
      UnionRect(&p.touched, &copy.touched, &p.touched);
    else
      p.touched = copy.touched, p.any = true;
  }
  EndPaint(p);
  if (updateRgn) SetRegionRects(updateRgn, vacated);
}
