// The windows' places as the preference file keeps them: plain rectangles,
// each window named by a number.  The windows themselves are windows/'s; it
// defines the functions below, which read and set the place of the window
// slot behind each number, so the preference file knows no window.
#pragma once
#include <cstdint>

enum WindowPlaceName : int8_t {
  kNoWindowPlace = -1,
  kGraphicWindowPlace,
  kToolbarPlace,
  kRamaWindowPlace,
  kAlignWindowPlace,
  kLayersInfoPlace,
  kEdmInfoPlace,
  kControlPanelPlace,
  kCavitiesPlace,
  kFirstTextWindowPlace,
  kWindowPlaceCount
};

// A window's place on the screen and the size of its content.
struct WindowRect {
  int16_t top, left, width, height;
};

// ---- windows/ defines these --------------------------------------------------

// The place and size of the window; with stereo its place under hardware
// stereo (its left is not kept: 0).
WindowRect WindowPlaceOf(WindowPlaceName place, bool stereo);
// Sets them (with stereo the left is ignored).
void SetWindowPlace(WindowPlaceName place, bool stereo, const WindowRect &r);
// Before the places are written: the 3D window's place and size as they are
// on the screen now go into its slot and into the picture and view sizes.
void TakeGraphicWindowGeometry();
