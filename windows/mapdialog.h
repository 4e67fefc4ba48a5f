// The map dialog ("Electron Density Map Parameters") on the current map slot,
// and the displayed section range it and the contouring store.
#pragma once

// Shows the slot's cell and sections and edits its display settings.
// 0 OK (stored), 1 Cancel (nothing changed).
short EditMapParams();
// Stores the displayed index box of the current slot, each bound clamped into
// the map's own first..last index on its axis.
void SetMapSectionRange(long minX, long minY, long minZ, long maxX, long maxY, long maxZ);
