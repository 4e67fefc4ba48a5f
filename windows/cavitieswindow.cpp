// The Cavities window ("Surface Infos"): the cavity table the surface
// computation fills for the current layer, with clicks that show, hide and
// colour cavities and centre on the groups lining one.
#include "windows/cavitieswindow.h"

#include <cstdio>
#include <initializer_list>

#include "Events.h"
#include "Windows.h"
#include "display/colouring.h"
#include "display/colourpicker.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "windows/infowindows.h"
#include "windows/windowslots.h"

namespace {

// Shows the cavity records of controlLayer as rows of text and turns clicks on them into changes
// of the same records. A record is placed by its rank, not by its index in the table, so a click
// goes from y to a row and then to the record with that rank. SetCavityColor and ShowCavity take
// the index instead, which is recovered from the record's address. Clicks draw nothing here; they
// set bits in redrawFlags.
constexpr short kWidth = 278;

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

// The record shown on row k: the one whose row number is k.
CavityRecord *RecordOnRow(short layer, short row) {
  Layer &l = layerTable[layer];
  // CavityRows is 0 for an unloaded layer or a null table, so the loop then reads nothing.
  for (short i = 0; i < CavityRows(layer); i++)
    if (l.cavities[i].rank == row) return &l.cavities[i];
  return nullptr;
}

}  // namespace

short CavityRows(short layer) {
  if (!Loaded(layer) || !layerTable[layer].cavities) return 0;
  // The table holds cavityCount + 1 records, indices 0 .. cavityCount.
  return short(layerTable[layer].cavityCount + 1);
}

short CavitiesWindowHeight(short layer) {
  // With a cavityCount of 3 the height is 59, and the fourth row's band ends at 57.
  return short(11 * (Loaded(layer) ? layerTable[layer].cavityCount : 0) + 26);
}

// Division truncates toward zero, so y 6 .. 15 also gives row 0; the click handler has to refuse y
// below 16 itself.
short CavitiesRowAt(short y) { return short((y - 16) / 11); }

short CavitiesColumnAt(short x) {
  if (x >= 20 && x <= 49) return 0;
  if (x > 257) return 1;
  return -1;
}

void OpenCavitiesWindow(short layer) {
  OpenInfoWindow(&cavitiesSlot, "Surface Infos", kWidth, CavitiesWindowHeight(layer));
}

void DrawCavitiesWindow() {
  GrafPtr before;
  RGBColor saved;
  if (!BeginInfoWindowDraw(cavitiesSlot.window, kWidth, &before, &saved)) return;
  const RGBColor black = {0, 0, 0};
  DrawTextAt(20, 10, "vis");
  DrawTextAt(85, 10, "area");
  DrawTextAt(180, 10, "volume");
  DrawTextAt(250, 10, "col");
  const short layer = controlLayer;
  for (short i = 0; i < CavityRows(layer); i++) {
    const CavityRecord &c = layerTable[layer].cavities[i];
    const short k = short(c.rank), base = short(11 * k + 23);
    Rect band = {short(11 * k + 14), 0, short(11 * k + 24), kWidth};
    EraseRect(&band);
    for (short x : {45, 145, 253}) DrawDottedSeparator(x, band.top, band.bottom);
    if (c.shown & 0x1) DrawMarkAt(30, base);
    char text[32];
    snprintf(text, sizeof text, "%10d", int(c.area + 0.5f));
    DrawTextAt(60, base, text);
    snprintf(text, sizeof text, "%10d", int(c.volume + 0.5f));
    DrawTextAt(160, base, text);
    Rect swatch = {short(11 * k + 15), 258, short(11 * k + 26), 270};
    FrameRect(&swatch);
    Rect inside = swatch;
    InsetRect(&inside, 1, 1);
    RGBForeColor(&c.colour);
    PaintRect(&inside);
    RGBForeColor(&black);
  }
  RGBForeColor(&saved);
  SetPort(before);
}

short CavitiesWindowClick(short x, short y, uint16_t modifiers) {
  WaitForRelease();
  if (x <= 14 && y <= 14) {
    OpenHelpText("CavitInf.hlp");
    return -1;
  }
  const short layer = controlLayer, row = CavitiesRowAt(y);
  if (y < 16 || row < 0 || row >= CavityRows(layer)) return -1;
  CavityRecord *clicked = RecordOnRow(layer, row);
  if (!clicked) return -1;
  Layer &l = layerTable[layer];
  const bool shift = modifiers & shiftKey;
  const short column = CavitiesColumnAt(x);
  if (column == 0) {
    if (shift) {
      // With shift every record takes the opposite of the clicked one's state, so a mixed table
      // becomes uniform.
      const uint8_t shown = (clicked->shown & 0x1) ? 0 : 1;
      for (short i = 0; i < CavityRows(layer); i++) l.cavities[i].shown = uint8_t((l.cavities[i].shown & ~0x1) | shown);
    } else {
      clicked->shown ^= 0x1;
    }
    redrawFlags |= 0x1001;
  } else if (column == 1) {
    Point where = {-1, -1};
    if (stereoOn && stereoMode == 1) where = {40, 50};
    RGBColor start = clicked->colour, chosen = start;
    // Cancel falls back on the clicked record's own colour, which is still applied, with shift to
    // every cavity.
    if (!PickColor(where, "Cancel = by default", &start, &chosen)) chosen = start;
    const uint16_t number = uint16_t(clicked - l.cavities);
    if (shift) {
      for (short i = 0; i < CavityRows(layer); i++) SetCavityColor(layer, uint16_t(i), chosen);
    } else {
      SetCavityColor(layer, number, chosen);
    }
    redrawFlags |= 0x1005;
  }
  // Control works on top of the column's action and anywhere along the row, which is why a click
  // outside both columns gets this far.
  if (modifiers & controlKey) {
    ShowCavity(layer, uint16_t(clicked - l.cavities), shift);
    redrawFlags |= 0x1001;
  }
  return 0;
}
