// Drawing helpers shared by the controls, dialogs and menus: saving and
// restoring the port's drawing state around a widget, and the system font.
#pragma once
#include "Quickdraw.h"

namespace tbui {

// The port, pen, text settings and colours as they were; Begin switches to
// `port` with a normal pen, black on white, the system font at size 12
// (unless keepFont).
struct DrawState {
  GrafPtr port;
  PenState pen;
  short font, size, mode;
  Style face;
  RGBColor fore, back;
  Pattern bkPat;
};
void BeginDraw(DrawState *s, GrafPtr port, bool keepFont = false);
void EndDraw(const DrawState &s);

// The baseline that centres one line of the current font vertically in r.
short CentredBaseline(const Rect &r);
// Draws the text greyed (inactive controls, disabled menu items).
void DrawGreyString(ConstStr255Param s);
// One step of a mouse-tracking loop (runs the host pump): true while the
// button is held; on release false, with *release the global point where it
// came up (the mouse-up event's, which it removes, else the mouse's).
bool StillTracking(Point *release);
// Grey of inactive things.
extern const RGBColor kGrey;

}  // namespace tbui
