// Where windows opening at their default places go on the screen: clear of
// the menu bar, the tool window (its prompt line shows results and
// requests), the Control Panel and each other, counting the frames the
// window manager draws around them.  A place the user gave stays as it is.
#pragma once
#include "Quickdraw.h"

// What a window keeps clear of, besides the menu bar.
enum WindowsToClear {
  kClearOfToolWindow = 0x1,
  kClearOfPanelHeader = 0x2,  // the Control Panel's layer menu, check boxes and column titles
  kClearOfPanel = 0x4,        // the whole Control Panel
  kClearOfInfoWindows = 0x8,  // Layers Infos, EDM Infos, Cavities, the Ramachandran plot, Align
  kClearOfLoadLogs = 0x10,    // the text windows that show the logs of loads
  kClearOfReports = 0x20,     // the other text windows (reports, lists, help texts)
};

// The content top, at or below top, at which a window width x height at
// left (self, or null for one not made yet) has its frame clear of the open
// windows named by which; where no such place shows the frame's top and 50
// pixels of content on the screen, one clear of the tool window alone; top
// itself when there is none of those either.
short TopClearOfWindows(WindowPtr self, short left, short top, short width, short height, int which);
// The same for a window that may also go right: the first place whose frame
// meets none of the windows and shows least rows of its content on the
// screen, trying top at *left and right of each window in the way, then
// lower at each of those; its top, its left into *left.  Where no place is
// clear of the windows which[0] names, those of which[1] are tried, and so
// on (count sets, the most to keep clear of first); top itself (and *left
// kept) when no set leaves a place.
short PlaceClearOfWindows(WindowPtr self, short *left, short top, short width, short height, short least,
                          const int *which, int count);

// Where the open Control Panel's content shows on the screen (global);
// false while it is closed or hidden.
bool ControlPanelContent(Rect *content);

// The content rectangle r of a window (self, or null for one not made yet)
// with its frame (the window manager's, when there is one) on the screen
// below the menu bar: moved back from an edge it reaches past, then shrunk
// to what the screen holds, to no less than minWidth x minHeight.  A frame
// reaching into the menu bar stays where it is asked (the host lowers it
// under the bar): the height is counted from where it will show.
Rect FitOnScreen(WindowPtr self, Rect r, short minWidth, short minHeight);
// The same for a window placed below another: where it is taller than the
// room below its top it is made shorter there (to no less than minHeight)
// before it is moved up over what it went below.
Rect FitOnScreenBelow(WindowPtr self, Rect r, short minWidth, short minHeight);

// A window just opened at a place worked out with the frame the window
// manager was expected to draw (or none, without one): that frame is noted,
// so that a different one drawn later (a manager that starts late or takes
// over) has the window fitted to it again.
void NoteWindowFrame(WindowPtr w);
// Fits each open window whose frame changed since it was placed (a window
// manager that framed it late, started after the program or took over from
// another) to the screen again: its frame below the menu bar and on the
// screen (the Control Panel shortened to what the screen holds), and off the
// tool window where the screen has room for it elsewhere; the linked 3D view
// placed under the tool window's new frame.  A new frame of the tool
// window has every window kept off it again.  A window first seen (one
// whose frame was not noted) is only brought onto the screen.  The places
// and sizes the user gave stay in the slots.  A frame seen before is left
// alone, so a window the user puts partly off the screen or over the tool
// window stays there, and the window manager's answer to a move asks for
// nothing more.
void RefitWindowsToNewFrames();
