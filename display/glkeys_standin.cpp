// Stand-in until the 3D view's key actions keep the modifiers they saw.
#include "display/glkeys.h"

uint16_t glKeyModifiers = 0;
