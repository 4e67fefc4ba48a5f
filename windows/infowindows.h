// Drawing and opening shared by the table windows (Control Panel, Layers
// Infos, EDM Infos, Cavities): text at a point, check marks, dotted column
// separators, the grey header band and the help texts of the data folder.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

struct WindowSlot;

// Text, the check mark (0xC3) and a decimal number at (h, v) in the port's font.
void DrawTextAt(short h, short v, const char *text);
void DrawMarkAt(short h, short v);
// A grey (40000) dotted vertical line from top to bottom at x.
void DrawDottedSeparator(short x, short top, short bottom);
// The 14-pixel grey header band of the info windows with the help icon at
// the top left and a line under it from 0 to width.
void DrawInfoHeaderBand(short width);
// Starts drawing window w of the given width: its port current (the old one
// in *before), the fore colour kept in *saved, the 9-point font, the header
// band drawn and black chosen.  False when the window is closed.
bool BeginInfoWindowDraw(WindowPtr w, short width, GrafPtr *before, RGBColor *saved);
// The help text name of "_stuff_" in a new text window; the count of text
// windows is taken back when it cannot be opened.
void OpenHelpText(const char *name);
// Opens a rounded-corner info window with a close box at the slot's saved
// place (the saved top is 32 below the window's frame top); 0, or 1 when it
// cannot be made.  An open window is brought to the front.
// The left an info window width wide takes at its slot's saved place: its
// saved left, moved in so the frame stays on the screen and, when it would
// cover the Control Panel's header, left of the panel.
short PlacedInfoLeft(const WindowSlot *slot, short width);
short OpenInfoWindow(WindowSlot *slot, const char *title, short width, short height);
// Sizes an open window (an info window, the Align window) to width x height
// where it is shown, moved up or in only as far as its frame needs to stay
// on the screen; its saved place is left as it is.  False when it is closed.
bool RefitInfoWindow(WindowSlot *slot, short width, short height);
// Waits for the mouse button to go up.
void WaitForRelease();
