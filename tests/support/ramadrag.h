// The Ramachandran plot for tests: opened at one pixel a degree, and a
// residue's point dragged in it as a user drags it.
#pragma once
#include <cstdint>

// Selects every group of layer and opens its plot, Gly and Pro shown, at 360
// by 360 pixels; 0 when it opened.
short OpenRamaPlotOfEveryGroup(short layer);
// Presses group's point in the open plot and drags it to (x, y) of the plot,
// where the button comes up, through the plot's own tracking.
void DragRamaPoint(short layer, uint16_t group, short x, short y);
