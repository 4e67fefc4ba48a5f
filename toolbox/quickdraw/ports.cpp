// Ports: the QuickDraw globals, port buffers, origin and clipping, pen state,
// dirty tracking and the graphics devices.
#include "qdinternal.h"
#include "toolbox/host/host.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

// Holds the drawing state that the rest of QuickDraw works from: the shared globals, each port's
// pixel buffer and coordinates, its pen, and the one screen device. Setup runs from
// InitGlobalsOnce through InitPortBuffer to InitPort, which makes the new port current. Most later
// calls act on qd.thePort and do nothing when it is null. Drawing adds to a port's dirty rectangle
// in local coordinates, and TakePortDirty hands that area out in buffer coordinates and clears it.
// The PixMap inside a port is a copy of its buffer fields, so SyncPortPixMap has to follow a
// change to them.
QDGlobals qd;

namespace tbhost {
// Resolved when a host is linked in; QuickDraw itself never needs one.
Host *CurrentHost() __attribute__((weak));
}

static const Pattern kWhite = {{0, 0, 0, 0, 0, 0, 0, 0}};
static const Pattern kBlack = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
static const Pattern kGray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
static const Pattern kLtGray = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
static const Pattern kDkGray = {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

// The classic arrow: data then mask, hot spot at the tip.
static const Cursor kArrow = {
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
     0x0600, 0x0300, 0x0300, 0x0000},
    {(short)0xC000, (short)0xE000, (short)0xF000, (short)0xF800, (short)0xFC00, (short)0xFE00,
     (short)0xFF00, (short)0xFF80, (short)0xFFC0, (short)0xFFE0, (short)0xFE00, (short)0xEF00,
     (short)0xCF00, (short)0x0780, (short)0x0780, (short)0x0380},
    {1, 1}};

// Holds plain pointers and owns none of them. A port must leave the list before its memory goes
// away, which DisposePortBuffer sees to.
static std::vector<GrafPtr> bufferPorts;  // ports whose buffers CopyBits may address

static PixMap mainPixMap;
static PixMapPtr mainPixMapPtr = &mainPixMap;
static GDevice mainDevice;
static GDPtr mainDevicePtr = &mainDevice;
static GDHandle currentDevice = &mainDevicePtr;

// Fills n pixels with one value: a few set one by one, the rest copied from
// what is already filled in doubling blocks (a window's buffer is a few
// hundred thousand pixels, and every window made fills one).
static void FillPixels(UInt32 *pixels, size_t n, UInt32 value) {
  size_t done = std::min<size_t>(n, 64);
  for (size_t i = 0; i < done; i++) pixels[i] = value;
  // With n = 200, 64 pixels are set singly, then 64 are copied to make 128, then the last 72. The
  // step never exceeds what is already filled, so source and destination cannot overlap, as memcpy
  // requires.
  while (done < n) {
    size_t step = std::min(done, n - done);
    memcpy(pixels + done, pixels, step * sizeof(UInt32));
    done += step;
  }
}

// Entry points that need the globals call this themselves, so ports and devices work even before
// InitGraf has run.
static void InitGlobalsOnce() {
  static bool done = false;
  if (done) return;
  // Set before the work below, because SetQDScreenBounds calls back into this function and would
  // otherwise recurse without end.
  done = true;
  qd.white = kWhite;
  qd.black = kBlack;
  qd.gray = kGray;
  qd.ltGray = kLtGray;
  qd.dkGray = kDkGray;
  qd.arrow = kArrow;
  qd.randSeed = 1;
  mainDevice.gdType = 2;
  mainDevice.gdFlags = short(1 << gdDevType | 1 << ramInit | 1 << mainScreen | 1 << allInit | 1 << screenDevice |
                             1 << screenActive);
  mainDevice.gdPMap = &mainPixMapPtr;
  mainPixMap.pixelType = 16;
  mainPixMap.pixelSize = 32;
  mainPixMap.cmpCount = 3;
  mainPixMap.cmpSize = 8;
  // A default size that stands until InitGraf learns a real one from the host or a caller sets
  // another.
  SetQDScreenBounds(1024, 768);
}

// Keeps three descriptions of the screen in step: qd.screenBits, the device rectangle and the
// device's PixMap. Ports that already exist keep their size.
void SetQDScreenBounds(short width, short height) {
  InitGlobalsOnce();
  SetRect(&qd.screenBits.bounds, 0, 0, width, height);
  // The high bit marks the record as a PixMap rather than a BitMap, and the clamp keeps the byte
  // count clear of it. A width of 1024 gives 4096 bytes, stored as 0x9000.
  qd.screenBits.rowBytes = short(0x8000 | std::min(width * 4, 0x3FFF));
  mainDevice.gdRect = qd.screenBits.bounds;
  mainPixMap.bounds = qd.screenBits.bounds;
  mainPixMap.rowBytes = qd.screenBits.rowBytes;
}

void InitGraf(void *) {
  InitGlobalsOnce();
  // A weak function that nothing defines has a null address, so the symbol itself is tested before
  // it is called.
  if (tbhost::CurrentHost && tbhost::CurrentHost()) {
    tbhost::Host *h = tbhost::CurrentHost();
    short w = 0, ht = 0, depth = 0;
    if (h->screenInfo) h->screenInfo(&w, &ht, &depth);
    // A host that reports no usable size leaves the current bounds alone.
    if (w > 0 && ht > 0) SetQDScreenBounds(w, ht);
  }
  qd.thePort = nullptr;
}

namespace qdi {

// Rebuilds the port's PixMap from pixels, rowPixels and pixBounds. Information flows one way:
// edits made to the PixMap are overwritten by the next call.
void SyncPortPixMap(GrafPtr port) {
  PixMap &pm = port->portPixMap;
  pm.baseAddr = reinterpret_cast<Ptr>(port->pixels);
  pm.rowBytes = short(0x8000 | std::min(port->rowPixels * 4, 0x3FFF));
  pm.bounds = port->pixBounds;
  pm.pixelType = 16;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  pm.hRes = pm.vRes = 72 << 16;
  port->portPixMapPtr = &port->portPixMap;
}

GrafPtr PortForPixels(const void *baseAddr) {
  // Ports without a buffer have null pixels, so a null address would otherwise match one of them.
  if (!baseAddr) return nullptr;
  // Checked first as the likely case, and it also finds a current port that was never put in the
  // list. The address must be the exact start of the buffer.
  if (qd.thePort && qd.thePort->pixels == baseAddr) return qd.thePort;
  for (GrafPtr p : bufferPorts)
    if (p->pixels == baseAddr) return p;
  return nullptr;
}

bool PenVisible(GrafPtr port) { return port->pnVis >= 0; }

}  // namespace qdi

// Resets the drawing state but leaves the buffer and portRect as they are. portRect must be set
// beforehand because visRgn is made from it, and both region fields must be null or valid handles.
void InitPort(GrafPtr port) {
  InitGlobalsOnce();
  port->bkPat = kWhite;
  port->fillPat = kBlack;
  port->pnLoc = Point{0, 0};
  port->pnSize = Point{1, 1};
  port->pnMode = patCopy;
  port->pnPat = kBlack;
  port->pnVis = 0;
  port->txFont = systemFont;
  port->txFace = normal;
  port->txMode = srcOr;
  port->txSize = 0;
  port->txSpExtra = 0;
  port->rgbFgColor = RGBColor{0, 0, 0};
  port->rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  port->fgColor = blackColor;
  port->bkColor = whiteColor;
  if (!port->visRgn) port->visRgn = NewRgn();
  if (!port->clipRgn) port->clipRgn = NewRgn();
  RectRgn(port->visRgn, &port->portRect);
  // Opens the clip to nearly the whole coordinate range, so that at first visRgn and the buffer
  // are what limit drawing.
  SetRectRgn(port->clipRgn, -32767, -32767, 32767, 32767);
  qd.thePort = port;
}

// Windows made while windowsWithoutPixels is on get no pixel buffer: see
// qdi::SetWindowsWithoutPixels.
static bool windowsWithoutPixels = false;

// Builds a port from nothing and makes it current. The memset forgets any buffer and regions the
// port held, so a port in use goes through DisposePortBuffer first. Returns -50 for a negative
// size and -108 when memory runs out.
static OSErr InitPortBuffer(GrafPtr port, short width, short height, bool withPixels) {
  InitGlobalsOnce();
  if (width < 0 || height < 0) return -50;
  memset(port, 0, sizeof *port);
  // At least one pixel is allocated, so a port of zero width or height still has a non-null buffer
  // while pixBounds stays empty.
  size_t n = size_t(std::max<short>(width, 1)) * size_t(std::max<short>(height, 1));
  if (withPixels) {
    port->pixels = static_cast<UInt32 *>(malloc(n * sizeof(UInt32)));
    if (!port->pixels) return -108;
    FillPixels(port->pixels, n, 0xFFFFFF);
    port->ownsPixels = true;
  }
  port->rowPixels = std::max<short>(width, 1);
  SetRect(&port->pixBounds, 0, 0, width, height);
  port->portRect = port->pixBounds;
  port->dirty = port->pixBounds;  // never shown yet
  port->visRgn = NewRgn();
  port->clipRgn = NewRgn();
  // The regions are made here rather than left to InitPort, which has no way to report failure.
  // DisposePortBuffer copes with a half-built port, since null pointers are accepted throughout
  // it.
  if (!port->visRgn || !port->clipRgn) {
    DisposePortBuffer(port);
    return -108;
  }
  qdi::SyncPortPixMap(port);
  InitPort(port);
  // Removing the port before adding it keeps it listed once when the same record is initialised
  // again.
  bufferPorts.erase(std::remove(bufferPorts.begin(), bufferPorts.end(), port), bufferPorts.end());
  bufferPorts.push_back(port);
  return noErr;
}

OSErr InitPortForBuffer(GrafPtr port, short width, short height) { return InitPortBuffer(port, width, height, true); }

OSErr qdi::InitWindowPort(GrafPtr port, short width, short height) {
  return InitPortBuffer(port, width, height, !windowsWithoutPixels);
}

void qdi::SetWindowsWithoutPixels(bool on) { windowsWithoutPixels = on; }

// Resizes while keeping the top left part of the picture; new area is white. Going from 100 to 150
// wide keeps columns 0 to 99 and whitens 100 to 149. If allocation fails the port is unchanged, as
// no field is written before that point.
OSErr ResizePortBuffer(GrafPtr port, short width, short height) {
  if (width < 0 || height < 0) return -50;
  int w = std::max<short>(width, 1), h = std::max<short>(height, 1);
  // A window made without pixels stays without.
  if (port->pixels) {
    UInt32 *np = static_cast<UInt32 *>(malloc(size_t(w) * size_t(h) * sizeof(UInt32)));
    if (!np) return -108;
    int oldW = port->pixBounds.right - port->pixBounds.left, oldH = port->pixBounds.bottom - port->pixBounds.top;
    // Copies pixel by pixel because the two buffers differ in row length. The source index uses
    // the old rowPixels, so that field may be updated only after this loop.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        np[size_t(y) * w + x] = (x < oldW && y < oldH) ? port->pixels[size_t(y) * port->rowPixels + x] : 0xFFFFFF;
    if (port->ownsPixels) free(port->pixels);
    port->pixels = np;
    port->ownsPixels = true;
  }
  port->rowPixels = w;
  // The left and top edges stay put, so an origin chosen with SetOrigin survives the resize.
  port->pixBounds.right = port->pixBounds.left + width;
  port->pixBounds.bottom = port->pixBounds.top + height;
  port->portRect.right = port->portRect.left + width;
  port->portRect.bottom = port->portRect.top + height;
  // Visibility goes back to the whole port, and any narrower visRgn set earlier has to be worked
  // out again by the caller.
  RectRgn(port->visRgn, &port->portRect);
  qdi::SyncPortPixMap(port);
  if (std::find(bufferPorts.begin(), bufferPorts.end(), port) == bufferPorts.end()) bufferPorts.push_back(port);
  return noErr;
}

// Releases what the port owns but not the port record itself. Every released field is nulled, so a
// second call does no harm.
void DisposePortBuffer(GrafPtr port) {
  if (!port) return;
  bufferPorts.erase(std::remove(bufferPorts.begin(), bufferPorts.end(), port), bufferPorts.end());
  // Pixels the port does not own are left for their owner to free.
  if (port->ownsPixels) free(port->pixels);
  port->pixels = nullptr;
  port->ownsPixels = false;
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  port->visRgn = port->clipRgn = nullptr;
  // Without this, later calls would go on using a port that has lost its regions and buffer.
  if (qd.thePort == port) qd.thePort = nullptr;
}

// Gives the port a buffer of its own as large as the screen, so its drawing does not land in
// another port's pixels.
void OpenPort(GrafPtr port) {
  InitGlobalsOnce();
  const Rect &b = qd.screenBits.bounds;
  InitPortForBuffer(port, b.right - b.left, b.bottom - b.top);
}

void ClosePort(GrafPtr port) { DisposePortBuffer(port); }

void SetPort(GrafPtr port) { qd.thePort = port; }
void GetPort(GrafPtr *port) { *port = qd.thePort; }

void SetOrigin(short h, short v) {
  GrafPtr p = qd.thePort;
  if (!p) return;
  short dh = h - p->portRect.left, dv = v - p->portRect.top;
  if (!dh && !dv) return;
  OffsetRect(&p->portRect, dh, dv);
  OffsetRect(&p->pixBounds, dh, dv);
  // clipRgn is not shifted, so a clip set earlier keeps its numbers and covers different pixels
  // afterwards.
  OffsetRgn(p->visRgn, dh, dv);
  if (!EmptyRect(&p->dirty)) OffsetRect(&p->dirty, dh, dv);
  p->globalOrigin.h -= dh;
  p->globalOrigin.v -= dv;
  qdi::SyncPortPixMap(p);
}

// Changes portRect alone; the buffer, pixBounds and visRgn keep their size. ResizePortBuffer is
// the call that changes them together.
void PortSize(short width, short height) {
  if (!qd.thePort) return;
  qd.thePort->portRect.right = qd.thePort->portRect.left + width;
  qd.thePort->portRect.bottom = qd.thePort->portRect.top + height;
}

void MovePortTo(short leftGlobal, short topGlobal) {
  if (qd.thePort) SetPortGlobalTopLeft(qd.thePort, leftGlobal, topGlobal);
}

// globalOrigin is what gets added to a local point, so the port's own top left is subtracted here.
// With portRect.left 10 and h 100 it becomes 90, and local 10 maps to global 100.
void SetPortGlobalTopLeft(GrafPtr port, short h, short v) {
  port->globalOrigin.h = h - port->portRect.left;
  port->globalOrigin.v = v - port->portRect.top;
}

void LocalToGlobal(Point *pt) {
  if (!qd.thePort) return;
  pt->h += qd.thePort->globalOrigin.h;
  pt->v += qd.thePort->globalOrigin.v;
}

void GlobalToLocal(Point *pt) {
  if (!qd.thePort) return;
  pt->h -= qd.thePort->globalOrigin.h;
  pt->v -= qd.thePort->globalOrigin.v;
}

void ClipRect(const Rect *r) {
  if (qd.thePort) RectRgn(qd.thePort->clipRgn, r);
}
void GetClip(RgnHandle rgn) {
  if (qd.thePort) CopyRgn(qd.thePort->clipRgn, rgn);
}
void SetClip(RgnHandle rgn) {
  if (qd.thePort) CopyRgn(rgn, qd.thePort->clipRgn);
}

// The handle points into the port record itself, so it lasts as long as the port and must not be
// disposed.
PixMapHandle GetPortPixMap(CGrafPtr port) {
  qdi::SyncPortPixMap(port);
  return &port->portPixMapPtr;
}

const BitMap *GetPortBitMapForCopyBits(CGrafPtr port) {
  qdi::SyncPortPixMap(port);
  // The cast works because a PixMap starts with the same fields as a BitMap: base address, row
  // bytes and bounds. The high bit of rowBytes tells a reader which one it has.
  return reinterpret_cast<const BitMap *>(&port->portPixMap);
}

Rect *GetPortBounds(CGrafPtr port, Rect *r) {
  *r = port->portRect;
  return r;
}

void MarkPortDirty(GrafPtr port, const Rect *local) {
  if (!port || EmptyRect(local)) return;
  // An empty dirty rectangle is replaced, not joined. A union of {0, 0, 0, 0} with an area at 10
  // to 20 would stretch it to 0 to 20.
  if (EmptyRect(&port->dirty))
    port->dirty = *local;
  else
    UnionRect(&port->dirty, local, &port->dirty);
}

// Returns the changed area once and clears it, so a second call gives false until something is
// marked again. With pixBounds.left 10, dirty columns 15 to 30 come out as 5 to 20. On false,
// bufferRect is not written.
bool TakePortDirty(GrafPtr port, Rect *bufferRect) {
  Rect d;
  bool any = SectRect(&port->dirty, &port->pixBounds, &d);
  port->dirty = Rect{0, 0, 0, 0};
  if (!any) return false;
  OffsetRect(&d, -port->pixBounds.left, -port->pixBounds.top);
  *bufferRect = d;
  return true;
}

// --- Pen state ---

void PenSize(short width, short height) {
  if (!qd.thePort) return;
  // Point lists v before h, hence height first. Negative sizes become 0.
  qd.thePort->pnSize = Point{std::max<short>(height, 0), std::max<short>(width, 0)};
}
void PenMode(short mode) {
  if (qd.thePort) qd.thePort->pnMode = mode;
}
void PenPat(const Pattern *pat) {
  if (qd.thePort && pat) qd.thePort->pnPat = *pat;
}
void BackPat(const Pattern *pat) {
  if (qd.thePort && pat) qd.thePort->bkPat = *pat;
}
void PenNormal() {
  // Position and visibility are kept, so a pen hidden by HidePen stays hidden.
  if (!qd.thePort) return;
  qd.thePort->pnSize = Point{1, 1};
  qd.thePort->pnMode = patCopy;
  qd.thePort->pnPat = kBlack;
}
void GetPen(Point *pt) {
  if (qd.thePort) *pt = qd.thePort->pnLoc;
}
void GetPenState(PenState *ps) {
  // The hide count pnVis is not part of the saved state, so saving and restoring does not disturb
  // HidePen and ShowPen pairs.
  if (!qd.thePort) return;
  ps->pnLoc = qd.thePort->pnLoc;
  ps->pnSize = qd.thePort->pnSize;
  ps->pnMode = qd.thePort->pnMode;
  ps->pnPat = qd.thePort->pnPat;
}
void SetPenState(const PenState *ps) {
  if (!qd.thePort) return;
  qd.thePort->pnLoc = ps->pnLoc;
  qd.thePort->pnSize = ps->pnSize;
  qd.thePort->pnMode = ps->pnMode;
  qd.thePort->pnPat = ps->pnPat;
}
void HidePen() {
  // A count rather than a flag, so calls nest: after two HidePen calls from 0 it is -2, and
  // PenVisible is true again only after two ShowPen calls.
  if (qd.thePort) qd.thePort->pnVis--;
}
void ShowPen() {
  if (qd.thePort) qd.thePort->pnVis++;
}
void MoveTo(short h, short v) {
  if (qd.thePort) qd.thePort->pnLoc = Point{v, h};
}
void Move(short dh, short dv) {
  if (!qd.thePort) return;
  qd.thePort->pnLoc.h += dh;
  qd.thePort->pnLoc.v += dv;
}

// --- Graphics devices: one direct-colour screen ---

GDHandle GetMainDevice() {
  InitGlobalsOnce();
  return &mainDevicePtr;
}
GDHandle GetGDevice() {
  InitGlobalsOnce();
  return currentDevice;
}
void SetGDevice(GDHandle gd) {
  // Ignoring null keeps currentDevice usable by callers that dereference GetGDevice without a
  // check.
  if (gd) currentDevice = gd;
}
GDHandle GetDeviceList() { return GetMainDevice(); }
GDHandle GetNextDevice(GDHandle) { return nullptr; }
Boolean TestDeviceAttribute(GDHandle gd, short attribute) {
  // The range test keeps the shift within the 16 flag bits.
  return gd && *gd && attribute >= 0 && attribute < 16 && (((*gd)->gdFlags >> attribute) & 1);
}
void RestoreDeviceClut(GDHandle) {}
void SetQDScreenDepth(short bitsPerPixel) {
  InitGlobalsOnce();
  // Alters just the depth the device reports; port buffers keep their 32-bit pixels.
  if (bitsPerPixel > 0) mainPixMap.pixelSize = bitsPerPixel;
}

static bool IsDepthOf(GDHandle gd, short depth) {
  GDHandle device = gd ? gd : GetMainDevice();
  return depth == (**(**device).gdPMap).pixelSize;
}

short HasDepth(GDHandle gd, short depth, short, short) { return IsDepthOf(gd, depth) ? 1 : 0; }
// Never switches depth: it succeeds when the device already reports the one asked for. At 32, a
// request for 8 gives the error.
OSErr SetDepth(GDHandle gd, short depth, short, short) {
  return IsDepthOf(gd, depth) ? OSErr(noErr) : OSErr(-157); /* cDepthErr */
}
