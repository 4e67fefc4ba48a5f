// Offscreen graphics worlds: a GWorld is a port with a pixel buffer of its own
// that is never shown; pixels are always 32-bit 0x00RRGGBB whatever depth is asked.
#pragma once
#include "Quickdraw.h"

typedef UInt32 GWorldFlags;
enum {
  pixPurge = 1 << 0, noNewDevice = 1 << 1, useTempMem = 1 << 2, keepLocal = 1 << 3,
  pixelsPurgeable = 1 << 6, pixelsLocked = 1 << 7, mapPix = 1 << 16, newDepth = 1 << 17,
  alignPix = 1 << 18, newRowBytes = 1 << 19, reallocPix = 1 << 20, clipPix = 1 << 28,
  stretchPix = 1 << 29, ditherPix = 1 << 30, gwFlagErr = 1u << 31
};

// The offscreen world's port is its first member, so a GWorldPtr is its port.
QDErr NewGWorld(GWorldPtr *offscreenGWorld, short pixelDepth, const Rect *boundsRect,
                CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
GWorldFlags UpdateGWorld(GWorldPtr *offscreenGWorld, short pixelDepth, const Rect *boundsRect,
                         CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
void DisposeGWorld(GWorldPtr offscreenGWorld);
void GetGWorld(CGrafPtr *port, GDHandle *gdh);
void SetGWorld(CGrafPtr port, GDHandle gdh);
PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld);
Boolean LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
Ptr GetPixBaseAddr(PixMapHandle pm);
long GetPixRowBytes(PixMapHandle pm);
