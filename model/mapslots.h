// Giving up a map slot (the slot table itself is in model/records.h).
#pragma once

// When the slot holds a grid: frees it, clears its owner, kind and cell
// angles, moves the later slots down one place, makes slot 0 current and
// requests a 3D redraw.  A slot without a grid is left alone.
void RemoveMapSlot(short slot);
