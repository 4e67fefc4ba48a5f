// The preference file's window places, applied to the window slots and read
// back from them.
#include "prefs/windowplaces.h"
#include "display/glwindow.h"
#include "windows/windowslots.h"

namespace {

WindowSlot *SlotOf(WindowPlaceName place) {
  switch (place) {
    case kGraphicWindowPlace: return &graphicWindowSlot;
    case kToolbarPlace: return &toolbarSlot;
    case kRamaWindowPlace: return &ramaWindowSlot;
    case kAlignWindowPlace: return &alignWindowSlot;
    case kLayersInfoPlace: return &layersInfoSlot;
    case kEdmInfoPlace: return &edmInfoSlot;
    case kControlPanelPlace: return &controlPanelSlot;
    case kCavitiesPlace: return &cavitiesSlot;
    case kFirstTextWindowPlace: return &textWindows[0];
    default: return nullptr;
  }
}

}  // namespace

WindowRect WindowPlaceOf(WindowPlaceName place, bool stereo) {
  const WindowSlot *slot = SlotOf(place);
  if (!slot) return WindowRect{0, 0, 0, 0};
  if (stereo) return WindowRect{slot->stereoTop, 0, slot->stereoRect.right, slot->stereoRect.bottom};
  return WindowRect{slot->savedTop, slot->savedLeft, slot->rect.right, slot->rect.bottom};
}

void SetWindowPlace(WindowPlaceName place, bool stereo, const WindowRect &r) {
  WindowSlot *slot = SlotOf(place);
  if (!slot) return;
  if (stereo) {
    slot->stereoTop = r.top;
    slot->stereoRect.right = r.width;
    slot->stereoRect.bottom = r.height;
    return;
  }
  slot->savedTop = r.top;
  slot->savedLeft = r.left;
  slot->rect.right = r.width;
  slot->rect.bottom = r.height;
}

void TakeGraphicWindowGeometry() { ReadGLWindowGeometry(); }
