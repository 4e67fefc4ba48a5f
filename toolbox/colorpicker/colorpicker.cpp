// GetColor: the kit's colour picker (DLOG -6045).  The new swatch follows the
// fields as they are typed; OK refuses a field that is not a number in range
// (a beep, and the field selected for correction).
#include "ColorPicker.h"
#include "Dialogs.h"
#include "OSUtils.h"
#include "toolbox/host/headless/chooseranswers.h"
#include "toolbox/standardfile/sf_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Item numbers of DITL -6045.
enum {
  kOK = 1, kCancel = 2, kPrompt = 3, kOldSwatch = 4, kNewSwatch = 5, kRedField = 9, kGreenField = 11,
  kBlueField = 13, kUnitsRadio = 14, kPercentRadio = 15, kRing = 16
};
const short kPickerID = -6045;
const short kFields[3] = {kRedField, kGreenField, kBlueField};

struct Picker {
  RGBColor old, now;
  bool percent;
  // The texts the fields were filled with: only a field changed since is
  // read back, so a value shown rounded (percent) is not rounded again.
  std::string shown[3];
};

bool Edited(DialogPtr d, const Picker &p, int i) { return tbsf::ItemText(d, kFields[i]) != p.shown[i]; }
Picker *picker = nullptr;

unsigned short *Channel(RGBColor *c, int i) { return i == 0 ? &c->red : i == 1 ? &c->green : &c->blue; }

// A field's value as a channel; false when it is no number in range.
bool ReadField(DialogPtr d, short item, bool percent, unsigned short *value) {
  std::string text = tbsf::ItemText(d, item);
  const char *s = text.c_str();
  char *end = nullptr;
  double v = strtod(s, &end);
  while (end && *end == ' ') end++;
  if (end == s || !end || *end || !std::isfinite(v)) return false;
  double most = percent ? 100.0 : 65535.0;
  if (v < 0 || v > most) return false;
  *value = (unsigned short)std::lround(percent ? v * 65535.0 / 100.0 : v);
  return true;
}

void FillFields(DialogPtr d, Picker &p) {
  for (int i = 0; i < 3; i++) {

    unsigned short v = *Channel(const_cast<RGBColor *>(&p.now), i);
    char text[32];
    if (p.percent) snprintf(text, sizeof text, "%.1f", v * 100.0 / 65535.0);
    else snprintf(text, sizeof text, "%u", unsigned(v));
    tbsf::SetItemString(d, kFields[i], text);
    p.shown[i] = text;
  }
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, kUnitsRadio, &type, &h, &r);
  SetControlValue(reinterpret_cast<ControlHandle>(h), p.percent ? 0 : 1);
  GetDialogItem(d, kPercentRadio, &type, &h, &r);
  SetControlValue(reinterpret_cast<ControlHandle>(h), p.percent ? 1 : 0);
}

void DrawSwatch(DialogPtr d, short item) {
  if (!picker) return;
  Rect r = tbsf::ItemRect(d, item);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  RGBColor fore;
  GetForeColor(&fore);
  RGBForeColor(item == kOldSwatch ? &picker->old : &picker->now);
  PaintRect(&r);
  RGBColor black = {0, 0, 0};
  RGBForeColor(&black);
  FrameRect(&r);
  RGBForeColor(&fore);
  SetPort(saved);
}

}  // namespace

Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor *inColor, RGBColor *outColor) {
  if (!inColor || !outColor) return false;
  RGBColor scripted;
  bool cancel = false;
  if (tbhost::TakeColorAnswer(&scripted, &cancel)) {
    if (cancel) return false;
    *outColor = scripted;
    return true;
  }
  GrafPtr savedPort;
  GetPort(&savedPort);
  DialogPtr d = GetNewDialog(kPickerID, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!d) return false;
  Picker p = {*inColor, *inColor, false, {}};
  Picker *outer = picker;
  picker = &p;
  tbsf::InstallUserProc(d, kOldSwatch, DrawSwatch);
  tbsf::InstallUserProc(d, kNewSwatch, DrawSwatch);
  tbsf::InstallDefaultRing(d, kRing);
  if (prompt) tbsf::SetItemString(d, kPrompt, std::string(reinterpret_cast<const char *>(prompt + 1), prompt[0]));
  FillFields(d, p);
  SelectDialogItemText(d, kRedField, 0, 32767);
  SetPort(d);
  tbsf::PlaceKitDialog(d, where.h == 0 && where.v == 0 ? Point{-1, -1} : where);
  ShowWindow(d);
  SelectWindow(d);
  bool ok = false;
  for (;;) {
    short item = 0;
    ModalDialog(nullptr, &item);
    if (item == kCancel) break;
    if (item == kUnitsRadio || item == kPercentRadio) {
      p.percent = item == kPercentRadio;
      FillFields(d, p);
    } else if (item == kRedField || item == kGreenField || item == kBlueField) {
      // The swatch follows every field that reads as a colour.
      RGBColor typed = p.now;
      for (int i = 0; i < 3; i++)
        if (Edited(d, p, i)) ReadField(d, kFields[i], p.percent, Channel(&typed, i));
      p.now = typed;
      DrawSwatch(d, kNewSwatch);
    } else if (item == kOK) {
      RGBColor typed = p.now;
      short bad = 0;
      for (int i = 0; i < 3 && !bad; i++)
        if (Edited(d, p, i) && !ReadField(d, kFields[i], p.percent, Channel(&typed, i))) bad = kFields[i];
      if (!bad) {
        p.now = typed;
        ok = true;
        break;
      }
      SysBeep(1);
      SelectDialogItemText(d, bad, 0, 32767);
    }
  }
  if (ok) *outColor = p.now;
  picker = outer;
  DisposeDialog(d);
  SetPort(savedPort);
  return ok;
}
