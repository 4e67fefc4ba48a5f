// The label colour index new groups take (see labelcolour.h); the colouring
// keeps it in step with the label colour setting.
#include "model/labelcolour.h"

int32_t labelColourIndex = 0xFFFFFF;
