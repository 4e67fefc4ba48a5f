// Dialog Manager internals shared by its files.
#pragma once
#include "Dialogs.h"

namespace tbdlg {

struct ItemList {
  long count;
  DialogItemRec item[1];  // count entries
};

bool IsDialog(WindowPtr w);
DialogPeek Peek(DialogPtr d);
short ItemCount(DialogPtr d);
// Item itemNo (from 1), or null.
DialogItemRec *Item(DialogPtr d, short itemNo);
bool IsHidden(const DialogItemRec &it);
bool IsControlItem(const DialogItemRec &it);
// Enabled, and for a control, active.
bool CanHit(const DialogItemRec &it);
void DrawItem(DialogPtr d, short itemNo);
// Makes itemNo the current edit field with all its text selected.
void SetEditField(DialogPtr d, short itemNo);
// Highlights a button item for 8 ticks.
void FlashItem(DialogPtr d, short itemNo);
// What ModalDialog and DialogSelect do with an event the filter left; true
// with *itemHit when an enabled item was hit.
bool HandleDialogEvent(DialogPtr d, const EventRecord &e, short *itemHit);
// The next edit field after (or before) itemNo, or 0.
short NextEditField(DialogPtr d, short itemNo, bool backwards);

// Non-zero while an alert runs: dialog answers are not taken then.
extern int alertDepth;

}  // namespace tbdlg
