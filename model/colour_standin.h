// Stand-in for the colour indices the readers give new groups, until the
// colouring code and the Toolbox palette (Color2Index) land.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

extern int32_t labelColourIndex;  // colour index of new groups' labels
// Palette index of an RGB colour (Color2Index of the Toolbox once it exists).
int32_t ReaderColourIndex(const RGBColor &c);

// The Toolbox's direct 24-bit palette: each channel's high byte packed as
// 0x00RRGGBB; Index2Color widens a byte b back to b * 0x0101.  Same
// declarations as QuickDraw's; these definitions go when QuickDraw lands.
long Color2Index(const RGBColor *c);
void Index2Color(long index, RGBColor *c);
