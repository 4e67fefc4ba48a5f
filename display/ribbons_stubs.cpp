// Stand-in until the ribbon builder exists: no buffers are needed yet.
#include "display/ribbons.h"

short AllocRibbonBuffers() { return 1; }
