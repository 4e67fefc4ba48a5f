// Icon Utilities: plotting 16x16 and 32x32 icons (1-bit with mask, optionally
// 8-bit colour in the standard system palette) into the current port.
#pragma once
#include "Quickdraw.h"

typedef SInt16 IconAlignmentType;
enum {
  kAlignNone = 0x00, kAlignVerticalCenter = 0x01, kAlignTop = 0x02, kAlignBottom = 0x03,
  kAlignHorizontalCenter = 0x04, kAlignAbsoluteCenter = 0x05, kAlignCenterTop = 0x06,
  kAlignCenterBottom = 0x07, kAlignLeft = 0x08, kAlignCenterLeft = 0x09, kAlignTopLeft = 0x0A,
  kAlignBottomLeft = 0x0B, kAlignRight = 0x0C, kAlignCenterRight = 0x0D, kAlignTopRight = 0x0E,
  kAlignBottomRight = 0x0F
};
typedef SInt16 IconTransformType;
enum {
  kTransformNone = 0x00, kTransformDisabled = 0x01, kTransformOffline = 0x02,
  kTransformOpen = 0x03, kTransformSelected = 0x4000
};
enum { atNone = 0, atVerticalCenter = 1, atTop = 2, atBottom = 3, atHorizontalCenter = 4, atAbsoluteCenter = 5,
       atCenterTop = 6, atCenterBottom = 7, atLeft = 8, atCenterLeft = 9, atTopLeft = 10 };
enum { ttNone = 0, ttDisabled = 1, ttOffline = 2, ttOpen = 3, ttSelected = 0x4000 };

// One icon image as the resource compiler stores it.  size is 16 or 32; bits
// and mask hold size rows of size/8 bytes (MSB left); colour8 is null or
// size*size bytes of indices into the system 8-bit palette.
struct IconImage {
  short size;
  const UInt8 *bits;
  const UInt8 *mask;
  const UInt8 *colour8;
};

// Draws an icon into the current port: placed in r by alignment (centred when
// none), with the colour image when there is one, else the 1-bit one in the
// port's colours; a disabled transform draws it greyed.
OSErr PlotIconData(const Rect *r, IconAlignmentType align, IconTransformType transform,
                   const IconImage *icon);
// The 8-bit system palette entry i as 0x00RRGGBB.
UInt32 SystemPaletteColour(UInt8 i);

// Looks the icon family up through the Resource Manager (ics#/ics8 for rects
// under 32 pixels, ICN#/icl8 otherwise) and plots it with PlotIconData.
OSErr PlotIconID(const Rect *r, IconAlignmentType align, IconTransformType transform, short resID);
