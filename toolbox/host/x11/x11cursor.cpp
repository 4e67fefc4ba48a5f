// Cursors of the X11 host: Mac 16x16 cursors as X pixmap cursors, kept by
// image because the program sets its cursor at every idle pass.
#include "XToolkit.h"

#include <cstring>

#include "toolbox/host/x11/x11state.h"

namespace tbhost {

void XbmOfMacCursor(const UInt16 data[16], const UInt16 mask[16], unsigned char src[32], unsigned char msk[32]) {
  auto reverse = [](unsigned v) {
    unsigned r = 0;
    for (int i = 0; i < 8; i++) r |= ((v >> i) & 1) << (7 - i);
    return (unsigned char)r;
  };
  for (int row = 0; row < 16; row++) {
    // An image pixel outside the mask still shows (the Mac inverted there).
    UInt16 m = UInt16(mask[row] | data[row]);
    src[2 * row] = reverse(data[row] >> 8);
    src[2 * row + 1] = reverse(data[row] & 0xFF);
    msk[2 * row] = reverse(m >> 8);
    msk[2 * row + 1] = reverse(m & 0xFF);
  }
}

namespace {

XCursor MakeCursor(const UInt16 data[16], const UInt16 mask[16], Point hot) {
  unsigned char src[32], msk[32];
  XbmOfMacCursor(data, mask, src, msk);
  Window root = DefaultRootWindow(x11.display);
  Pixmap ps = XCreateBitmapFromData(x11.display, root, (char *)src, 16, 16);
  Pixmap pm = XCreateBitmapFromData(x11.display, root, (char *)msk, 16, 16);
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  black.flags = white.flags = DoRed | DoGreen | DoBlue;
  unsigned hx = hot.h >= 0 && hot.h < 16 ? unsigned(hot.h) : 0;
  unsigned hy = hot.v >= 0 && hot.v < 16 ? unsigned(hot.v) : 0;
  XCursor c = XCreatePixmapCursor(x11.display, ps, pm, &black, &white, hx, hy);
  XFreePixmap(x11.display, ps);
  XFreePixmap(x11.display, pm);
  return c;
}

struct CachedCursor {
  UInt16 data[16], mask[16];
  Point hot;
  XCursor cursor;
};
const int kCachedCursors = 24;
CachedCursor cursorCache[kCachedCursors];
int cursorCount, cursorNextSlot;

}  // namespace

void X11SetCursor(const UInt16 data[16], const UInt16 mask[16], Point hot) {
  XCursor c = 0;
  for (int i = 0; i < cursorCount && !c; i++) {
    CachedCursor &k = cursorCache[i];
    if (!memcmp(k.data, data, sizeof k.data) && !memcmp(k.mask, mask, sizeof k.mask) &&
        k.hot.h == hot.h && k.hot.v == hot.v)
      c = k.cursor;
  }
  if (!c) {
    c = MakeCursor(data, mask, hot);
    // A full cache gives up its slots in turn; X keeps a freed cursor as
    // long as a window still shows it.
    int slot = cursorCount < kCachedCursors ? cursorCount++ : cursorNextSlot;
    cursorNextSlot = (slot + 1) % kCachedCursors;
    CachedCursor &k = cursorCache[slot];
    if (k.cursor) XFreeCursor(x11.display, k.cursor);
    memcpy(k.data, data, sizeof k.data);
    memcpy(k.mask, mask, sizeof k.mask);
    k.hot = hot;
    k.cursor = c;
  }
  if (c == x11.cursor) return;
  x11.cursor = c;
  for (NativeWindow *w = x11.windows; w; w = w->next) {
    if (w->dead) continue;
    XDefineCursor(x11.display, XtWindow(w->shell), c);
    XDefineCursor(x11.display, XtWindow(w->area), c);
  }
  XFlush(x11.display);
}

}  // namespace tbhost
