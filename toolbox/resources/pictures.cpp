// Pictures: the 'PICT' form the resource compiler writes, checked as it is
// read, drawn by scaling each operation from the frame to the destination.
#include "QuickdrawPictures.h"
#include "Memory.h"
#include "Resources.h"

#include <cstring>

namespace {

// The cast to short keeps the sign: bytes FE FF give -2.
short S16(const UInt8 *p) { return short(UInt16(p[0] | p[1] << 8)); }

// Linear map, multiplied in long before dividing: 25 in a frame of 0 to 100, drawn to 50 to 250,
// gives 50 + 25 * 200 / 100 = 100. A frame with no extent puts every point at to0, which avoids
// dividing by zero.
short Scale(short v, short from0, short from1, short to0, short to1) {
  if (from1 == from0) return to0;
  return short(to0 + long(v - from0) * (to1 - to0) / (from1 - from0));
}

}  // namespace

PicHandle GetPicture(short picID) { return reinterpret_cast<PicHandle>(GetResource('PICT', picID)); }

// A handle still in the Resource Manager's map goes back through it, so the next GetPicture loads
// a new copy; a detached one is simply disposed.
void KillPicture(PicHandle pic) {
  if (!pic) return;
  if (HomeResFile(reinterpret_cast<Handle>(pic)) != kResFileNotOpened) ReleaseResource(reinterpret_cast<Handle>(pic));
  else DisposeHandle(reinterpret_cast<Handle>(pic));
}

void DrawPicture(PicHandle pic, const Rect *dst) {
  if (!pic || !*pic || !dst || !qd.thePort) return;
  const UInt8 *d = reinterpret_cast<const UInt8 *>(*pic);
  long size = GetHandleSize(reinterpret_cast<Handle>(pic));
  if (size < 10) return;
  Rect frame = {S16(d), S16(d + 2), S16(d + 4), S16(d + 6)};
  // Through UInt16, so a count above 32767 does not turn negative and skip the loop.
  int count = UInt16(S16(d + 8));
  long at = 10;
  RGBColor saved;
  GetForeColor(&saved);
  PenState pen;
  GetPenState(&pen);
  // A truncated operation ends the loop, not the function: earlier ones stay drawn and the pen and
  // colour are still restored.
  for (int i = 0; i < count; i++) {
    // op (4), rect (8), colour (6), then a length-prefixed text.
    if (at + 19 > size || at + 19 + d[at + 18] > size) break;
    FourCharCode op = UInt32(d[at]) | UInt32(d[at + 1]) << 8 | UInt32(d[at + 2]) << 16 | UInt32(d[at + 3]) << 24;
    const UInt8 *q = d + at + 4;
    Rect r = {Scale(S16(q), frame.top, frame.bottom, dst->top, dst->bottom),
              Scale(S16(q + 2), frame.left, frame.right, dst->left, dst->right),
              Scale(S16(q + 4), frame.top, frame.bottom, dst->top, dst->bottom),
              Scale(S16(q + 6), frame.left, frame.right, dst->left, dst->right)};
    RGBColor c = {UInt16(S16(q + 8)), UInt16(S16(q + 10)), UInt16(S16(q + 12))};
    const UInt8 *text = d + at + 18;
    RGBForeColor(&c);
    PenNormal();
    switch (op) {
      case 'frec': FrameRect(&r); break;
      case 'prec': PaintRect(&r); break;
      case 'fovl': FrameOval(&r); break;
      case 'povl': PaintOval(&r); break;
      case 'line':
        MoveTo(r.left, r.top);
        LineTo(r.right, r.bottom);
        break;
      case 'text':
        MoveTo(r.left, r.bottom);
        DrawString(text);
        break;
      default: break;  // unknown operations are skipped
    }
    // 18 fixed bytes, the length byte and the text: five characters advance 24.
    at += 19 + text[0];
  }
  SetPenState(&pen);
  RGBForeColor(&saved);
}
