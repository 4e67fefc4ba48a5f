// Stand-in label colour index (see colour_standin.h): white.
#include "model/colour_standin.h"

int32_t labelColourIndex = 0xFFFFFF;
