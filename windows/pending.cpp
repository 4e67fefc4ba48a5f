// Stand-ins for the windows still to be built, in one place.  Until the
// Control Panel, the Align window, the Layers Infos window, the EDM Infos and
// Ramachandran windows and the text windows exist none of them is ever open:
// the load has nothing to reopen, resize or scroll, the keys and the torsion
// drag have nothing to draw in, no text window can be opened (the
// callers say where the file is or that the command is not yet implemented),
// and closing an auxiliary window's slot disposes its Toolbox window.
#include "windows/pending.h"
#include <cstdio>

#include "Windows.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "windows/layersinfos.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

short NotYetImplemented() {
  ShowMessage("not yet implemented", false);
  return 1;
}

// ---- Ramachandran window --------------------------------------------------------

CELVANE_PENDING void OpenRamaWindow() {}

// ---- Text windows ---------------------------------------------------------------

CELVANE_PENDING void CloseLoopResultWindows() {}
CELVANE_PENDING short OpenTextWindow(const char *) { return 1; }
CELVANE_PENDING short OpenTextWindow(unsigned short) { return 1; }

// The loop search's result windows show the layer that is being freed.
static void CloseLoopWindowsForLayer(short layer) {
  if (layer == loopLayer) CloseLoopResultWindows();
}
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool loopWindowsRegistered;
const bool loopWindowsRegistered = AddLayerRemovedStep(CloseLoopWindowsForLayer);
// The keys have nothing to move or scroll.
CELVANE_PENDING void MoveTextWindowSelection(short, short) {}
CELVANE_PENDING void ScrollTextWindowByKey(short, char) {}

// ---- Auxiliary window slots -----------------------------------------------------

// Disposes the slot's Toolbox window (the 3D view's marker is no Toolbox
// window) and forgets it.
CELVANE_PENDING void DisposeWindowRef(WindowSlot *slot) {
  if (!slot || !slot->window) return;
  if (slot->window != reinterpret_cast<WindowPtr>(1)) DisposeWindow(slot->window);
  slot->window = nullptr;
}
