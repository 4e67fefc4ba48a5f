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
};

// The content top, at or below top, at which a window width x height at
// left (self, or null for one not made yet) has its frame clear of the open
// windows named by which; top itself when no such place shows the frame's
// top and 50 pixels of content on the screen.
short TopClearOfWindows(WindowPtr self, short left, short top, short width, short height, int which);
