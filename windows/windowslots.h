// The window slots of the auxiliary windows (3D view, tool window, plots,
// info windows, Control Panel, text windows): window, rectangles and places.
#pragma once
#include <cstdint>
#include "Quickdraw.h"
#include "model/session.h"  // textWindowCount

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

constexpr int kTextWindowCount = 8;

extern WindowSlot graphicWindowSlot, toolbarSlot, ramaWindowSlot, alignWindowSlot,
    layersInfoSlot, edmInfoSlot, controlPanelSlot, cavitiesSlot;
extern WindowSlot textWindows[kTextWindowCount];
// True while hardware stereo holds the windows at their stereo places.
extern bool slotsAtStereoPlaces;

// Closes the window of a slot and clears it; nothing when it holds none.
void DisposeWindowRef(WindowSlot *slot);

// The top of the 3D window when it is kept under the tool window.
short GraphicWindowTopUnderTools();
// Keeps the 3D window on the screen: under the tool window while the two are
// linked, its size (viewWidth, viewHeight and the slot's rectangle) cut to the
// screen left below and right of its place.  A size that fits is kept, also
// one from the preference file; a place or size of a larger screen is not.
// Under hardware stereo the place and size are kept as they are: the view
// reaches past the screen's edges on purpose, its frame hidden above it.
void FitGraphicWindowToScreen();
