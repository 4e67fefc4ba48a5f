// Dialog placement, the run pattern, the key filter, the default ring, the
// item routines and the pop-up user items.
#include "windows/dialogkit.h"
#include "windows/energydialogs.h"
#include "windows/jobdialogs.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Events.h"
#include "Memory.h"
#include "Menus.h"
#include "OSUtils.h"
#include "Quickdraw.h"
#include "QuickdrawResources.h"
#include "Resources.h"
#include "TextUtils.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/graphicwindow.h"

// Places, runs and tears down modal dialogs, and reads and writes their items. BeginDialogRun
// saves the port and opens the dialog, RunDialogUntil loops on ModalDialog, and EndDialogRun
// disposes of the dialog and restores the port, so the calls belong in that order with one
// DialogRun. Filters turn keys and pop-up clicks into item numbers; item 0 means the event was
// used up and the loop goes on. Pop-ups share currentDialogId, which selects the text shown, and
// popupItemTexts, which must be filled before TrackDialogPopup draws it.
short currentDialogId;
char popupItemTexts[kPopupRowsMax][32];

bool AboveBelowStereo() { return stereoOn && stereoMode == 1; }

// Centres the rectangle across and leaves a third of the spare height above it. On a 640 x 480
// screen with a 20-pixel menu bar, a 300 x 200 dialog gets left 170 and top (480 - 35 - 200) / 3 +
// 35 = 116. A dialog too tall for that is held 15 pixels below the menu bar.
void PlaceDialogRect(Rect *r, const Rect &screen, short menuBarHeight) {
  short width = short(r->right - r->left), height = short(r->bottom - r->top);
  r->left = short(((screen.right - screen.left) - width) / 2);
  r->right = short(r->left + width);
  int below = menuBarHeight + 15;
  int top = ((screen.bottom - screen.top) - below - height) / 3 + below;
  if (top <= screen.top + below) top = screen.top + below;
  r->top = short(top);
  r->bottom = short(top + height);
}

// The main screen as the device reports it (qd holds it only after InitGraf).
static Rect MainScreenRect() {
  GDHandle gd = GetMainDevice();
  return gd ? (*gd)->gdRect : qd.screenBits.bounds;
}

DialogPtr GetNewDialogPlaced(short dialogID, void *storage, WindowPtr behind) {
  Handle h = GetResource('DLOG', dialogID);
  // A DLOG resource begins with its bounds rectangle, so a shorter one cannot be placed.
  if (!h || GetHandleSize(h) < Size(sizeof(Rect))) return nullptr;
  Rect r;
  memcpy(&r, *h, sizeof r);
  Rect screen = MainScreenRect();
  PlaceDialogRect(&r, screen, GetMBarHeight());
  DialogPtr d = GetNewDialog(dialogID, storage, behind);
  if (!d) return nullptr;
  MoveWindow(d, r.left, r.top, false);
  // With the stereo images one above the other, the dialog is placed again within the upper half.
  // For a height of 100 on a 480-line screen the top is (240 - 100 - 25) / 3 + 25 = 63.
  if (AboveBelowStereo()) {
    Rect port;
    GetPortBounds(GetDialogPort(d), &port);
    short w = short(port.right - port.left), ht = short(port.bottom - port.top);
    short screenW = short(screen.right - screen.left), screenH = short(screen.bottom - screen.top);
    MoveWindow(d, short((screenW - w) / 2), short((screenH / 2 - ht - 25) / 3 + 25), false);
  }
  return d;
}

// On null the port is already saved and the graphic window may be cleared; EndDialogRun accepts a
// null dialog and undoes both.
DialogPtr BeginDialogRun(short dialogID, DialogRun *run) {
  if (AboveBelowStereo()) ClearGraphicWindow();
  InitCursor();
  GetPort(&run->savedPort);
  run->dialog = GetNewDialogPlaced(dialogID, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!run->dialog) return nullptr;
  SetPort(run->dialog);
  InstallUserItem(run->dialog, kDefaultRingItem, DrawDefaultButtonOutline);
  return run->dialog;
}

void EndDialogRun(DialogRun *run) {
  if (run->dialog) DisposeDialog(run->dialog);
  // Cleared so that a second call cannot dispose of the same dialog twice.
  run->dialog = nullptr;
  SetPort(run->savedPort);
  if (AboveBelowStereo()) RedrawGraphicWindow();
}

// Items 1 to lastEnding end the run and are returned; higher items go to onHit and the dialog
// stays open. Item 0, left by a filter that consumed the event, matches neither test and just
// loops.
short RunDialogUntil(DialogPtr d, ModalFilterUPP filter, short lastEnding, void (*onHit)(DialogPtr, short)) {
  for (;;) {
    short item = 0;
    ModalDialog(filter ? filter : StandardDialogFilter, &item);
    if (item >= 1 && item <= lastEnding) return item;
    if (item > 0 && onHit) onHit(d, item);
  }
}

Boolean StandardDialogFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  if (e->what == keyDown || e->what == autoKey) return DialogKeyFilter(d, e, itemHit);
  return false;
}

ControlHandle GetItemControl(DialogPtr d, short item) {
  if (item < 1 || item > CountDITL(d)) return nullptr;
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  // With the disable bit masked off, control items run from ctrlItem to ctrlItem + resCtrl. A
  // disabled check box, 128 + 4 + 1, therefore still counts; text and user items give null, since
  // their handles are not controls.
  if ((type & ~itemDisable) < ctrlItem || (type & ~itemDisable) > ctrlItem + resCtrl) return nullptr;
  return reinterpret_cast<ControlHandle>(h);
}

bool IsDialogItemActive(DialogPtr d, short item) {
  ControlHandle c = GetItemControl(d, item);
  // Highlight 255 is the Control Manager's mark for an inactive control.
  return c && GetControlHilite(c) != 255;
}

short GetDefaultItem(DialogPtr d) { return reinterpret_cast<DialogPeek>(d)->aDefItem; }

void FlashDialogItem(DialogPtr d, short item) {
  ControlHandle c = GetItemControl(d, item);
  if (!c) return;
  SetPort(d);
  HiliteControl(c, kControlButtonPart);
  unsigned long ticks;
  Delay(8, &ticks);
  HiliteControl(c, 0);
}

// Return and Enter choose the default item and Escape item 2, provided that item is an active
// control. With Command down, these keys go through the title search below instead. False hands
// the event on to ModalDialog.
Boolean DialogKeyFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  char key = char(e->message & charCodeMask);
  if (!(e->modifiers & cmdKey)) {
    if (key == 13 || key == 3) {
      short def = GetDefaultItem(d);
      if (!IsDialogItemActive(d, def)) return false;
      FlashDialogItem(d, def);
      *itemHit = def;
      return true;
    }
    if (key == 27) {
      if (!IsDialogItemActive(d, 2)) return false;
      FlashDialogItem(d, 2);
      *itemHit = 2;
      return true;
    }
    return false;
  }
  // Command-period would otherwise cancel through the Dialog Manager; here
  // it does nothing.
  if (key == '.') {
    *itemHit = 0;
    // True with item 0 makes ModalDialog return without a choice, so RunDialogUntil goes round
    // again.
    return true;
  }
  // Only the typed key is raised to upper case, so a title has to begin with the capital to match.
  // The first enabled, active control in item order wins.
  if (key >= 'a' && key <= 'z') key = char(key - 'a' + 'A');
  short count = CountDITL(d);
  for (short i = 1; i <= count; i++) {
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, i, &type, &h, &r);
    if (type & itemDisable) continue;
    ControlHandle c = GetItemControl(d, i);
    if (!c || GetControlHilite(c) == 255) continue;
    Str255 title;
    GetControlTitle(c, title);
    // The title is a Pascal string: title[0] is its length and the text starts at 1. Leading
    // blanks are passed over.
    int k = 1;
    while (k <= title[0] && title[k] == ' ') k++;
    if (k <= title[0] && char(title[k]) == key) {
      *itemHit = i;
      return true;
    }
  }
  return false;
}

void InstallUserItem(DialogPtr d, short item, UserItemUPP proc) {
  if (item < 1 || item > CountDITL(d)) return;
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  // A user item keeps its drawing procedure where other items keep their handle; type and
  // rectangle are written back unchanged.
  SetDialogItem(d, item, type, reinterpret_cast<Handle>(proc), &r);
}

void DrawDefaultButtonOutline(DialogPtr d, short item) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  PenPat(&qd.black);
  PenSize(3, 3);
  // The item lies on the OK button; the ring goes round it.
  InsetRect(&r, -4, -4);
  // A button 20 high becomes 28 after the inset, giving corners of 28 / 2 + 2 = 16. The 3-pixel
  // pen draws inside the enlarged rectangle, leaving a 1-pixel gap round the button.
  short corner = short((r.bottom - r.top) / 2 + 2);
  FrameRoundRect(&r, corner, corner);
  SetPenState(&pen);
  SetPort(saved);
}

// ---- Item routines -----------------------------------------------------------

static Handle ItemHandle(DialogPtr d, short item) {
  if (item < 1 || item > CountDITL(d)) return nullptr;
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  short kind = short(type & ~itemDisable);
  // Null for other kinds keeps the text routines from treating a control or a drawing procedure as
  // text.
  return (kind == statText || kind == editText) ? h : nullptr;
}

void SetItemValue(DialogPtr d, short item, short value) {
  // Only the low byte is kept, here and in GetItemValue: 256 is stored as 0, and -1 reads back as
  // 255.
  if (ControlHandle c = GetItemControl(d, item)) SetControlValue(c, short(value & 0xFF));
}

short GetItemValue(DialogPtr d, short item) {
  ControlHandle c = GetItemControl(d, item);
  return c ? short(GetControlValue(c) & 0xFF) : 0;
}

void SetItemText(DialogPtr d, short item, const char *text) {
  Str255 p;
  CopyCStringToPascal(text, p);
  SetItemPText(d, item, p);
}

void SetItemPText(DialogPtr d, short item, ConstStr255Param text) {
  if (Handle h = ItemHandle(d, item)) SetDialogItemText(h, text);
}

void SetItemInt(long n, DialogPtr d, short item) {
  Str255 p;
  NumToString(n, p);
  SetItemPText(d, item, p);
}

void SetItemReal(double x, DialogPtr d, short item) {
  char buf[64];
  RealToText(x, buf, 3);
  SetItemText(d, item, buf);
}

// size counts the closing zero: with size 32, a 40-character field yields its first 31 characters.
// A missing or non-text item gives an empty string.
void GetItemText(DialogPtr d, short item, char *dest, size_t size) {
  if (!size) return;
  dest[0] = 0;
  Handle h = ItemHandle(d, item);
  if (!h) return;
  Str255 p;
  GetDialogItemText(h, p);
  size_t n = p[0];
  if (n > size - 1) n = size - 1;
  memcpy(dest, p + 1, n);
  dest[n] = 0;
}

long GetItemInt(DialogPtr d, short item) {
  Handle h = ItemHandle(d, item);
  if (!h) return 0;
  Str255 p;
  GetDialogItemText(h, p);
  long n = 0;
  StringToNum(p, &n);
  return n;
}

double ReadRealField(const char *text) {
  if (!text[0]) return kKeepValue;
  // strtod takes the leading number, so "2.5x" gives 2.5 and text without a number gives 0, not
  // kKeepValue.
  return strtod(text, nullptr);
}

double GetItemReal(DialogPtr d, short item) {
  char buf[256];
  GetItemText(d, item, buf, sizeof buf);
  return ReadRealField(buf);
}

void GetItemRealKeep(DialogPtr d, short item, double *value) {
  char buf[256];
  GetItemText(d, item, buf, sizeof buf);
  // An empty field leaves the caller's value alone; a field holding text that is no number sets it
  // to 0.
  if (buf[0]) *value = strtod(buf, nullptr);
}

void GetItemIntKeep(DialogPtr d, short item, long *value) {
  char buf[256];
  GetItemText(d, item, buf, sizeof buf);
  if (buf[0]) *value = GetItemInt(d, item);
}

// ---- Pop-ups -------------------------------------------------------------------

static void ItemRect(DialogPtr d, short item, Rect *r) {
  short type;
  Handle h;
  GetDialogItem(d, item, &type, &h, r);
}

// The text a pop-up item shows and whether it can be opened.
static bool PopupChoice(short item, char *text, size_t size) {
  // Cleared first, so a layer index out of range shows an empty box.
  text[0] = 0;
  if (currentDialogId == 138 && (item == 11 || item == 12)) {
    short layer = item == 11 ? rmsLayerA : rmsLayerB;
    if (layer >= 0 && layer <= lastLayerIndex) snprintf(text, size, "%s", layerTable[layer].name);
    return lastLayerIndex > 0;
  }
  if (currentDialogId == 165 && item >= 10 && item <= 12) {
    MinimizeMethodText(item, text, size);
    return true;
  }
  return JobPopupText(currentDialogId, item, text, size);
}

void DrawDialogPopup(DialogPtr d, short item) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  short font = d->txFont, size = d->txSize;
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  TextSize(10);
  TextFont(3);
  PenPat(&qd.black);
  PenSize(1, 1);
  Rect r;
  ItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  char text[64];
  bool opens = PopupChoice(item, text, sizeof text);
  MoveTo(short(r.left + 5), short(r.bottom - 5));
  DrawText(text, 0, short(strlen(text)));
  // Four lines of 7, 5, 3 and 1 pixels form the downward arrow, drawn only when the pop-up can
  // open.
  if (opens) {
    MoveTo(short(r.right - 10), short(r.bottom - 7));
    LineTo(short(r.right - 4), short(r.bottom - 7));
    MoveTo(short(r.right - 9), short(r.bottom - 6));
    LineTo(short(r.right - 5), short(r.bottom - 6));
    MoveTo(short(r.right - 8), short(r.bottom - 5));
    LineTo(short(r.right - 6), short(r.bottom - 5));
    MoveTo(short(r.right - 7), short(r.bottom - 4));
    LineTo(short(r.right - 7), short(r.bottom - 4));
  }
  SetPenState(&pen);
  TextFont(font);
  TextSize(size);
  SetPort(saved);
}

// Bands are 12 high and meet without overlapping: row 0 covers box.top + 1 to + 13, row 1 + 13 to
// + 25. They stay inside the frame, so inverting one leaves the border intact.
static Rect RowBand(const Rect &box, short row) {
  Rect b = {short(box.top + 12 * row + 1), short(box.left + 1), short(box.top + 12 * row + 13), short(box.right - 1)};
  return b;
}

// Returns the chosen row or -1. The height of r is ignored: the box is made 12 * rows + 3 high
// from its top.
short TrackDialogPopup(DialogPtr d, Rect r, short rows, Point press) {
  if (rows <= 0) return -1;
  if (rows > kPopupRowsMax) rows = kPopupRowsMax;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  short font = d->txFont, size = d->txSize;
  TextSize(10);
  TextFont(3);
  Rect box = r;
  box.bottom = short(box.top + 12 * rows + 3);
  Rect shadow = box;
  shadow.right++;
  shadow.bottom++;
  EraseRect(&shadow);
  FrameRect(&box);
  MoveTo(short(box.left + 1), box.bottom);
  LineTo(box.right, box.bottom);
  LineTo(box.right, short(box.top + 1));
  for (short i = 0; i < rows; i++) {
    MoveTo(short(box.left + 5), short(box.top + 12 * i + 12));
    DrawText(popupItemTexts[i], 0, short(strnlen(popupItemTexts[i], 31)));
  }
  short current = -1;
  auto rowAt = [&](Point where) -> short {
    if (!PtInRect(where, &box)) return -1;
    const short row = short((where.v - box.top) / 12);
    // The box is 3 pixels taller than its rows. With 3 rows, offsets 36 to 38 divide to row 3 and
    // are cut back to row 2.
    return row > rows - 1 ? short(rows - 1) : row;
  };
  const short chosen = PopUpRowSelect(press, rowAt, [&](short row) {
    Rect band;
    // Inverting a band twice restores it, so the old row is inverted again before the new one;
    // current must follow each change.
    if (current >= 0) band = RowBand(box, current), InvertRect(&band);
    if (row >= 0) band = RowBand(box, row), InvertRect(&band);
    current = row;
  });
  EraseRect(&shadow);
  // The list has painted over dialog items; invalidating its area brings an update that redraws
  // them.
  InvalRect(&shadow);
  TextFont(font);
  TextSize(size);
  SetPort(saved);
  return chosen;
}

Point DialogLocalPoint(DialogPtr d, Point global) {
  GrafPtr saved;
  GetPort(&saved);
  // GlobalToLocal converts for the current port, so the dialog must be that port during the call.
  SetPort(d);
  GlobalToLocal(&global);
  SetPort(saved);
  return global;
}

Boolean RmsPopupFilter(DialogPtr d, EventRecord *e, short *itemHit) {
  if (e->what == keyDown || e->what == autoKey) return DialogKeyFilter(d, e, itemHit);
  if (e->what != mouseDown) return false;
  Point p = DialogLocalPoint(d, e->where);
  for (short item = 11; item <= 12; item++) {
    Rect r;
    ItemRect(d, item, &r);
    if (!PtInRect(p, &r)) continue;
    if (lastLayerIndex <= 0) return false;  // one layer: nothing to choose
    short rows = short(lastLayerIndex + 1);
    if (rows > kPopupRowsMax) rows = kPopupRowsMax;
    for (short i = 0; i < rows; i++) snprintf(popupItemTexts[i], 32, "%s", layerTable[i].name);
    // Shifts the list up over the box: with three layers lastLayerIndex is 2 and the shift is 15
    // pixels.
    OffsetRect(&r, 0, short(-(10 * lastLayerIndex - 5)));
    short row = TrackDialogPopup(d, r, rows, e->where);
    // The list was filled in layer order from 0, so the row is the layer index; -1 keeps the
    // earlier choice.
    if (row >= 0) {
      if (item == 11) rmsLayerA = row;
      else rmsLayerB = row;
    }
    *itemHit = 0;
    return true;
  }
  return false;
}
