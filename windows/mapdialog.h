// The map dialog ("Electron Density Map Parameters") on the current map slot.
#pragma once
#include "surfaces/mapslotfill.h"  // SetMapSectionRange, which the dialog's box sets

// Shows the slot's cell and sections and edits its display settings.
// 0 OK (stored), 1 Cancel (nothing changed).
short EditMapParams();
