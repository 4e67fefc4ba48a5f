// Layers Infos window: one row per loaded layer with its name, eleven layer
// display flags and the count of its selected groups.
#pragma once
#include <cstdint>

// Opens the window sized for the loaded layers (brought to the front when open).
void OpenLayersInfos();
// Fits the height to the number of layers; nothing while closed.
void ResizeLayersInfos();
// Draws the window (redraw bit 0x20); nothing while closed.
void DrawLayersInfos();
// A click at window point (x, y) with the modifier keys of its event; 0 when handled, -1 when ignored.
short LayersInfosClick(short x, short y, uint16_t modifiers);

// The window's height for the loaded layers.
short LayersInfosHeight();
// The row under y (may be out of range) and the layer flag of the column
// under x (0 for the name column and outside the flag columns).
short LayersInfosRowAt(short y);
uint32_t LayersInfosFlagAt(short x);
