// Offscreen graphics worlds: ports with buffers of their own that no host shows.
#include "QDOffscreen.h"
#include "qdinternal.h"
#include <cstdlib>

// Creates, resizes and frees offscreen ports, and hands out their pixel maps. NewGWorld allocates
// a record, gives its port a buffer and moves it to the caller's bounds; UpdateGWorld does the
// same to an existing port in place, so the caller's pointer stays valid.
struct GWorldRecord {
  GrafPort port;  // first, so a GWorldPtr is its port
  GDHandle device;
};

// Places a fresh buffer port at bounds (portRect == bounds, local coordinates).
static void PlaceAt(GrafPtr port, const Rect *bounds) {
  // The shifts are relative, so the rectangles and visRgn must start at 0,0. A 100 by 50 port
  // placed at left 10, top 20 ends with portRect 10 to 110 across and 20 to 70 down.
  OffsetRect(&port->portRect, bounds->left, bounds->top);
  OffsetRect(&port->pixBounds, bounds->left, bounds->top);
  OffsetRgn(port->visRgn, bounds->left, bounds->top);
  port->dirty = Rect{0, 0, 0, 0};
  port->globalOrigin = Point{0, 0};
  qdi::SyncPortPixMap(port);
}

// Depth, colour table, device and flags are ignored.
QDErr NewGWorld(GWorldPtr *offscreenGWorld, short, const Rect *boundsRect, CTabHandle, GDHandle, GWorldFlags) {
  if (!offscreenGWorld || !boundsRect) return -50;
  *offscreenGWorld = nullptr;
  short w = boundsRect->right - boundsRect->left, h = boundsRect->bottom - boundsRect->top;
  if (w <= 0 || h <= 0) return -50;  // paramErr
  GWorldRecord *g = static_cast<GWorldRecord *>(calloc(1, sizeof(GWorldRecord)));
  if (!g) return -108;
  GrafPtr saved = qd.thePort;
  OSErr err = InitPortForBuffer(&g->port, w, h);
  // The caller's current port is put back whether or not the set-up worked.
  qd.thePort = saved;
  if (err != noErr) {
    free(g);
    return err;
  }
  PlaceAt(&g->port, boundsRect);
  g->port.owner = g;
  g->device = GetMainDevice();
  *offscreenGWorld = &g->port;
  return noErr;
}

// Success on an existing world returns reallocPix even when the size is unchanged.
GWorldFlags UpdateGWorld(GWorldPtr *offscreenGWorld, short pixelDepth, const Rect *boundsRect, CTabHandle cTable,
                         GDHandle aGDevice, GWorldFlags flags) {
  if (!offscreenGWorld || !*offscreenGWorld)
    return NewGWorld(offscreenGWorld, pixelDepth, boundsRect, cTable, aGDevice, flags) == noErr ? GWorldFlags(0)
                                                                                          : GWorldFlags(gwFlagErr);
  GrafPtr port = *offscreenGWorld;
  short w = boundsRect->right - boundsRect->left, h = boundsRect->bottom - boundsRect->top;
  if (w <= 0 || h <= 0) return gwFlagErr;
  if (ResizePortBuffer(port, w, h) != noErr) return gwFlagErr;
  // Back to a 0,0 origin, or PlaceAt would add the new offset to the old one.
  SetRect(&port->portRect, 0, 0, w, h);
  port->pixBounds = port->portRect;
  RectRgn(port->visRgn, &port->portRect);
  PlaceAt(port, boundsRect);
  return reallocPix;
}

void DisposeGWorld(GWorldPtr offscreenGWorld) {
  if (!offscreenGWorld) return;
  // The buffer goes first, because the port describing it lives inside the record freed next.
  DisposePortBuffer(offscreenGWorld);
  free(offscreenGWorld->owner);
}

void GetGWorld(CGrafPtr *port, GDHandle *gdh) {
  if (port) *port = qd.thePort;
  if (gdh) *gdh = GetGDevice();
}

void SetGWorld(CGrafPtr port, GDHandle gdh) {
  SetPort(port);
  SetGDevice(gdh ? gdh : GetMainDevice());
}

PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld) {
  return offscreenGWorld ? GetPortPixMap(offscreenGWorld) : nullptr;
}

Boolean LockPixels(PixMapHandle pm) { return pm != nullptr; }
void UnlockPixels(PixMapHandle) {}
Ptr GetPixBaseAddr(PixMapHandle pm) { return pm && *pm ? (*pm)->baseAddr : nullptr; }
// The mask drops the flag bits: 0x8190 gives 0x190, 400 bytes or 100 pixels.
long GetPixRowBytes(PixMapHandle pm) { return pm && *pm ? ((*pm)->rowBytes & 0x3FFF) : 0; }
