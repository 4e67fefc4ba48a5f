// A window's slot: its window, content rectangle and places on the screen,
// normal and under hardware stereo.  The 3D window's slot is kept here with
// the 3D window, and the tool window's, whose place the 3D window follows
// while the two are linked; windows/windowslots.h holds the other windows'.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

struct ControlRecord;
typedef ControlRecord **ControlHandle;

struct WindowSlot {
  WindowPtr window;        // null when closed; the 3D view holds the marker 1 while open
  Rect rect;               // top, left 0; bottom = content height, right = content width
  Rect normalRect;         // the rectangle saved while hardware stereo is on
  Rect stereoRect;         // the rectangle used during hardware stereo
  ControlHandle hScroll;   // null when absent
  ControlHandle vScroll;
  uint16_t visibleRows;    // visible rows (or columns)
  int16_t savedTop;        // the window's place on the screen
  int16_t savedLeft;
  int16_t normalTop;       // the top saved while hardware stereo is on
  int16_t stereoTop;       // the top used during hardware stereo
};

extern WindowSlot graphicWindowSlot, toolbarSlot;
// True while hardware stereo holds the windows at their stereo places.
extern bool slotsAtStereoPlaces;

// How far the window manager's frame reaches past the 3D window's content on
// each side, as read once the window was shown (or the tool window's, before
// it opens); until then (graphicFrameRead false) the frame of the Toolbox's
// windows stands in for it.
extern Rect graphicFrameWidths;
extern bool graphicFrameRead;
// The 3D window's frame widths as known now (the stand-in until read).
Rect GraphicFrameWidths();

// The part of the screen a desktop leaves to windows, its panels and task
// bars left out (an empty rectangle: the whole screen); the 3D window's frame
// is kept inside it.
extern Rect graphicWorkArea;
// The room for the 3D window's frame: the work area within the screen, or
// the whole screen where the desktop names none (or one off the screen).
Rect GraphicWindowRoom();

// Where the Control Panel's content shows on the screen (global), into
// *content; false while it is closed or hidden.  A view the screen cuts for
// the moment is fitted clear of it, as the default layout has it.  The
// layer that holds the panel supplies it; null (no panel) until then.
extern bool (*controlPanelContentShown)(Rect *content);
// Whether the Control Panel shows elsewhere (or opened or closed) since the
// 3D window was last fitted.
bool ControlPanelMovedSinceFit();

// The top of the 3D window's content when it is kept under the tool window:
// 100 pixels below the tool window's content as the screen shows it, and
// always low enough for both frames (the 3D window's title bar never covers
// the tool window's prompt line).
short GraphicWindowTopUnderTools();
// The left of the 3D window's content when it is kept under the tool window:
// the tool window's content's, as the screen shows it.
short GraphicWindowLeftUnderTools();
// Where the 3D window's content is shown for the moment (global top, left,
// bottom, right): graphicWindowSlot's place and size, which are the user's
// (the defaults, the preference file, a window manager's move or resize, the
// Display dialog's size), fitted to the screen, the desktop's work area and
// the frames, and kept under the tool window while the two are linked.
// viewWidth and viewHeight follow its size.  Only the slot's are saved.
extern Rect graphicWindowShown;

// Fits the 3D window to the screen, frame and all, from the place and size
// in its slot: under the tool window while the two are linked, its size cut
// to the screen left below and right of its place (to no less than 100 by
// 100, or the size asked where that is smaller), and its place brought back
// onto the screen as far as its whole size needs (a linked window only as
// far as the least view needs: it stays under the tool window where it can).
// A view cut so, because its size does not fit, ends left of the Control
// Panel standing right of it, as the default layout does; one whose size
// fits stays as the user has it, over the panel too.  The result goes into graphicWindowShown
// and viewWidth/viewHeight; the slot keeps the user's size, so the view grows
// back when room returns.  Under hardware stereo the place and size are
// shown as they are: the view reaches past the screen's edges on purpose,
// its frame hidden above it.
void FitGraphicWindowToScreen();
