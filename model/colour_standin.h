// Stand-in for the colour indices the readers give new groups, until the
// colouring code and the Toolbox palette (Color2Index) land.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

extern int32_t labelColourIndex;  // colour index of new groups' labels
// Palette index of an RGB colour (Color2Index of the Toolbox once it exists).
int32_t ReaderColourIndex(const RGBColor &c);
