// The Layers Infos window's drawing and clicks: a click on a name asks for
// that layer as the current one, a click on a flag toggles it on the layer
// (with shift or option on every layer).
#include "windows/layersinfos.h"

#include <cstdio>
#include <initializer_list>

#include "Events.h"
#include "Windows.h"
#include "display/colours.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/textutil.h"
#include "windows/controlpanel.h"
#include "windows/infowindows.h"
#include "windows/windowslots.h"

namespace {

// Draws a table of the loaded layers and turns clicks on it into changes of those layers. Drawing
// and hit testing share kFlagColumns and the row step of 11, so a change to the geometry has to
// keep both in agreement. A click changes layerTable, group flags or controlPanelLayer and sets
// bits in redrawFlags; it draws none of the rows itself, and DrawLayersInfos reads the new state
// when it next runs. OpenLayersInfos and ResizeLayersInfos pass the width 460 on their own, so
// kWidth must match it.
constexpr short kWidth = 460;
constexpr short kRowHeight = 11;

struct FlagColumn {
  short x;
  const char *title;
  uint32_t flag;
};
// Click ranges are 30 wide from x; the mark sits 10 to the right.
const FlagColumn kFlagColumns[11] = {
    {90, "vis", kLayerVisible},       {120, "mov", kLayerMovable},       {150, "axis", kLayerAxes},
    {180, "CA", kLayerCATrace},       {210, "O", kLayerShowOxygens},     {240, "H", kLayerShowHydrogens},
    {270, "Hbnd", kLayerShowHBonds},  {300, "Hdst", kLayerShowHBondDist}, {330, "side", kLayerSideChainOnly},
    {360, "HOH", kLayerShowSolvent},  {390, "cyc", kLayerCyc},
};

// Water groups follow their layer's water flag.
void ShowWaterAsFlag(short layer) {
  Layer &l = layerTable[layer];
  const bool shown = l.flags & kLayerShowSolvent;
  for (int g = 0; g < l.groupCount; g++) {
    Group *group = l.groups[g];
    if (!(group->flags & kGroupSolvent)) continue;
    if (shown) group->flags |= kGroupShown;
    else group->flags &= ~uint32_t(kGroupShown);
  }
}

}  // namespace

// With one layer lastLayerIndex is 0 and the height 34: the row spans 15 to 26 and 8 pixels stay
// free below it.
short LayersInfosHeight() { return short(kRowHeight * lastLayerIndex + 34); }

// Division truncates towards zero, so y from 6 to 15 also gives row 0; LayersInfosClick therefore
// tests y < 16 itself.
short LayersInfosRowAt(short y) { return short((y - 16) / kRowHeight); }

// x 119 still gives "vis" and 120 gives "mov"; from 420 on the result is 0, so a click on the Sel
// count changes nothing.
uint32_t LayersInfosFlagAt(short x) {
  for (const FlagColumn &c : kFlagColumns)
    if (x >= c.x && x < c.x + 30) return c.flag;
  return 0;
}

void DrawLayersInfos() {
  GrafPtr before;
  RGBColor saved;
  if (!BeginInfoWindowDraw(layersInfoSlot.window, kWidth, &before, &saved)) return;
  const RGBColor black = {0, 0, 0};
  DrawTextAt(10, 10, "Layer");
  for (const FlagColumn &c : kFlagColumns) DrawTextAt(c.x, 10, c.title);
  DrawTextAt(430, 10, "Sel");
  // The whole area below the titles: a closed layer's line reaches below
  // the lines left.
  Rect rows = {15, 0, layersInfoSlot.window->portRect.bottom, kWidth};
  EraseRect(&rows);
  for (short i = 0; i <= lastLayerIndex; i++) {
    const short top = short(15 + kRowHeight * i), base = short(25 + kRowHeight * i);
    const Layer &l = layerTable[i];
    char name[12];
    snprintf(name, sizeof name, "%.10s", l.name);
    RGBForeColor(i == controlLayer ? &controlLayerColour : &black);
    DrawTextAt(2, base, name);
    RGBForeColor(&black);
    for (short x : {85, 115, 145, 175, 205, 235, 265, 295, 325, 355, 385, 425})
      DrawDottedSeparator(x, top, short(top + kRowHeight));
    for (const FlagColumn &c : kFlagColumns)
      if (l.flags & c.flag) DrawMarkAt(short(c.x + 10), base);
    char count[16];
    IntToText(CountSelectedGroups(i), count);
    DrawTextAt(430, base, count);
  }
  // RGBForeColor acts on the current port, so the colour goes back before the port is switched.
  RGBForeColor(&saved);
  SetPort(before);
}

short LayersInfosClick(short x, short y, uint16_t modifiers) {
  WaitForRelease();
  if (x <= 14 && y <= 14) {
    OpenHelpText("LayerInf.hlp");
    return -1;
  }
  const short row = LayersInfosRowAt(y);
  if (y < 16 || row < 0 || row > lastLayerIndex) return -1;
  if (x >= 10 && x <= 89) {
    controlPanelLayer = row;
    redrawFlags |= 0x26;
    return 0;
  }
  const uint32_t flag = LayersInfosFlagAt(x);
  if (!flag) return -1;
  const bool all = modifiers & (shiftKey | optionKey);
  if (all) {
    // The clicked row decides for all layers, so they end up alike: if it had the flag, every
    // layer loses it, otherwise every layer gains it.
    const bool had = layerTable[row].flags & flag;
    for (short l = 0; l <= lastLayerIndex; l++) {
      if (had) layerTable[l].flags &= ~flag;
      else layerTable[l].flags |= flag;
    }
  } else {
    layerTable[row].flags ^= flag;
  }
  redrawFlags |= 0x20;
  if (flag == kLayerShowSolvent) {
    // This must follow the flag change above, because ShowWaterAsFlag copies the layer's new flag
    // to its groups.
    const short first = all ? 0 : row, last = all ? lastLayerIndex : row;
    for (short l = first; l <= last; l++) ShowWaterAsFlag(l);
    redrawFlags |= 0x2;
  }
  redrawFlags |= 0x21;
  // These two flags need the extra bit only when the change reaches controlLayer, which a change
  // to all layers is taken to do.
  if ((flag == kLayerVisible || flag == kLayerMovable) && (row == controlLayer || all)) redrawFlags |= 0x80;
  return 0;
}
