// The map dialog and the displayed section range.
#include "windows/mapdialog.h"
#include <cstdio>
#include "ColorPicker.h"
#include "Dialogs.h"
#include "TextUtils.h"
#include "model/records.h"
#include "windows/dialogkit.h"

namespace {

// Runs a modal dialog that edits the display settings of the current map slot. EditMapParams
// copies the slot into the dialog items and chosenColour, OnHit changes only those while the
// dialog is up, and StoreItems writes them to the slot after OK. Cancel therefore needs no undo.
// The item numbers are bases to which the code adds an index, so the items of a group must stay
// consecutive in the dialog resource.
constexpr short kMapDialog = 154;
enum : short {
  kCellItem = 4,        // 4-9: a, b, c, alpha, beta, gamma
  kSectionsItem = 10,   // 10-12: intervals + 1
  kFirstItem = 13,      // 13-15 first, 16-18 last index
  kBoxItem = 19,        // 19-21 min, 22-24 max
  kHalfBoxItem = 25,    // 25-27
  kContour1Item = 28,   // shown, level, colour, dotted; contour 2 from 32
  kContour2Item = 32,
  kModeItem = 36,       // 36-38
  kCoarseItem = 55,     // 55-57
  kUnitCellItem = 58,
};

// The colours the Color buttons chose, stored only on OK.
RGBColor chosenColour[2];

// GetColor returns false on cancel, and the earlier choice then stays. The result goes through
// out, so chosenColour changes only on acceptance.
void ChooseContourColour(short which) {
  Str255 prompt;
  CopyCStringToPascal("Choose a new contour color", prompt);
  RGBColor out;
  if (GetColor(Point{0, 0}, prompt, &chosenColour[which], &out)) chosenColour[which] = out;
}

// The mode items act as radio buttons: a hit on 37 clears 36 and 38, and StoreItems then stores
// mode 1. Items 28, 31, 32, 35 and 55 to 58 are check boxes that flip on each hit.
void OnHit(DialogPtr d, short item) {
  if (item >= kModeItem && item <= kModeItem + 2) {
    for (short i = kModeItem; i <= kModeItem + 2; i++) SetItemValue(d, i, short(i == item));
  } else if (item == kContour1Item + 2 || item == kContour2Item + 2) {
    ChooseContourColour(item == kContour1Item + 2 ? 0 : 1);
  } else if (item == kContour1Item || item == kContour1Item + 3 || item == kContour2Item ||
             item == kContour2Item + 3 || (item >= kCoarseItem && item <= kUnitCellItem)) {
    SetItemValue(d, item, short(!GetItemValue(d, item)));
  }
}

void SetItemFixed(DialogPtr d, short item, double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  SetItemText(d, item, text);
}

// Cell, section counts and first and last indices (items 4 to 18) are for display only; StoreItems
// never reads them back.
void FillItems(DialogPtr d, const MapSlot &m) {
  for (short i = 0; i < 6; i++) SetItemFixed(d, short(kCellItem + i), m.cell[i]);
  for (short i = 0; i < 3; i++) {
    // Widened before adding 1; 48 intervals show as 49 sections.
    SetItemInt(long(m.intervals[i]) + 1, d, short(kSectionsItem + i));
    SetItemInt(m.firstIndex[i], d, short(kFirstItem + i));
    SetItemInt(m.lastIndex[i], d, short(kFirstItem + 3 + i));
    SetItemInt(m.shownFirst[i], d, short(kBoxItem + i));
    SetItemInt(m.shownLast[i], d, short(kBoxItem + 3 + i));
    SetItemReal(m.displayHalfBox[i], d, short(kHalfBoxItem + i));
  }
  SetItemValue(d, kContour1Item, m.level1Shown);
  SetItemReal(m.level1, d, kContour1Item + 1);
  SetItemValue(d, kContour1Item + 3, m.level1Dotted);
  SetItemValue(d, kContour2Item, m.level2Shown);
  SetItemReal(m.level2, d, kContour2Item + 1);
  SetItemValue(d, kContour2Item + 3, m.level2Dotted);
  for (short i = 0; i < 3; i++) SetItemValue(d, short(kModeItem + i), short(m.displayMode == i));
  SetItemValue(d, kCoarseItem, m.coarseX);
  SetItemValue(d, kCoarseItem + 1, m.coarseY);
  SetItemValue(d, kCoarseItem + 2, m.coarseZ);
  SetItemValue(d, kUnitCellItem, m.drawUnitCell);
}

void StoreItems(DialogPtr d, MapSlot &m) {
  // The box starts as the slot's present range, so a bound that the read below leaves untouched
  // passes on its old value.
  long box[6];
  for (short i = 0; i < 3; i++) {
    box[i] = m.shownFirst[i];
    box[i + 3] = m.shownLast[i];
  }
  for (short i = 0; i < 6; i++) GetItemIntKeep(d, short(kBoxItem + i), &box[i]);
  for (short i = 0; i < 3; i++) {
    double half = m.displayHalfBox[i];
    GetItemRealKeep(d, short(kHalfBoxItem + i), &half);
    // A negative half-box would turn the box inside out.
    m.displayHalfBox[i] = half < 0 ? -half : half;
  }
  double level1 = m.level1, level2 = m.level2;
  GetItemRealKeep(d, kContour1Item + 1, &level1);
  GetItemRealKeep(d, kContour2Item + 1, &level2);
  m.level1 = float(level1);
  m.level2 = float(level2);
  m.level1Shown = uint8_t(GetItemValue(d, kContour1Item));
  m.level1Dotted = uint8_t(GetItemValue(d, kContour1Item + 3));
  m.level2Shown = uint8_t(GetItemValue(d, kContour2Item));
  m.level2Dotted = uint8_t(GetItemValue(d, kContour2Item + 3));
  m.colour1 = chosenColour[0];
  m.colour2 = chosenColour[1];
  // If no mode item is set, displayMode keeps its value.
  for (short i = 0; i < 3; i++)
    if (GetItemValue(d, short(kModeItem + i))) m.displayMode = i;
  m.coarseX = uint8_t(GetItemValue(d, kCoarseItem));
  m.coarseY = uint8_t(GetItemValue(d, kCoarseItem + 1));
  m.coarseZ = uint8_t(GetItemValue(d, kCoarseItem + 2));
  m.drawUnitCell = uint8_t(GetItemValue(d, kUnitCellItem));
  // The shown range is not written to m here but handed over as three minima, then three maxima.
  SetMapSectionRange(box[0], box[1], box[2], box[3], box[4], box[5]);
}

}  // namespace

// Returns 1 also when currentMapSlot is past the last slot or the dialog cannot be opened, so
// callers cannot tell these from Cancel.
short EditMapParams() {
  if (currentMapSlot >= kMapSlotCount) return 1;
  MapSlot &m = mapSlots[currentMapSlot];
  DialogRun run;
  DialogPtr d = BeginDialogRun(kMapDialog, &run);
  if (!d) return 1;
  // Needed even if no Color button is pressed, since StoreItems writes both colours back.
  chosenColour[0] = m.colour1;
  chosenColour[1] = m.colour2;
  FillItems(d, m);
  SelectDialogItemText(d, kBoxItem, 0, 32767);
  ShowWindow(d);
  short hit = RunDialogUntil(d, nullptr, 2, OnHit);
  // The items are read from d, so this has to come before EndDialogRun.
  if (hit == 1) StoreItems(d, m);
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}
