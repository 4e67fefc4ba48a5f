// Dialog Manager: dialogs from DLOG/DITL resources, their items (controls,
// static and edit texts, icons, pictures, user items), ModalDialog with filter
// procedures, modeless dialog events, ParamText, and alerts with stages.
#pragma once
#include "MacTypes.h"
#include "Controls.h"
#include "Events.h"
#include "TextEdit.h"
#include "Windows.h"

// Item types; itemDisable added means the item never reports a hit.
enum {
  userItem = 0, ctrlItem = 4, btnCtrl = 0, chkCtrl = 1, radCtrl = 2, resCtrl = 3,
  statText = 8, editText = 16, iconItem = 32, picItem = 64, itemDisable = 128,
  kUserDialogItem = 0, kButtonDialogItem = 4, kCheckBoxDialogItem = 5, kRadioButtonDialogItem = 6,
  kResourceControlDialogItem = 7, kStaticTextDialogItem = 8, kEditTextDialogItem = 16,
  kIconDialogItem = 32, kPictureDialogItem = 64, kItemDisableBit = 128
};
enum { ok = 1, cancel = 2, kStdOkItemIndex = 1, kStdCancelItemIndex = 2 };
enum { kStopIcon = 0, kNoteIcon = 1, kCautionIcon = 2 };

// Sees every event ModalDialog takes, before the Dialog Manager; true when it
// handled the event, with the item to report in *itemHit (0: keep looping).
typedef Boolean (*ModalFilterProcPtr)(DialogPtr theDialog, EventRecord *theEvent, short *itemHit);
typedef ModalFilterProcPtr ModalFilterUPP;
inline ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr p) { return p; }
inline void DisposeModalFilterUPP(ModalFilterUPP) {}
// Draws a user item; installed as the item's handle with SetDialogItem.
typedef void (*UserItemProcPtr)(DialogPtr theDialog, short itemNo);
typedef UserItemProcPtr UserItemUPP;
inline UserItemUPP NewUserItemUPP(UserItemProcPtr p) { return p; }
inline void DisposeUserItemUPP(UserItemUPP) {}

// One item as the dialog keeps it.
struct DialogItemRec {
  short type;    // item type, itemDisable included
  Rect rect;     // local; hidden items are moved 16384 to the right
  Handle h;      // ControlHandle, text, icon or picture handle, or the user procedure
  short resID;   // icon, picture or 'CNTL' id
};

struct DialogRecord {
  WindowRecord window;  // first: a DialogPtr is its window and port
  Handle items;         // the item list: a long count, then DialogItemRec entries
  TEHandle textH;       // the editor of the current edit field
  short editField;      // item - 1 of the current edit field, -1 none
  short editOpen;
  short aDefItem;       // the default item, 1 unless an alert stage says 2
  // Celvane: the item Esc and command-period press.
  short cancelItem;
};
typedef DialogRecord *DialogPeek;

// The DLOG resource, as stored.
struct DialogTemplate {
  Rect boundsRect;
  short procID;
  Boolean visible;
  Boolean filler1;
  Boolean goAwayFlag;
  Boolean filler2;
  SInt32 refCon;
  short itemsID;
  Str255 title;
};
typedef DialogTemplate *DialogTPtr;
typedef DialogTPtr *DialogTHndl;

// The ALRT resource.  stages: four nibbles, the first stage lowest; in each,
// 8 = item 2 is the default, 4 = the alert is drawn, 0..3 beeps.
struct AlertTemplate {
  Rect boundsRect;
  short itemsID;
  UInt16 stages;
};
typedef AlertTemplate *AlertTPtr;
typedef AlertTPtr *AlertTHndl;

void InitDialogs(void *resumeProc);
// From DLOG dialogID and its DITL; the window is made as the DLOG says
// (usually invisible).  Null when a resource is missing or damaged.
DialogPtr GetNewDialog(short dialogID, void *dStorage, WindowPtr behind);
// items: a DITL handle (copied).
DialogPtr NewDialog(void *dStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible, short procID,
                    WindowPtr behind, Boolean goAwayFlag, long refCon, Handle items);
void CloseDialog(DialogPtr theDialog);
void DisposeDialog(DialogPtr theDialog);

// Runs the front dialog until an enabled item is hit.  Each event goes to
// filterProc first.  Without a filter's say: Return and Enter press the
// default item, Esc and command-period the cancel item (each flashed, and
// only when enabled and active); Tab moves to the next edit field (shift-Tab
// back); command-X, C, V and A cut, copy, paste and select all in the edit
// field; other keys are typed into it (an enabled edit field reports each
// key); clicks track controls and place the caret.  Every wait runs the host
// pump.
void ModalDialog(ModalFilterUPP filterProc, short *itemHit);
// True while ModalDialog waits (a dialog, an alert, a file chooser or the
// colour picker is up).  The host pump still serves windows outside the
// Toolbox meanwhile; what they do must not close, edit or select under it.
Boolean ModalDialogRunning();
// True when the event belongs to a dialog (a modeless one the program runs itself).
Boolean IsDialogEvent(const EventRecord *theEvent);
// Handles a dialog event as ModalDialog would; true with the dialog and
// item when an enabled item was hit.
Boolean DialogSelect(const EventRecord *theEvent, DialogPtr *theDialog, short *itemHit);
void DrawDialog(DialogPtr theDialog);
void UpdateDialog(DialogPtr theDialog, RgnHandle updateRgn);

short CountDITL(DialogPtr theDialog);
void GetDialogItem(DialogPtr theDialog, short itemNo, short *itemType, Handle *item, Rect *box);
void SetDialogItem(DialogPtr theDialog, short itemNo, short itemType, Handle item, const Rect *box);
// item: the text handle of a static or edit text item, as GetDialogItem gives it.
void GetDialogItemText(Handle item, Str255 text);
void SetDialogItemText(Handle item, ConstStr255Param text);
// Makes the edit field current and selects [strtSel, endSel) (32767: to the end).
void SelectDialogItemText(DialogPtr theDialog, short itemNo, short strtSel, short endSel);
void HideDialogItem(DialogPtr theDialog, short itemNo);
void ShowDialogItem(DialogPtr theDialog, short itemNo);
// ^0 .. ^3 in static texts are drawn as these (null leaves one as it is).
void ParamText(ConstStr255Param param0, ConstStr255Param param1, ConstStr255Param param2, ConstStr255Param param3);
short GetDialogKeyboardFocusItem(DialogPtr theDialog);
OSErr SetDialogDefaultItem(DialogPtr theDialog, short newItem);
OSErr SetDialogCancelItem(DialogPtr theDialog, short newItem);
void DialogCut(DialogPtr theDialog);
void DialogCopy(DialogPtr theDialog);
void DialogPaste(DialogPtr theDialog);
void DialogDelete(DialogPtr theDialog);
inline WindowPtr GetDialogWindow(DialogPtr d) { return d; }
inline DialogPtr GetDialogFromWindow(WindowPtr w) { return w; }
inline CGrafPtr GetDialogPort(DialogPtr d) { return d; }

// Alerts from ALRT alertID: beeps and shows the alert as its current stage
// says (the stage advances when the same alert comes again), runs it
// modally and returns the item hit; -1 when the stage draws no alert.
short Alert(short alertID, ModalFilterUPP filterProc);
short StopAlert(short alertID, ModalFilterUPP filterProc);
short NoteAlert(short alertID, ModalFilterUPP filterProc);
short CautionAlert(short alertID, ModalFilterUPP filterProc);
void ResetAlertStage();
short GetAlertStage();
