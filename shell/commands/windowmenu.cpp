// The Wind menu: brings each auxiliary window forward or opens it, and links
// the 3D window to the tool window.
#include <cstdlib>
#include "Events.h"
#include "Windows.h"
#include "display/colouring.h"
#include "display/glwindow.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "surfaces/cavities.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "windows/layersinfos.h"
#include "windows/messages.h"
#include "windows/ramawindow.h"
#include "windows/windowslots.h"

namespace {

// Brings the slot's window forward; false when it is closed.
bool BringForward(const WindowSlot &slot) {
  if (!slot.window) return false;
  SelectWindow(slot.window);
  return true;
}

// Opens the window of slot with open when it is not open yet.  An open call
// that leaves the slot empty made no window: the user hears why rather than
// seeing nothing happen.
void OpenOrBringForward(const WindowSlot &slot, void (*open)()) {
  if (BringForward(slot)) return;
  open();
  if (!slot.window) ShowMessage("not yet implemented", false);
}

void ToolbarItem() {
  WindowPtr tools = toolbarSlot.window;
  if (!tools) return;
  const WindowSlot *others[] = {&ramaWindowSlot, &alignWindowSlot, &controlPanelSlot, &layersInfoSlot,
                                &edmInfoSlot,    &cavitiesSlot,    &textWindows[0]};
  bool anyOther = false;
  for (const WindowSlot *s : others) anyOther |= s->window != nullptr;
  if (!anyOther) {
    // Alone it only needs to be shown again (it may have been hidden).
    HideWindow(tools);
    ShowWindow(tools);
    return;
  }
  if (FrontWindow() == tools) SendBehind(tools, nullptr);
  SelectWindow(tools);
}

void AlignItem() {
  if (alignWindowSlot.window) {
    // With the energy plot the window is built anew to show it.
    if (modelServiceSettings && modelServiceSettings->closeAlignFromMenu) DisposeWindowRef(&alignWindowSlot);
    else SelectWindow(alignWindowSlot.window);
  }
  if (!alignWindowSlot.window) OpenOrBringForward(alignWindowSlot, [] { OpenAlignWindow(0); });
}

// Brought forward or opened, the plot is built again from the current
// layer's angles: a command may have changed them behind it.
void RamaItem() {
  const bool open = BringForward(ramaWindowSlot);
  OpenRamaWindow();
  if (!open && !ramaWindowSlot.window) ShowMessage("not yet implemented", false);
}

void EdmItem() { OpenOrBringForward(edmInfoSlot, OpenEdmInfo); }

void CavitiesItem() {
  const short layer = controlLayer;
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &L = layerTable[layer];
  if (!L.cavities) {
    LabelSurfacePatches(layer);
    L.cavities = static_cast<CavityRecord *>(calloc(size_t(L.cavityCount) + 1, sizeof(CavityRecord)));
    if (!L.cavities)
      ShowMessageNumber("Not enough memory for Cavity window. Cavities detected: ", L.cavityCount, false);
    ColorSurfaceByCavity(layer);
    if (!L.cavities) return;
    ComputeCavityAreaVolume(layer);
  }
  OpenOrBringForward(cavitiesSlot, [] { OpenCavitiesWindow(controlLayer); });
}

void LinkItem() {
  linkToolAndGraphicWindow = !linkToolAndGraphicWindow;
  linkWindowsSaved = linkToolAndGraphicWindow;
  if (!linkToolAndGraphicWindow) return;
  graphicWindowSlot.savedTop = short(toolbarSlot.savedTop + 71);
  graphicWindowSlot.savedLeft = toolbarSlot.savedLeft;
  PlaceGLWindowBelowToolbar();
}

}  // namespace

void HandleWindowMenu(short item) {
  switch (item) {
    case 1: ToolbarItem(); break;
    case 2: OpenOrBringForward(controlPanelSlot, [] { OpenControlPanel(controlLayer); }); break;
    case 3: AlignItem(); break;
    case 4:
      if (currentEvent.modifiers & shiftKey) {
        if (mapSlots[0].values) EdmItem();
        break;
      }
      OpenOrBringForward(layersInfoSlot, OpenLayersInfos);
      break;
    case 6: RamaItem(); break;
    case 7: EdmItem(); break;
    case 8: CavitiesItem(); break;
    case 10: LinkItem(); break;
    case 12: BringForward(textWindows[0]); break;
    default: break;
  }
}
