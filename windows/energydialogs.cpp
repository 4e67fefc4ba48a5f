// The force-field terms and energy minimisation preference dialogs.
#include "windows/energydialogs.h"
#include <cstdint>
#include <cstdio>
#include <iterator>
#include "Dialogs.h"
#include "model/settings.h"
#include "windows/dialogkit.h"

namespace {

// Check box item and the bit of the terms word it stands for.
struct TermBox {
  short item;
  uint16_t bit;
};
// Bits do not follow item order: item 6 holds 0x8 and item 7 holds 0x4. Item 10 has no entry, so
// its tick is neither filled nor read back.
constexpr TermBox kForceFieldBoxes[] = {{4, 0x1}, {5, 0x2}, {6, 0x8}, {7, 0x4}, {8, 0x20}, {9, 0x40}, {11, 0x80}};
constexpr TermBox kMinimizeBoxes[] = {{13, 0x1}, {14, 0x2}, {15, 0x8}, {16, 0x4}, {17, 0x20}, {18, 0x40}, {19, 0x80}};

void FillTermBoxes(DialogPtr d, const TermBox *boxes, size_t n, unsigned word) {
  for (size_t i = 0; i < n; i++) SetItemValue(d, boxes[i].item, short((word & boxes[i].bit) != 0));
}

// Starts from the word passed in, so bits without a box survive. With the force-field table, whose
// bits add up to 0xEF, a word of 0x110 and only item 4 ticked gives 0x111.
unsigned ReadTermBoxes(DialogPtr d, const TermBox *boxes, size_t n, unsigned word) {
  for (size_t i = 0; i < n; i++) {
    if (GetItemValue(d, boxes[i].item)) word |= boxes[i].bit;
    else word &= ~unsigned(boxes[i].bit);
  }
  return word;
}

void ToggleCheck(DialogPtr d, short item) { SetItemValue(d, item, short(!GetItemValue(d, item))); }

// Every hit toggles that box ("H-Bond" too, though nothing stores it).
void ForceFieldHit(DialogPtr d, short item) {
  if (item >= 4 && item <= 11) ToggleCheck(d, item);
}

constexpr short kMethodItem = 10, kMethodCount = 3;
const char *const kMethodNames[] = {"Steepest Descent", "Conjugate Gradients"};
short workingMethods[kMethodCount];  // 0-based pop-up rows while the dialog runs

// Items 25 and 26 act as a radio pair: a hit sets one and clears the other, while the check boxes
// just flip. Other items, including the 0 that MinimizeFilter reports, change nothing here.
void MinimizeHit(DialogPtr d, short item) {
  if ((item >= 4 && item <= 6) || (item >= 13 && item <= 19) || item == 21 || item == 22 || item == 29) {
    ToggleCheck(d, item);
  } else if (item == 25 || item == 26) {
    SetItemValue(d, item, 1);
    SetItemValue(d, short(item == 25 ? 26 : 25), 0);
  }
}

// Handles only presses on the method pop-ups and leaves other presses to the dialog by returning
// false; other events go to DialogKeyFilter. A choice goes to workingMethods, not to the settings,
// so Cancel loses it.
Boolean MinimizeFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  if (e->what != mouseDown) return DialogKeyFilter(d, e, itemHit);
  Point p = DialogLocalPoint(d, e->where);
  for (short k = 0; k < kMethodCount; k++) {
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, short(kMethodItem + k), &type, &h, &r);
    if (!PtInRect(p, &r)) continue;
    // TrackDialogPopup gets only a row count, so the shared texts must be filled just before the
    // call.
    for (short row = 0; row < 2; row++) snprintf(popupItemTexts[row], sizeof popupItemTexts[row], "%s", kMethodNames[row]);
    short row = TrackDialogPopup(d, r, 2, e->where);
    if (row >= 0) {
      workingMethods[k] = row;
      DrawDialogPopup(d, short(kMethodItem + k));
    }
    *itemHit = 0;
    return true;
  }
  return false;
}

}  // namespace

void MinimizeMethodText(short item, char *text, size_t size) {
  short k = short(item - kMethodItem);
  // An item outside 10 to 12 falls back to row 0 rather than reading past workingMethods.
  short m = k >= 0 && k < kMethodCount ? workingMethods[k] : 0;
  snprintf(text, size, "%s", kMethodNames[m == 1 ? 1 : 0]);
}

short EditForceFieldTerms() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(157, &run);
  if (!d) return 1;
  FillTermBoxes(d, kForceFieldBoxes, std::size(kForceFieldBoxes), forceFieldTerms);
  ShowWindow(d);
  short hit = RunDialogUntil(d, nullptr, 2, ForceFieldHit);
  if (hit == 1) forceFieldTerms = uint16_t(ReadTermBoxes(d, kForceFieldBoxes, std::size(kForceFieldBoxes), forceFieldTerms));
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

short EditMinimizePrefs() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(165, &run);
  if (!d) return 1;
  currentDialogId = 165;
  for (short k = 0; k < kMethodCount; k++) {
    // Settings count methods from 1 and the pop-up rows from 0: method 2 becomes row 1, and other
    // values become row 0.
    workingMethods[k] = short(emSchedule[k].method - 1 == 1 ? 1 : 0);
    SetItemValue(d, short(4 + k), emSchedule[k].enabled);
    SetItemInt(emSchedule[k].steps, d, short(7 + k));
    InstallUserItem(d, short(kMethodItem + k), DrawDialogPopup);
  }
  FillTermBoxes(d, kMinimizeBoxes, std::size(kMinimizeBoxes), emTerms);
  SetItemReal(neighbourCutoff, d, 20);
  SetItemValue(d, 21, emStopOnDeltaE);
  SetItemValue(d, 22, emStopOnForce);
  SetItemReal(emDeltaEThreshold, d, 23);
  SetItemReal(emForceThreshold, d, 24);
  SetItemValue(d, 25, short(harmonicLockMode == 0));
  SetItemValue(d, 26, short(harmonicLockMode != 0));
  SetItemInt(long(harmonicForceSelected), d, 27);
  SetItemInt(long(harmonicForceOther), d, 28);
  SetItemValue(d, 29, short((emReportFlags & 0x8) != 0));
  SelectDialogItemText(d, 7, 0, 32767);
  ShowWindow(d);
  short hit = RunDialogUntil(d, NewModalFilterUPP(MinimizeFilter), 2, MinimizeHit);
  if (hit == 1) {
    for (short k = 0; k < kMethodCount; k++) {
      emSchedule[k].enabled = uint8_t(GetItemValue(d, short(4 + k)));
      long steps = GetItemInt(d, short(7 + k));
      // Clamped before narrowing to 16 bits: 40000 is stored as 32767 and -5 as 0.
      emSchedule[k].steps = int16_t(steps < 0 ? 0 : steps > 32767 ? 32767 : steps);
      emSchedule[k].method = int16_t(workingMethods[k] + 1);
    }
    emTerms = uint8_t(ReadTermBoxes(d, kMinimizeBoxes, std::size(kMinimizeBoxes), emTerms));
    double cutoff = neighbourCutoff;
    GetItemRealKeep(d, 20, &cutoff);
    // Zero is kept as it is; other cutoffs are raised to at least 3, so 1.5 becomes 3 and 12
    // stays.
    neighbourCutoff = float(cutoff == 0 ? 0 : cutoff < 3 ? 3 : cutoff);
    emStopOnDeltaE = uint8_t(GetItemValue(d, 21));
    emStopOnForce = uint8_t(GetItemValue(d, 22));
    GetItemRealKeep(d, 23, &emDeltaEThreshold);
    GetItemRealKeep(d, 24, &emForceThreshold);
    // Item 25 is the opposite of 26, so reading one is enough; a stored mode above 1 comes back as
    // 1 after OK.
    harmonicLockMode = int16_t(GetItemValue(d, 26) ? 1 : 0);
    for (short item = 27; item <= 28; item++) {
      unsigned long k = (unsigned long)GetItemInt(d, item);
      (item == 27 ? harmonicForceSelected : harmonicForceOther) = uint32_t(k > 1000000 ? 1000000 : k);
    }
    // Only bit 0x8 belongs to this dialog; the other report flags keep their state.
    if (GetItemValue(d, 29)) emReportFlags |= 0x8;
    else emReportFlags &= uint8_t(~0x8);
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}
