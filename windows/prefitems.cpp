// Filling, tracking and storing the preference dialogs' items from their
// binding tables.
#include "windows/prefitems.h"
#include <cstdlib>
#include <cstring>
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/dialogkit.h"

namespace {

// The values a setting's type can hold; a number outside them would wrap.
void TypeBounds(SettingType type, double *low, double *high) {
  // The 32-bit limits are exact in a double, so a bounded value still fits its type when it is
  // stored. Types not listed here are in effect unbounded.
  switch (type) {
    case kSetU8: *low = 0, *high = 255; break;
    case kSetI16: *low = -32768, *high = 32767; break;
    case kSetU16: *low = 0, *high = 65535; break;
    case kSetI32: *low = -2147483648.0, *high = 2147483647.0; break;
    case kSetU32: *low = 0, *high = 4294967295.0; break;
    default: *low = -1e300, *high = 1e300; break;
  }
}

// Takes the tighter of two ranges, the type's and the item's own. An item bounded 1 to 500 on an
// 8-bit setting is held within 1 to 255, so 300 is stored as 255. Equal bounds in the row, such as
// 0 and 0, mean it has none of its own.
double Bounded(const PrefItem &p, const SettingRow &row, double v) {
  double low, high;
  TypeBounds(row.type, &low, &high);
  if (p.low != p.high) {
    if (p.low > low) low = p.low;
    if (p.high < high) high = p.high;
  }
  return v < low ? low : v > high ? high : v;
}

// Null for a name the settings table lacks; filling and storing then pass over that item.
const SettingRow *RowOf(const PrefItem &p) { return FindSetting(p.setting); }

}  // namespace

// The comparison is made on text: a current value of 1.23456 is shown as 1.235, and reading that
// back as a number would lose digits each time the dialog is confirmed.
double ReadRealItem(DialogPtr d, short item, double current) {
  char typed[256], shown[64];
  GetItemText(d, item, typed, sizeof typed);
  RealToText(current, shown, 3);
  // A field left as it was shown keeps the value's own digits.
  if (!typed[0] || strcmp(typed, shown) == 0) return current;
  return ReadRealField(typed);
}

// The bounds apply to the kept value too, so an empty field can still return low or high when
// current lies outside them.
long ReadIntItem(DialogPtr d, short item, long current, long low, long high) {
  long v = current;
  GetItemIntKeep(d, item, &v);
  return v < low ? low : v > high ? high : v;
}

void FillPrefItems(DialogPtr d, const PrefItem *items, size_t count) {
  // 0 stands for no edit field yet, as dialog items are numbered from 1.
  short firstField = 0;
  for (size_t i = 0; i < count; i++) {
    const PrefItem &p = items[i];
    const SettingRow *row = RowOf(p);
    if (!row) continue;
    const double v = SettingValue(*row);
    switch (p.kind) {
      case kItemCheck: SetItemValue(d, p.item, v != 0); break;
      case kItemRadio:
        // A value outside 0 to buttons - 1 leaves the whole group off.
        for (short b = 0; b < p.buttons; b++) SetItemValue(d, short(p.item + b), short(v == b));
        break;
      case kItemInt: SetItemInt(long(v), d, p.item); break;
      case kItemReal: SetItemReal(v, d, p.item); break;
      case kItemText: {
        const char *text = static_cast<const char *>(SettingAddress(*row));
        SetItemText(d, p.item, text ? text : "");
        break;
      }
    }
    // Relies on the order of PrefItemKind: the edit field kinds come after check and radio. The
    // lowest item number wins, whatever the order of the table.
    if (p.kind >= kItemInt && (!firstField || p.item < firstField)) firstField = p.item;
  }
  if (firstField) SelectDialogItemText(d, firstField, 0, 32767);
}

void StorePrefItems(DialogPtr d, const PrefItem *items, size_t count) {
  for (size_t i = 0; i < count; i++) {
    const PrefItem &p = items[i];
    const SettingRow *row = RowOf(p);
    if (!row) continue;
    const double v = SettingValue(*row);
    switch (p.kind) {
      case kItemCheck: SetSettingValue(*row, GetItemValue(d, p.item) ? 1 : 0); break;
      case kItemRadio:
        // With no button on, the setting keeps its value.
        for (short b = 0; b < p.buttons; b++)
          if (GetItemValue(d, short(p.item + b))) SetSettingValue(*row, b);
        break;
      case kItemInt: {
        // Starts from the stored value, so an empty field writes that back, within the bounds.
        long typed = long(v);
        GetItemIntKeep(d, p.item, &typed);
        SetSettingValue(*row, Bounded(p, *row, double(typed)));
        break;
      }
      case kItemReal: {
        const double typed = ReadRealItem(d, p.item, v);
        // An untouched real bypasses the bounds, so confirming the dialog does not alter a stored
        // value that lies outside them.
        SetSettingValue(*row, typed == v ? v : Bounded(p, *row, typed));
        break;
      }
      case kItemText:
        // The field's text, cut to the room the setting has.
        if (char *text = static_cast<char *>(SettingAddress(*row))) GetItemText(d, p.item, text, row->capacity);
        break;
    }
  }
}

bool ClickPrefItem(DialogPtr d, const PrefItem *items, size_t count, short hit) {
  for (size_t i = 0; i < count; i++) {
    const PrefItem &p = items[i];
    if (p.kind == kItemCheck && p.item == hit) {
      SetItemValue(d, hit, short(!GetItemValue(d, hit)));
      return true;
    }
    // The group's buttons must have consecutive numbers: item 5 with 3 buttons answers hits 5, 6
    // and 7, and hit 6 leaves only 6 on.
    if (p.kind == kItemRadio && hit >= p.item && hit < p.item + p.buttons) {
      for (short b = 0; b < p.buttons; b++) SetItemValue(d, short(p.item + b), short(p.item + b == hit));
      return true;
    }
  }
  return false;
}

namespace {
// The hit callback receives just the dialog and the item, so it finds the table through this
// pointer.
const PrefDialog *running;  // the dialog RunPrefDialog runs (they never nest)

// The table's buttons answer first; the dialog's own hook sees every hit after.
void OnHit(DialogPtr d, short item) {
  ClickPrefItem(d, running->items, running->count, item);
  if (running->hit) running->hit(d, item);
}
}  // namespace

short RunPrefDialog(const PrefDialog &dialog) {
  DialogRun run;
  DialogPtr d = BeginDialogRun(dialog.id, &run);
  if (!d) {
    EndDialogRun(&run);
    return 1;
  }
  const PrefDialog *outer = running;
  running = &dialog;
  // The table's items come first so that the fill hook can override them, and both run before the
  // window is shown.
  FillPrefItems(d, dialog.items, dialog.count);
  if (dialog.fill) dialog.fill(d);
  ShowWindow(d);
  short hit;
  // A refused OK runs the same dialog again with the fields as typed. Cancel does not ask the
  // accept hook.
  do hit = RunDialogUntil(d, nullptr, 2, OnHit);
  while (hit == 1 && dialog.accept && !dialog.accept(d));
  // The items reach the settings only here, so Cancel leaves the bound settings as they were. The
  // store hook runs last and can read the new values.
  if (hit == 1) {
    StorePrefItems(d, dialog.items, dialog.count);
    if (dialog.store) dialog.store(d);
  }
  running = outer;
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}
