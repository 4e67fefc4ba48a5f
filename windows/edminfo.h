// EDM Infos window: one 22-pixel block per loaded map with its name and, on
// two half-rows, the two contour levels (shown, dotted, sigma, colour) and
// the coarse-contouring and unit-cell marks.
#pragma once
#include <cstdint>

// Opens the window sized for the loaded maps (brought to the front when open).
void OpenEdmInfo();
// Fits the window to the number of maps and draws it, or closes it when no
// map is left; nothing while closed.
void ResizeEdmInfo();
// Redraws the window (the torsion drag calls it while it turns atoms).
void DrawEdmInfo();
// A click at window point (x, y) with the modifier keys of its event; 0 when handled, -1 when ignored.
short EdmInfoClick(short x, short y, uint16_t modifiers);

// The window's height for the loaded maps.
short EdmInfoHeight();
// Where a click falls: the map (may be out of range) and whether it is on
// the level-2 half-row.
short EdmInfoMapAt(short y);
bool EdmInfoOnLevel2(short y);
// The column under x: 0 name, 1 shown, 2 dotted, 3 sigma, 4 coarse x,
// 5 coarse y, 6 coarse z, 7 unit cell, 8 colour; -1 outside.
short EdmInfoColumnAt(short x);
