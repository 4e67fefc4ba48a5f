// Stand-ins for the windows still to be built, in one place.  Until the
// Control Panel, the Align window, the Layers Infos window and the EDM Infos
// window exist none of them is ever open: the load has nothing to reopen,
// resize or scroll, the keys have nothing to draw in, and closing an
// auxiliary window's slot disposes its Toolbox window.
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
#include "windows/windowslots.h"

short NotYetImplemented() {
  ShowMessage("not yet implemented", false);
  return 1;
}

// ---- Auxiliary window slots -----------------------------------------------------

// Disposes the slot's Toolbox window (the 3D view's marker is no Toolbox
// window) and forgets it.
CELVANE_PENDING void DisposeWindowRef(WindowSlot *slot) {
  if (!slot || !slot->window) return;
  if (slot->window != reinterpret_cast<WindowPtr>(1)) DisposeWindow(slot->window);
  slot->window = nullptr;
}
