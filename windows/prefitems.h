// The preference dialogs' items bound to the settings table: one row per
// item (or radio group) names its setting, how it is shown and the bounds it
// is stored within, and one runner fills, tracks and stores them all.
#pragma once
#include <cstddef>
#include "Dialogs.h"

enum PrefItemKind : unsigned char {
  kItemCheck,  // a check box, 0 or 1
  kItemRadio,  // `buttons` radio buttons from `item` on, values 0 .. buttons - 1
  kItemInt,    // an edit field shown and read as an integer
  kItemReal,   // an edit field shown with 3 decimals
  kItemText,   // an edit field holding the setting's text, cut to its room
};

struct PrefItem {
  short item;
  PrefItemKind kind;
  const char *setting;  // its name in the settings table
  short buttons;        // radio groups only
  double low, high;     // stored within these; equal: only the setting's own type bounds it
};

// One dialog: its items, and what it does beyond them (each hook may be null).
struct PrefDialog {
  short id;
  const PrefItem *items;
  size_t count;
  void (*fill)(DialogPtr d);           // after the items are filled
  void (*hit)(DialogPtr d, short item);  // every hit, after the table's buttons have answered
  bool (*accept)(DialogPtr d);         // OK: false keeps the dialog open (it has said why)
  void (*store)(DialogPtr d);          // OK, after the items are stored
};

// Runs the dialog: 0 OK (the settings then hold the items), 1 Cancel or a
// missing dialog resource.
short RunPrefDialog(const PrefDialog &dialog);

// The single steps, for dialogs that run themselves.
void FillPrefItems(DialogPtr d, const PrefItem *items, size_t count);
void StorePrefItems(DialogPtr d, const PrefItem *items, size_t count);
// A check box toggles, a radio button turns its group to itself; false when
// the hit is none of the table's buttons.
bool ClickPrefItem(DialogPtr d, const PrefItem *items, size_t count, short hit);

// A real field read back: the value kept when the field is empty or still
// shows it as it was filled, else the number typed.
double ReadRealItem(DialogPtr d, short item, double current);
// An integer field read back (current when empty), held within low..high.
long ReadIntItem(DialogPtr d, short item, long current, long low, long high);
