// Colour indices of new groups: the Toolbox's own Color2Index, so that the
// by-element marker the readers store is the one the colouring tests.
#include "model/colour_standin.h"

int32_t labelColourIndex = 0x7fff;

int32_t ReaderColourIndex(const RGBColor &c) {
  return int32_t(Color2Index(&c));
}
