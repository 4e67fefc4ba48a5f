// Opening, sizing and clicks of the EDM Infos window.  The drawing is in its
// own file so a test can stand in for it.
#include "windows/edminfo.h"

#include "Events.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "display/colourpicker.h"
#include "windows/infowindows.h"
#include "windows/mapdialog.h"
#include "windows/questions.h"
#include "windows/windowslots.h"

namespace {

constexpr short kWidth = 390;

}  // namespace

// Each map takes 22 pixels below a 15-pixel heading, so three maps give 81.
short EdmInfoHeight() { return short(22 * mapSlotCount + 15); }

// Division truncates toward zero, so a y in the heading also gives 0; callers must rule out y
// below 16 themselves.
short EdmInfoMapAt(short y) { return short((y - 16) / 22); }

// For the first map, y 16 to 27 is level 1 and 28 to 37 is level 2.
bool EdmInfoOnLevel2(short y) { return y > 22 * EdmInfoMapAt(y) + 27; }

// Column 0 is the wide area up to 129. An x of 200 falls between 190 and 250, giving column 3; 400
// and beyond gives -1.
short EdmInfoColumnAt(short x) {
  if (x < 0) return -1;
  if (x <= 129) return 0;
  static const short kStarts[9] = {130, 160, 190, 250, 280, 310, 340, 370, 400};
  for (short i = 0; i < 8; i++)
    if (x >= kStarts[i] && x < kStarts[i + 1]) return short(i + 1);
  return -1;
}

void OpenEdmInfo() { OpenInfoWindow(&edmInfoSlot, "EDM Infos", kWidth, EdmInfoHeight()); }

void ResizeEdmInfo() {
  if (!edmInfoSlot.window) return;
  // With no maps left the window is closed instead of shrunk to its heading.
  if (mapSlotCount == 0) {
    DisposeWindowRef(&edmInfoSlot);
    return;
  }
  RefitInfoWindow(&edmInfoSlot, kWidth, EdmInfoHeight());
  DrawEdmInfo();
}

short EdmInfoClick(short x, short y, uint16_t modifiers) {
  WaitForRelease();
  if (x <= 14 && y <= 14) {
    OpenHelpText("XtalInf.hlp");
    return -1;
  }
  const short map = EdmInfoMapAt(y);
  if (y < 16 || map < 0 || map >= mapSlotCount) return -1;
  MapSlot &m = mapSlots[map];
  const bool level2 = EdmInfoOnLevel2(y);
  switch (EdmInfoColumnAt(x)) {
    case 0:
      currentMapSlot = uint16_t(map);
      DrawEdmInfo();
      // The slot is made current first, before the parameters dialog opens. A plain click only
      // selects, so it skips the redraw request at the end.
      if ((modifiers & controlKey) && EditMapParams() == 0) redrawFlags |= 0x41;
      return 0;
    case 1: (level2 ? m.level2Shown : m.level1Shown) ^= 1; break;
    case 2: (level2 ? m.level2Dotted : m.level1Dotted) ^= 1; break;
    case 3: {
      double level = level2 ? m.level2 : m.level1;
      if (AskReal("EDM sigma contouring value", "sigma", &level) == 0) (level2 ? m.level2 : m.level1) = float(level);
      break;
    }
    case 4: m.coarseX ^= 1; break;
    case 5: m.coarseY ^= 1; break;
    case 6: m.coarseZ ^= 1; break;
    case 7: m.drawUnitCell ^= 1; break;
    case 8: {
      // A reference into the slot, so assigning the chosen colour below changes the map directly.
      RGBColor &colour = level2 ? m.colour2 : m.colour1;
      Point where = {-1, -1};
      if (stereoOn && stereoMode == 1) where = {40, 50};
      RGBColor start = colour, chosen = colour;
      if (PickColor(where, "Cancel = by default", &start, &chosen)) colour = chosen;
      break;
    }
    default: return -1;
  }
  redrawFlags |= 0x41;
  return 0;
}
