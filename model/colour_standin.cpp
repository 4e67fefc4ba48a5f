// The label colour index new groups take (see colour_standin.h); the
// colouring keeps it in step with the label colour setting.
#include "model/colour_standin.h"

int32_t labelColourIndex = 0xFFFFFF;
