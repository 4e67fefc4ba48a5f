// Drawing of the EDM Infos window.
#include <cstdio>
#include <initializer_list>

#include "Windows.h"
#include "display/colours.h"
#include "model/records.h"
#include "model/textutil.h"
#include "windows/edminfo.h"
#include "windows/infowindows.h"
#include "windows/windowslots.h"

namespace {

// Paints a table with one 22-pixel row per map slot, split into two half-rows for the slot's two
// levels. DrawEdmInfo gets the port, font and header band from BeginInfoWindowDraw, writes the
// column titles and calls DrawLevel twice per slot, adding the marks and name afterwards. It reads
// the shared map slots without changing them and puts back the caller's port and colour at the
// end.
constexpr short kWidth = 390;

// One half-row: the shown and dotted marks, the level and its colour swatch.
void DrawLevel(short base, bool shown, bool dotted, float level, const RGBColor &colour) {
  // The band is 11 pixels high, so the two baselines of slot 0, 25 and 36, clear 15 to 26 and 26
  // to 37, with no gap.
  Rect band = {short(base - 10), 0, short(base + 1), kWidth};
  EraseRect(&band);
  for (short x : {125, 155, 185, 245, 275, 305, 335, 365}) DrawDottedSeparator(x, band.top, band.bottom);
  if (shown) DrawMarkAt(140, short(base - 2));
  if (dotted) DrawMarkAt(170, short(base - 2));
  char text[32];
  RealToText(level, text, 3);
  DrawTextAt(200, base, text);
  Rect swatch = {short(base - 10), 370, short(base + 1), 382};
  FrameRect(&swatch);
  Rect inside = swatch;
  InsetRect(&inside, 1, 1);
  RGBColor saved;
  GetForeColor(&saved);
  RGBForeColor(&colour);
  PaintRect(&inside);
  RGBForeColor(&saved);
}

}  // namespace

void DrawEdmInfo() {
  GrafPtr before;
  RGBColor saved;
  if (!BeginInfoWindowDraw(edmInfoSlot.window, kWidth, &before, &saved)) return;
  const RGBColor black = {0, 0, 0};
  static const struct { short x; const char *title; } kTitles[] = {
      {10, "EDM"},   {130, "vis"},  {160, "dot"},  {200, "sigma"}, {250, "corX"},
      {280, "corY"}, {310, "corZ"}, {340, "cell"}, {370, "col"}};
  for (const auto &t : kTitles) DrawTextAt(t.x, 10, t.title);
  for (short i = 0; i < mapSlotCount && i < kMapSlotCount; i++) {
    const MapSlot &m = mapSlots[i];
    const short base1 = short(25 + 22 * i), base2 = short(36 + 22 * i);
    DrawLevel(base1, m.level1Shown, m.level1Dotted, m.level1, m.colour1);
    DrawLevel(base2, m.level2Shown, m.level2Dotted, m.level2, m.colour2);
    // These marks and the name lie in the bands that DrawLevel erases, so they must be drawn after
    // both calls.
    const uint8_t marks[4] = {m.coarseX, m.coarseY, m.coarseZ, m.drawUnitCell};
    for (short k = 0; k < 4; k++)
      if (marks[k]) DrawMarkAt(short(260 + 30 * k), short(base2 - 2));
    char name[12];
    snprintf(name, sizeof name, "%.10s", m.name);
    RGBForeColor(i == currentMapSlot ? &controlLayerColour : &black);
    DrawTextAt(2, short(30 + 22 * i), name);
    RGBForeColor(&black);
    MoveTo(0, short(base2 + 1));
    LineTo(kWidth, short(base2 + 1));
  }
  RGBForeColor(&saved);
  SetPort(before);
}
