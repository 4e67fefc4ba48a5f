// A press in the Ramachandran plot: option-click centres the view on the
// residue under the pointer, a drag sets that residue's phi and psi live.
#pragma once
#include <cstdint>

// clickOnly (option held): centre on the residue; otherwise drag its point.
void TrackRamaClick(short layer, int16_t *points, bool clickOnly);
// One step of a drag of group's point to the window point (x, y): the
// unlocked angles turn to the point's angles.  keepPhi, keepPsi: the '0' and
// '9' keys are held.  True when anything turned.
bool DragRamaPointTo(short layer, uint16_t group, int16_t *points, short x, short y, bool keepPhi, bool keepPsi);
