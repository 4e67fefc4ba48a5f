// The remote minimisation job dialogs.  The pop-ups work on copies of the
// settings that OK stores and Cancel drops.
#include "windows/jobdialogs.h"
#include <cstdio>
#include <string>
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/dialogkit.h"

// Runs three modal dialogs: the CHARMM and AMBER settings, and the name for a minimisation job.
// The two settings editors load rows into file-level working copies, and the mouse filters change
// only those copies, which JobPopupText reads to label the pop-ups. OK writes the copies, fields
// and check boxes to the settings with limits applied; Cancel writes nothing. AskMinimizeJob turns
// the typed name into a path in pathBuffer. As restraintPopupChoice serves both editors, only one
// may be open at a time.
char minimizeJobFileName[256];
char minimizeJobPath[1024];

namespace {

constexpr short kCharmmDialog = 151, kAmberDialog = 153, kJobDialog = 202;
// CharmmPopupFilter takes items 22 to 30 as methods and writes workingMethods[0] to [8], so
// kJobSteps must be 9; the check box and step blocks starting at 4 and 13 have the same spacing.
constexpr short kCharmmDo = 4, kCharmmSteps = 13, kCharmmMethod = 22, kCharmmForce = 31, kCharmmRestraint = 32;
constexpr short kAmberSteps = 4, kAmberRestraint = 6;
enum { kJobMinimize = 1, kJobCancel = 2, kJobSave = 4, kJobName = 5 };

const char *const kCharmmMethodNames[] = {"Steepest Descent", "Conjugate Gradients", "Adopted Basis Newton-Raphson"};
const char *const kRestraintNames[] = {"Nothing", "CA", "Backbone"};
constexpr short kRows = 3;

short workingMethods[kJobSteps];  // pop-up rows of the CHARMM schedule
short restraintPopupChoice;       // shared by the CHARMM and AMBER dialogs

// A stored value outside 0 to 2, such as 7 or -1, shows the first row, and OK then stores 0.
short Row(int value) { return short(value >= 0 && value < kRows ? value : 0); }

// Tracks the pop-up item under the press with rows and returns the chosen
// row, or -1 (nothing chosen, or the press was elsewhere: *inside false).
short TrackPopupAt(DialogPtr d, const EventRecord *e, short item, const char *const *rows, bool *inside) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  *inside = PtInRect(DialogLocalPoint(d, e->where), &r);
  if (!*inside) return -1;
  for (short i = 0; i < kRows; i++) snprintf(popupItemTexts[i], sizeof popupItemTexts[i], "%s", rows[i]);
  return TrackDialogPopup(d, r, kRows, e->where);
}

void ToggleDo(DialogPtr d, short item) {
  if (item >= kCharmmDo && item < kCharmmDo + kJobSteps) SetItemValue(d, item, short(!GetItemValue(d, item)));
}

}  // namespace

Boolean CharmmPopupFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  if (e->what == keyDown || e->what == autoKey) return DialogKeyFilter(d, e, itemHit);
  if (e->what != mouseDown) return false;
  // Item 31, the force field, lies between the methods and the restraint, so it is skipped; items
  // below it use the method names and the one above uses the restraint names.
  for (short item = kCharmmMethod; item <= kCharmmRestraint; item++) {
    if (item == kCharmmForce) continue;
    bool inside;
    bool method = item < kCharmmForce;
    short row = TrackPopupAt(d, e, item, method ? kCharmmMethodNames : kRestraintNames, &inside);
    if (!inside) continue;
    if (row >= 0) {
      if (method) workingMethods[item - kCharmmMethod] = row;
      else restraintPopupChoice = row;
      // The choice is stored first so that JobPopupText already gives the new text when the item
      // is redrawn.
      DrawDialogPopup(d, item);
    }
    *itemHit = 0;
    return true;
  }
  return false;
}

Boolean AmberPopupFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  if (e->what == keyDown || e->what == autoKey) return DialogKeyFilter(d, e, itemHit);
  if (e->what != mouseDown) return false;
  bool inside;
  short row = TrackPopupAt(d, e, kAmberRestraint, kRestraintNames, &inside);
  if (!inside) return false;
  if (row >= 0) {
    restraintPopupChoice = row;
    DrawDialogPopup(d, kAmberRestraint);
  }
  *itemHit = 0;
  return true;
}

// Gives the text from the working copies, so a choice not yet confirmed by OK is included. False,
// with text untouched, means the item is not one of these pop-ups.
bool JobPopupText(short dialogId, short item, char *text, size_t size) {
  if (dialogId == kCharmmDialog && item >= kCharmmMethod && item < kCharmmMethod + kJobSteps) {
    snprintf(text, size, "%s", kCharmmMethodNames[Row(workingMethods[item - kCharmmMethod])]);
    return true;
  }
  if ((dialogId == kCharmmDialog && item == kCharmmRestraint) || (dialogId == kAmberDialog && item == kAmberRestraint)) {
    snprintf(text, size, "%s", kRestraintNames[Row(restraintPopupChoice)]);
    return true;
  }
  return false;
}

short EditCharmmParams() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(kCharmmDialog, &run);
  if (!d) return 1;
  currentDialogId = kCharmmDialog;
  for (short k = 0; k < kJobSteps; k++) {
    workingMethods[k] = Row(charmmSchedule[k].method);
    SetItemValue(d, short(kCharmmDo + k), charmmSchedule[k].enabled);
    SetItemInt(charmmSchedule[k].steps, d, short(kCharmmSteps + k));
    InstallUserItem(d, short(kCharmmMethod + k), DrawDialogPopup);
  }
  restraintPopupChoice = Row(fixedAtomSet);
  InstallUserItem(d, kCharmmRestraint, DrawDialogPopup);
  SetItemReal(charmmForce, d, kCharmmForce);
  SelectDialogItemText(d, kCharmmSteps, 0, 32767);
  ShowWindow(d);
  short hit = RunDialogUntil(d, NewModalFilterUPP(CharmmPopupFilter), 2, ToggleDo);
  if (hit == 1) {
    for (short k = 0; k < kJobSteps; k++) {
      charmmSchedule[k].enabled = uint8_t(GetItemValue(d, short(kCharmmDo + k)) != 0);
      long steps = GetItemInt(d, short(kCharmmSteps + k));
      charmmSchedule[k].steps = int16_t(steps < 0 ? 0 : steps > 32767 ? 32767 : steps);
      charmmSchedule[k].method = workingMethods[k];
    }
    double force = charmmForce;
    GetItemRealKeep(d, kCharmmForce, &force);
    charmmForce = force < 0 ? 0 : force;
    fixedAtomSet = uint16_t(restraintPopupChoice);
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

short EditAmberParams() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(kAmberDialog, &run);
  if (!d) return 1;
  currentDialogId = kAmberDialog;
  SetItemInt(amberMaxCycles, d, kAmberSteps);
  // Reloaded on each opening, since the CHARMM dialog may have left its own choice in the shared
  // variable.
  restraintPopupChoice = Row(amberOption);
  InstallUserItem(d, kAmberRestraint, DrawDialogPopup);
  SelectDialogItemText(d, kAmberSteps, 0, 32767);
  ShowWindow(d);
  short hit = RunDialogUntil(d, NewModalFilterUPP(AmberPopupFilter), 2);
  if (hit == 1) {
    long cycles = amberMaxCycles;
    GetItemIntKeep(d, kAmberSteps, &cycles);
    // At least one cycle is stored: 0 becomes 1, and 70000 becomes 65535, the largest value of the
    // 16-bit setting.
    amberMaxCycles = uint16_t(cycles < 1 ? 1 : cycles > 65535 ? 65535 : cycles);
    amberOption = uint16_t(restraintPopupChoice);
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

short AskMinimizeJob(const char *jobName) {
  DialogRun run;
  DialogPtr d = BeginDialogRun(kJobDialog, &run);
  if (!d) return kJobCancel;
  SetItemText(d, kJobName, jobName ? jobName : minimizeJobFileName);
  SelectDialogItemText(d, kJobName, 0, 32767);
  ShowWindow(d);
  short hit;
  // Goes round again for a hit that is not one of the three answers, such as item 3.
  do hit = RunDialogUntil(d, nullptr, kJobSave);
  while (hit != kJobMinimize && hit != kJobCancel && hit != kJobSave);
  if (hit != kJobCancel) {
    // Eight bytes shorter than the stored name, so that the longest name, 247 characters, still
    // has room for .pdb and the terminator.
    char name[sizeof minimizeJobFileName - 8];
    GetItemText(d, kJobName, name, sizeof name);
    // The name stays a name inside the job folder.
    for (char *c = name; *c; c++)
      if (*c == '/') *c = '_';
    snprintf(minimizeJobFileName, sizeof minimizeJobFileName, "%s", name);
    ReplaceExtension(minimizeJobFileName, ".pdb");
    // Built only after slashes became underscores, so a/b.pdb gives a_b.pdb in the job folder, not
    // a file in a subfolder. Cancel leaves the stored name and pathBuffer as they were.
    std::string path = std::string(minimizeJobPath) + "/" + minimizeJobFileName;
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  }
  EndDialogRun(&run);
  return hit;
}
