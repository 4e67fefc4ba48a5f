// Dialogs: building them from DLOG and DITL, their item list, drawing, and
// the item calls.  Edit fields share one TextEdit record per dialog whose
// text handle is the current field's own handle.
#include "Dialogs.h"
#include "Icons.h"
#include "Memory.h"
#include "OSUtils.h"
#include "Resources.h"
#include "TextUtils.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/dialogs/dialogs_internal.h"
#include "toolbox/host/host.h"
#include "toolbox/windows/windows_internal.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds dialogs from item lists and keeps each dialog's items in one handle. NewDialog parses the
// DITL, opens the window, makes every item's handle and then one TextEdit record that borrows the
// text handle of the current edit field; SetEditField moves that record to another field, and
// CloseDialog must take the borrowed handle out before disposing of the record. Item numbers start
// at 1, but editField starts at 0, with -1 for none. The ParamText strings are shared by all
// dialogs and are put in when static text is drawn.
Str255 paramTexts[4];

// Hiding adds this to an item's left and right. IsHidden tests against half of it, so an item at
// -10, moved to 16374, still counts as hidden; a shown item must have its left below 8192.
const short kHiddenOffset = 16384;

// Reads the low byte first: bytes 34 12 in hex give 0x1234. Going byte by byte also allows odd
// addresses.
short S16(const UInt8 *p) { return short(UInt16(p[0] | p[1] << 8)); }

tbdlg::ItemList *List(DialogPtr d) {
  Handle h = tbdlg::Peek(d)->items;
  return h ? reinterpret_cast<tbdlg::ItemList *>(*h) : nullptr;
}

// Parses a DITL body into item records; false when it is damaged.
bool ParseDITL(const UInt8 *d, long size, std::string *out, long *count) {
  if (size < 2) return false;
  // The cast to UInt16 keeps a count above 32767 from turning negative and skipping the loop.
  long n = UInt16(S16(d));
  long at = 2;
  for (long i = 0; i < n; i++) {
    // A record is 2 bytes of type, 8 of rectangle, a length byte, the text and 2 bytes of resource
    // ID, so 5 characters take 18 bytes. The first test must come first, since the second reads
    // the length byte.
    if (at + 11 > size || at + 11 + d[at + 10] + 2 > size) return false;
    DialogItemRec it = {};
    it.type = S16(d + at);
    it.rect = {S16(d + at + 2), S16(d + at + 4), S16(d + at + 6), S16(d + at + 8)};
    const UInt8 *text = d + at + 10;
    it.resID = S16(text + 1 + text[0]);
    // The text rides in h until the items are made.
    it.h = reinterpret_cast<Handle>(const_cast<UInt8 *>(text));
    // The records are appended as raw bytes, so the string is a flat array that NewDialog can copy
    // straight into the items handle.
    out->append(reinterpret_cast<const char *>(&it), sizeof it);
    at += 11 + text[0] + 2;
  }
  *count = n;
  return true;
}

void MakeItem(DialogPtr d, DialogItemRec *it) {
  const UInt8 *text = reinterpret_cast<const UInt8 *>(it->h);
  // Until now h pointed at the Pascal text inside the DITL, so that block must not move before
  // this. Clearing it leaves null in items whose kind makes no handle, such as user items.
  it->h = nullptr;
  short kind = short(it->type & ~itemDisable);
  if (kind >= ctrlItem && kind <= ctrlItem + resCtrl) {
    ControlHandle c = nullptr;
    if (kind == ctrlItem + resCtrl) {
      c = GetNewControl(it->resID, d);
      // The rectangle in the DITL wins over the one in the control's own resource.
      if (c) (*c)->contrlRect = it->rect;
    } else {
      // The distance from ctrlItem is the control's procID: 0 for a button, 1 for a check box, 2
      // for a radio button. The range 0 to 1 lets the last two be switched on.
      c = NewControl(d, &it->rect, text, true, 0, 0, 1, short(kind - ctrlItem), 0);
    }
    it->h = reinterpret_cast<Handle>(c);
  } else if (kind == statText || kind == editText) {
    // The item gets its own copy of the text, so editing never changes the DITL resource.
    PtrToHand(text + 1, &it->h, text[0]);
  } else if (kind == iconItem) {
    it->h = GetResource('ICN#', it->resID);
  } else if (kind == picItem) {
    it->h = reinterpret_cast<Handle>(GetPicture(it->resID));
  }
}

// ^0..^3 replaced by the ParamText strings.
std::string Substituted(const UInt8 *text, long length) {
  std::string s;
  for (long i = 0; i < length; i++) {
    // With ParamText's first string "Disk", "^0 full" becomes "Disk full". A caret at the end or
    // before any other character is copied as it is, and the inserted text is not searched again.
    if (text[i] == '^' && i + 1 < length && text[i + 1] >= '0' && text[i + 1] <= '3') {
      const UInt8 *p = paramTexts[text[i + 1] - '0'];
      s.append(reinterpret_cast<const char *>(p + 1), p[0]);
      i++;
    } else {
      s += char(text[i]);
    }
  }
  return s;
}

// The dialog and item that own a text handle.
// A dialog box (the Toolbox runs these modally) is told to the host as a
// modal dialog of the main window before it shows; one without a title of
// its own (an alert) shows the main window's, the program's name, or else
// the name the program was started under.
void TellHostOfDialogBox(DialogPtr d, short procID) {
  if (procID != dBoxProc && procID != plainDBox && procID != altDBoxProc && procID != movableDBoxProc) return;
  tbhost::Host *host = tbhost::CurrentHost();
  tbhost::NativeWindow *native = reinterpret_cast<WindowPeek>(d)->native;
  WindowPtr main = tbwin::MainWindow();
  tbhost::NativeWindow *owner = main ? reinterpret_cast<WindowPeek>(main)->native : nullptr;
  if (host->setDialog && native) host->setDialog(native, owner);
  Str255 title;
  GetWTitle(d, title);
  if (title[0] || !native) return;
  char name[256] = "";
  if (main) {
    GetWTitle(main, title);
    // A Pascal string has at most 255 characters, so it fits name together with the closing zero.
    memcpy(name, title + 1, title[0]);
    name[title[0]] = 0;
  } else if (const tbhost::StartupParams &start = tbhost::GetStartupParams(); start.argv && start.argv[0]) {
    const char *slash = strrchr(start.argv[0], '/');
    snprintf(name, sizeof name, "%s", slash ? slash + 1 : start.argv[0]);
  }
  if (name[0]) host->setTitle(native, name);
}

// Callers such as SetDialogItemText have only the text handle, so every dialog in the window list
// is searched for the item holding it. Control items are passed over because their h is a control,
// not text.
bool FindTextItem(Handle h, DialogPtr *d, short *itemNo) {
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) {
    if (!tbdlg::IsDialog(w)) continue;
    for (short i = 1; i <= tbdlg::ItemCount(w); i++) {
      DialogItemRec *it = tbdlg::Item(w, i);
      if (it->h == h && !tbdlg::IsControlItem(*it)) {
        *d = w;
        *itemNo = i;
        return true;
      }
    }
  }
  return false;
}

// An edit field's frame lies 3 pixels outside its text rectangle, so drawing, erasing and update
// tests have to use the larger one.
Rect VisibleRect(const DialogItemRec &it) {
  Rect r = it.rect;
  if ((it.type & ~itemDisable) == editText) InsetRect(&r, -3, -3);
  return r;
}

}  // namespace

namespace tbdlg {

int alertDepth = 0;

bool IsDialog(WindowPtr w) { return tbwin::IsWindow(w) && GetWindowKind(w) == dialogKind; }
DialogPeek Peek(DialogPtr d) { return reinterpret_cast<DialogPeek>(d); }

// Gives 0 for a window that is not a dialog or has no item list, which in turn makes Item return
// null for any number.
short ItemCount(DialogPtr d) {
  ItemList *l = IsDialog(d) ? List(d) : nullptr;
  return l ? short(l->count) : 0;
}

// The pointer leads into the items handle's block, so it must not be kept past the disposal or
// resizing of that handle.
DialogItemRec *Item(DialogPtr d, short itemNo) {
  if (itemNo < 1 || itemNo > ItemCount(d)) return nullptr;
  return &List(d)->item[itemNo - 1];
}

bool IsHidden(const DialogItemRec &it) { return it.rect.left >= kHiddenOffset / 2; }

bool IsControlItem(const DialogItemRec &it) {
  short kind = short(it.type & ~itemDisable);
  return kind >= ctrlItem && kind <= ctrlItem + resCtrl;
}

// A control item also needs a control that was really made and is not inactive; other kinds need
// only be enabled and shown.
bool CanHit(const DialogItemRec &it) {
  if ((it.type & itemDisable) || IsHidden(it)) return false;
  if (IsControlItem(it)) {
    ControlHandle c = reinterpret_cast<ControlHandle>(it.h);
    return c && GetControlHilite(c) != kControlInactivePart;
  }
  return true;
}

void DrawItem(DialogPtr d, short itemNo) {
  DialogItemRec *it = Item(d, itemNo);
  if (!it || IsHidden(*it)) return;
  short kind = short(it->type & ~itemDisable);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  if (IsControlItem(*it)) {
    Draw1Control(reinterpret_cast<ControlHandle>(it->h));
  } else if (kind == statText) {
    std::string s = it->h ? Substituted(reinterpret_cast<const UInt8 *>(*it->h), GetHandleSize(it->h)) : "";
    TETextBox(s.data(), long(s.size()), &it->rect, teJustLeft);
  } else if (kind == editText) {
    Rect frame = VisibleRect(*it);
    EraseRect(&frame);
    FrameRect(&frame);
    DialogPeek p = Peek(d);
    // The field being edited is drawn by TextEdit, which knows its selection and caret; the others
    // are drawn as plain text from their handles.
    if (p->editField == itemNo - 1 && p->textH) TEUpdate(&it->rect, p->textH);
    else if (it->h) TETextBox(*it->h, GetHandleSize(it->h), &it->rect, teJustLeft);
  } else if (kind == iconItem) {
    PlotIconID(&it->rect, kAlignNone, kTransformNone, it->resID);
  } else if (kind == picItem) {
    DrawPicture(reinterpret_cast<PicHandle>(it->h), &it->rect);
  } else if (kind == userItem && it->h) {
    // In a user item h holds a drawing procedure rather than a handle; null means nothing is
    // drawn.
    reinterpret_cast<UserItemProcPtr>(it->h)(d, itemNo);
  }
  SetPort(saved);
}

void SetEditField(DialogPtr d, short itemNo) {
  DialogPeek p = Peek(d);
  DialogItemRec *it = Item(d, itemNo);
  if (!it || (it->type & ~itemDisable) != editText || !p->textH) return;
  TEHandle te = p->textH;
  bool wasActive = (*te)->active;
  if (p->editField != itemNo - 1) {
    // The old field is deactivated and drawn while editField and the record still belong to it.
    // Changing the text handle first would draw the new field's text in the old one's place.
    TEDeactivate(te);
    DrawItem(d, short(p->editField + 1));  // the old field without caret
    p->editField = short(itemNo - 1);
    (*te)->hText = it->h;
    (*te)->destRect = it->rect;
    (*te)->viewRect = it->rect;
    if (wasActive) (*te)->active = 1;
  }
  // 32767 reaches past the end of the text, so the whole field is selected, also when it was
  // already the current one.
  TESetSelect(0, 32767, te);
}

void FlashItem(DialogPtr d, short itemNo) {
  DialogItemRec *it = Item(d, itemNo);
  if (!it || !IsControlItem(*it)) return;
  ControlHandle c = reinterpret_cast<ControlHandle>(it->h);
  HiliteControl(c, inButton);
  unsigned long final = 0;
  // 8 ticks, about an eighth of a second, keep the highlight up long enough to be seen.
  Delay(8, &final);
  HiliteControl(c, 0);
}

short NextEditField(DialogPtr d, short itemNo, bool backwards) {
  short n = ItemCount(d);
  for (short k = 1; k <= n; k++) {
    // Steps round the list from itemNo in either direction. With 5 items, forwards from 5 gives 1
    // and backwards from 1 gives 5; itemNo 0 forwards starts at 1. The last step comes back to
    // itemNo, so a lone edit field finds itself, and 0 means there is none.
    short i = short(backwards ? (itemNo - 1 - k + 2 * n) % n + 1 : (itemNo - 1 + k) % n + 1);
    DialogItemRec *it = Item(d, i);
    if ((it->type & ~itemDisable) == editText && !IsHidden(*it)) return i;
  }
  return 0;
}

}  // namespace tbdlg

void InitDialogs(void *) { TEInit(); }

DialogPtr NewDialog(void *dStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, short procID,
                    WindowPtr behind, Boolean goAwayFlag, long refCon, Handle items) {
  if (!items) return nullptr;
  std::string recs;
  long count = 0;
  // Parsing comes before any allocation, so a damaged list fails with nothing to undo.
  if (!ParseDITL(reinterpret_cast<const UInt8 *>(*items), GetHandleSize(items), &recs, &count)) return nullptr;
  bool own = dStorage == nullptr;
  DialogPeek p = static_cast<DialogPeek>(own ? calloc(1, sizeof(DialogRecord)) : dStorage);
  if (!p) return nullptr;
  // The window is made invisible and shown once its items are drawn.
  DialogPtr d = NewCWindow(p, boundsRect, title, false, procID, behind, goAwayFlag, refCon);
  if (!d) {
    if (own) free(p);
    return nullptr;
  }
  // Remembers whether the record was allocated here, so that DisposeDialog frees only that and
  // never the caller's storage.
  reinterpret_cast<WindowPeek>(d)->ownsStorage = own;
  SetWindowKind(d, dialogKind);
  TellHostOfDialogBox(d, procID);
  TextFont(systemFont);
  TextSize(12);
  p->items = NewHandleClear(Size(sizeof(long) + recs.size()));
  tbdlg::ItemList *l = List(d);
  l->count = count;
  memcpy(l->item, recs.data(), recs.size());
  p->textH = nullptr;
  p->editField = -1;
  p->editOpen = 0;
  p->aDefItem = 1;
  p->cancelItem = 2;
  for (short i = 1; i <= count; i++) {
    MakeItem(d, tbdlg::Item(d, i));
    l = List(d);
  }
  short first = tbdlg::NextEditField(d, 0, false);
  if (first) {
    DialogItemRec *it = tbdlg::Item(d, first);
    p->textH = TENew(&it->rect, &it->rect);
    // TENew makes a text handle of its own. It is replaced by the item's handle, so that typing
    // changes the item's text directly.
    DisposeHandle((*p->textH)->hText);
    (*p->textH)->hText = it->h;
    p->editField = short(first - 1);
    TESetSelect(0, 32767, p->textH);
  }
  // Controls drew themselves where their resources put them before taking
  // their items' rectangles: start from a clean port.
  SetPort(d);
  EraseRect(&d->portRect);
  DrawDialog(d);
  if (visible) ShowWindow(d);
  return d;
}

DialogPtr GetNewDialog(short dialogID, void *dStorage, WindowPtr behind) {
  Handle h = GetResource('DLOG', dialogID);
  // The title may be shorter than its full Str255, so a resource is accepted once it reaches the
  // title's length byte.
  if (!h || GetHandleSize(h) < Size(offsetof(DialogTemplate, title) + 1)) return nullptr;
  DialogTemplate t;
  memset(&t, 0, sizeof t);
  memcpy(&t, *h, size_t(GetHandleSize(h)) < sizeof t ? size_t(GetHandleSize(h)) : sizeof t);
  // A title length that runs past the end of the resource gives an empty title instead of stray
  // bytes.
  if (Size(offsetof(DialogTemplate, title)) + 1 + t.title[0] > GetHandleSize(h)) t.title[0] = 0;
  Handle items = GetResource('DITL', t.itemsID);
  if (!items) return nullptr;
  return NewDialog(dStorage, &t.boundsRect, t.title, t.visible, t.procID, behind, t.goAwayFlag, t.refCon, items);
}

void CloseDialog(DialogPtr d) {
  if (!tbdlg::IsDialog(d)) return;
  DialogPeek p = tbdlg::Peek(d);
  if (p->textH) {
    (*p->textH)->hText = NewHandle(0);  // the field's text goes with its item
    TEDispose(p->textH);
    p->textH = nullptr;
  }
  for (short i = 1; i <= tbdlg::ItemCount(d); i++) {
    DialogItemRec *it = tbdlg::Item(d, i);
    short kind = short(it->type & ~itemDisable);
    // Controls go with the window; icons and pictures are resources.
    if (kind == statText || kind == editText) DisposeHandle(it->h);
  }
  DisposeHandle(p->items);
  p->items = nullptr;
  CloseWindow(d);
  // The repeats of a key held in the dialog (Esc or Return that ended it)
  // queued before it went are its own, not the next window's.
  FlushEvents(autoKeyMask, 0);
}

void DisposeDialog(DialogPtr d) {
  if (!tbdlg::IsDialog(d)) return;
  // The flag is read before CloseDialog takes the window apart, and the record is freed last
  // because closing still uses it.
  bool own = reinterpret_cast<WindowPeek>(d)->ownsStorage;
  CloseDialog(d);
  if (own) free(d);
}

void DrawDialog(DialogPtr d) { UpdateDialog(d, nullptr); }

// A null region draws every item. Otherwise an item is drawn when its visible rectangle touches
// the region, so damage to an edit field's frame alone redraws the field.
void UpdateDialog(DialogPtr d, RgnHandle updateRgn) {
  if (!tbdlg::IsDialog(d)) return;
  for (short i = 1; i <= tbdlg::ItemCount(d); i++) {
    DialogItemRec *it = tbdlg::Item(d, i);
    Rect r = VisibleRect(*it);
    if (!updateRgn || RectInRgn(&r, updateRgn)) tbdlg::DrawItem(d, i);
  }
}

short CountDITL(DialogPtr d) { return tbdlg::ItemCount(d); }

// Any of the result pointers may be null. An item number out of range gives type 0, a null handle
// and an empty rectangle.
void GetDialogItem(DialogPtr d, short itemNo, short *itemType, Handle *item, Rect *box) {
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (itemType) *itemType = it ? it->type : 0;
  if (item) *item = it ? it->h : nullptr;
  if (box) *box = it ? it->rect : Rect{0, 0, 0, 0};
}

// Only stores the new values: the old handle is not disposed of and nothing is redrawn. A null box
// keeps the old rectangle.
void SetDialogItem(DialogPtr d, short itemNo, short itemType, Handle item, const Rect *box) {
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (!it) return;
  it->type = itemType;
  it->h = item;
  if (box) it->rect = *box;
}

void GetDialogItemText(Handle item, Str255 text) {
  text[0] = 0;
  if (!item || !IsValidHandle(item)) return;
  Size n = GetHandleSize(item);
  // A Pascal string's length is one byte, so longer text is cut to its first 255 characters.
  if (n > 255) n = 255;
  text[0] = UInt8(n);
  if (n) memcpy(text + 1, *item, size_t(n));
}

void SetDialogItemText(Handle item, ConstStr255Param text) {
  if (!item || !text || !IsValidHandle(item)) return;
  DialogPtr d = nullptr;
  short itemNo = 0;
  bool found = FindTextItem(item, &d, &itemNo);
  DialogPeek p = found ? tbdlg::Peek(d) : nullptr;
  if (p && p->editField == itemNo - 1 && p->textH) {
    // The current field's handle is also the TextEdit record's, so the change goes through
    // TextEdit to keep the record's length in step with the text.
    TESetText(text + 1, text[0], p->textH);
  } else {
    SetHandleSize(item, text[0]);
    if (text[0]) memcpy(*item, text + 1, text[0]);
  }
  // A text handle that no dialog holds is changed all the same, but there is nothing to redraw.
  if (found) tbdlg::DrawItem(d, itemNo);
}

void SelectDialogItemText(DialogPtr d, short itemNo, short strtSel, short endSel) {
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (!it || (it->type & ~itemDisable) != editText) return;
  // SetEditField selects the whole text, so the range asked for has to be set after it.
  tbdlg::SetEditField(d, itemNo);
  TESetSelect(strtSel, endSel, tbdlg::Peek(d)->textH);
}

void HideDialogItem(DialogPtr d, short itemNo) {
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (!it || tbdlg::IsHidden(*it)) return;
  if (tbdlg::IsControlItem(*it)) HideControl(reinterpret_cast<ControlHandle>(it->h));
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  // The area is erased and invalidated while the rectangle still has its shown position; after the
  // shift below it would name a place far to the right.
  Rect r = VisibleRect(*it);
  EraseRect(&r);
  InvalRect(&r);
  SetPort(saved);
  it->rect.left = short(it->rect.left + kHiddenOffset);
  it->rect.right = short(it->rect.right + kHiddenOffset);
}

void ShowDialogItem(DialogPtr d, short itemNo) {
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (!it || !tbdlg::IsHidden(*it)) return;
  // The rectangle goes back first, because DrawItem skips an item that still counts as hidden.
  it->rect.left = short(it->rect.left - kHiddenOffset);
  it->rect.right = short(it->rect.right - kHiddenOffset);
  if (tbdlg::IsControlItem(*it)) ShowControl(reinterpret_cast<ControlHandle>(it->h));
  tbdlg::DrawItem(d, itemNo);
}

// A null argument keeps that string as it was, while an empty Pascal string clears it. Text
// already on screen changes only when its item is drawn again.
void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
  ConstStr255Param in[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; i++)
    if (in[i]) memcpy(paramTexts[i], in[i], size_t(in[i][0]) + 1);
}

// Turns the field index into an item number: editField 0 gives 1, and -1 gives 0 for no focus.
short GetDialogKeyboardFocusItem(DialogPtr d) {
  return tbdlg::IsDialog(d) && tbdlg::Peek(d)->editField >= 0 ? short(tbdlg::Peek(d)->editField + 1) : short(0);
}

// The number is stored without a check against the item count, and no ring is drawn for the new
// default.
OSErr SetDialogDefaultItem(DialogPtr d, short newItem) {
  if (!tbdlg::IsDialog(d)) return -1;
  tbdlg::Peek(d)->aDefItem = newItem;
  return noErr;
}

OSErr SetDialogCancelItem(DialogPtr d, short newItem) {
  if (!tbdlg::IsDialog(d)) return -1;
  tbdlg::Peek(d)->cancelItem = newItem;
  return noErr;
}

// Works on the dialog's one TextEdit record, and so on the current edit field; a dialog without
// edit fields has no record and is left alone. The calls below do the same.
void DialogCut(DialogPtr d) {
  if (tbdlg::IsDialog(d) && tbdlg::Peek(d)->textH) TECut(tbdlg::Peek(d)->textH);
}
void DialogCopy(DialogPtr d) {
  if (tbdlg::IsDialog(d) && tbdlg::Peek(d)->textH) TECopy(tbdlg::Peek(d)->textH);
}
void DialogPaste(DialogPtr d) {
  if (tbdlg::IsDialog(d) && tbdlg::Peek(d)->textH) TEPaste(tbdlg::Peek(d)->textH);
}
void DialogDelete(DialogPtr d) {
  if (tbdlg::IsDialog(d) && tbdlg::Peek(d)->textH) TEDelete(tbdlg::Peek(d)->textH);
}
