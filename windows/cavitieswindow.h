// Cavities window ("Surface Infos"): one 11-pixel row per cavity record of
// the current layer's molecular surface: shown mark, area, volume, colour.
#pragma once
#include <cstdint>

// Opens the window sized for the layer's cavity table.
void OpenCavitiesWindow(short layer);
// Draws the rows of the current layer (redraw bit 0x1000); nothing while closed.
void DrawCavitiesWindow();
// A click at window point (x, y) with the modifier keys of its event; 0 when handled, -1 when ignored.
short CavitiesWindowClick(short x, short y, uint16_t modifiers);

// Rows the layer's cavity table has (count + 1; 0 without a table).
short CavityRows(short layer);
// The window's height for the layer.
short CavitiesWindowHeight(short layer);
// The row under y (may be out of range); the column under x: 0 shown mark
// (20..49), 1 colour (258 and beyond), -1 elsewhere.
short CavitiesRowAt(short y);
short CavitiesColumnAt(short x);
