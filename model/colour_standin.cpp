// Stand-in colour indices (see colour_standin.h): a 15-bit packing of the colour.
#include "model/colour_standin.h"

int32_t labelColourIndex = 0x7fff;

int32_t ReaderColourIndex(const RGBColor &c) {
  return int32_t((c.red >> 11) << 10 | (c.green >> 11) << 5 | (c.blue >> 11));
}
