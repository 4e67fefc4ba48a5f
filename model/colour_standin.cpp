// Stand-in colour indices (see colour_standin.h): the direct 24-bit packing
// the Toolbox palette uses.
#include "model/colour_standin.h"

int32_t labelColourIndex = 0xFFFFFF;  // white

long Color2Index(const RGBColor *c) { return long(c->red >> 8) << 16 | long(c->green >> 8) << 8 | long(c->blue >> 8); }

void Index2Color(long index, RGBColor *c) {
  c->red = uint16_t(((index >> 16) & 0xFF) * 0x0101);
  c->green = uint16_t(((index >> 8) & 0xFF) * 0x0101);
  c->blue = uint16_t((index & 0xFF) * 0x0101);
}

int32_t ReaderColourIndex(const RGBColor &c) { return int32_t(Color2Index(&c)); }
