// Alerts: ALRT stages (beeps, whether the alert is drawn, which button is
// the default), the alert window with its icon and default ring, run modally.
#include "Dialogs.h"
#include "Icons.h"
#include "Memory.h"
#include "OSUtils.h"
#include "Resources.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/dialogs/dialogs_internal.h"
#include "toolbox/host/headless/answers.h"

#include <cstring>

namespace {

// Runs an alert from its ALRT resource: RunAlert picks the current stage, beeps, and if that stage
// is drawn builds a dialog from the DITL and loops in ModalDialog until an item is hit. The public
// alert calls differ only in the icon they pass. The last ID and the stage outlive each call, so
// repeating an alert moves it up a stage and another ID starts over. A result of -1 means that no
// item was chosen.
short lastAlertID = 0;
short alertStage = 0;  // 0..3 for the four stages
const short kNoIcon = -1;

// The bold ring round the default button.
void DrawDefaultRing(DialogPtr d, short itemNo) {
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (!it || !tbdlg::IsControlItem(*it)) return;
  tbui::DrawState s;
  tbui::BeginDraw(&s, d);
  Rect r = it->rect;
  InsetRect(&r, -4, -4);
  PenSize(3, 3);
  // A button 20 high gives a ring 28 high and a corner of 16. The 4 pixel outset less the 3 pixel
  // pen leaves a 1 pixel gap round the button.
  short corner = short((r.bottom - r.top) / 2 + 2);
  FrameRoundRect(&r, corner, corner);
  tbui::EndDraw(s);
}

short RunAlert(short alertID, ModalFilterUPP filterProc, short icon) {
  Handle h = GetResource('ALRT', alertID);
  if (!h || GetHandleSize(h) < Size(sizeof(AlertTemplate))) return -1;
  AlertTemplate t;
  memcpy(&t, *h, sizeof t);
  if (alertID == lastAlertID) {
    if (alertStage < 3) alertStage++;
  } else {
    lastAlertID = alertID;
    alertStage = 0;
  }
  // Each stage has four bits, the first stage lowest. With stages 0x7654, stage 1 gives 5: one
  // beep, drawn, item 1 as default.
  int stage = (t.stages >> (4 * alertStage)) & 0xF;
  for (int i = 0; i < (stage & 3); i++) SysBeep(30);
  short defaultItem = (stage & 8) ? 2 : 1;
  if (!(stage & 4)) return -1;
  short item = 0;
  // A prepared answer is taken only after the stage has advanced and beeped, so those effects are
  // the same as for an alert on screen.
  if (tbhost::TakeAlertAnswer(&item)) return item;
  Handle items = GetResource('DITL', t.itemsID);
  Str255 none = {0};
  DialogPtr d = NewDialog(nullptr, &t.boundsRect, none, false, dBoxProc, reinterpret_cast<WindowPtr>(-1), false, 0,
                          items);
  if (!d) return -1;
  tbdlg::Peek(d)->aDefItem = defaultItem;
  tbdlg::Peek(d)->cancelItem = defaultItem == 1 ? 2 : 1;
  if (icon != kNoIcon) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(d);
    Rect box = {10, 20, 42, 52};
    PlotIconID(&box, kAlignNone, kTransformNone, icon);
    SetPort(saved);
  }
  DrawDefaultRing(d, defaultItem);
  ShowWindow(d);
  tbdlg::alertDepth++;
  do {
    ModalDialog(filterProc, &item);
  } while (item <= 0);
  tbdlg::alertDepth--;
  DisposeDialog(d);
  return item;
}

}  // namespace

short Alert(short alertID, ModalFilterUPP filterProc) { return RunAlert(alertID, filterProc, kNoIcon); }
short StopAlert(short alertID, ModalFilterUPP filterProc) { return RunAlert(alertID, filterProc, kStopIcon); }
short NoteAlert(short alertID, ModalFilterUPP filterProc) { return RunAlert(alertID, filterProc, kNoteIcon); }
short CautionAlert(short alertID, ModalFilterUPP filterProc) { return RunAlert(alertID, filterProc, kCautionIcon); }

void ResetAlertStage() {
  lastAlertID = 0;
  alertStage = 0;
}

short GetAlertStage() { return alertStage; }
