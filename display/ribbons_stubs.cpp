// Stand-in until the ribbon builder exists: no buffers, no ribbons yet.
#include "display/ribbons.h"

short AllocRibbonBuffers() { return 1; }
void FreeRibbonBuffers() {}
void BuildRibbon(short) {}
void DrawSolidRibbon(short) {}
