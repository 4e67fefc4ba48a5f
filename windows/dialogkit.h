// What every dialog of the program shares: placement, the run pattern, the
// key filter, the default-button ring, the item routines and the pop-up
// user items drawn and tracked by the dialogs that have them.
#pragma once
#include <cstddef>
#include "Dialogs.h"

constexpr double kKeepValue = 999.99;  // an empty real field: keep the value
constexpr short kDefaultRingItem = 3;  // the disabled user item over OK

// The placement rule on a DLOG rectangle: centred across, a third of the free
// height down below the menu bar.
void PlaceDialogRect(Rect *r, const Rect &screen, short menuBarHeight);
// GetNewDialog with the DLOG's rectangle placed by the rule (and moved to
// the upper half of the screen in above/below stereo); null when the DLOG
// is missing.
DialogPtr GetNewDialogPlaced(short dialogID, void *storage, WindowPtr behind);
// True while stereo is shown above/below (dialogs then clear the 3D view).
bool AboveBelowStereo();

// The run pattern: BeginDialogRun clears the stereo view, sets the arrow,
// opens the dialog and installs the ring (null: the dialog is missing, run
// nothing and report Cancel); the runner fills its items and calls
// ShowWindow; EndDialogRun disposes it, restores the port and redraws the
// stereo view.
struct DialogRun {
  GrafPtr savedPort;
  DialogPtr dialog;
};
DialogPtr BeginDialogRun(short dialogID, DialogRun *run);
void EndDialogRun(DialogRun *run);
// ModalDialog with filter (StandardDialogFilter when null) until one of
// items 1..lastEnding is hit; returns it.  Other hits go to onHit.
short RunDialogUntil(DialogPtr d, ModalFilterUPP filter, short lastEnding, void (*onHit)(DialogPtr, short) = nullptr);

Boolean StandardDialogFilter(DialogPtr d, EventRecord *e, short *itemHit);
// Return/Enter press the default item, Esc item 2, command-letter the first
// enabled active control whose title starts with it; command-period nothing.
Boolean DialogKeyFilter(DialogPtr d, EventRecord *e, short *itemHit);
void FlashDialogItem(DialogPtr d, short item);
bool IsDialogItemActive(DialogPtr d, short item);
short GetDefaultItem(DialogPtr d);
void InstallUserItem(DialogPtr d, short item, UserItemUPP proc);
void DrawDefaultButtonOutline(DialogPtr d, short item);

// Item routines.
ControlHandle GetItemControl(DialogPtr d, short item);  // null unless a control
void SetItemValue(DialogPtr d, short item, short value);
short GetItemValue(DialogPtr d, short item);
void SetItemText(DialogPtr d, short item, const char *text);
void SetItemPText(DialogPtr d, short item, ConstStr255Param text);
void SetItemInt(long n, DialogPtr d, short item);
void SetItemReal(double x, DialogPtr d, short item);
// The item's text into dest, cut to fit size bytes (NUL included).
void GetItemText(DialogPtr d, short item, char *dest, size_t size);
long GetItemInt(DialogPtr d, short item);
// The leading number of the text; kKeepValue when the field is empty, 0 when
// it holds no number.
double GetItemReal(DialogPtr d, short item);
// The real of text as GetItemReal reads a field.
double ReadRealField(const char *text);
// *value := the field unless it is empty (an unchanged setting).
void GetItemRealKeep(DialogPtr d, short item, double *value);
void GetItemIntKeep(DialogPtr d, short item, long *value);

// Pop-ups drawn in user items.
constexpr int kPopupRowsMax = 32;
extern short currentDialogId;                        // the dialog whose pop-ups are drawn
extern char popupItemTexts[kPopupRowsMax][32];       // rows of the list being tracked
void DrawDialogPopup(DialogPtr d, short item);
// Tracks the list under r with rows rows, opened by a press at `press`
// (global); the chosen row or -1.
short TrackDialogPopup(DialogPtr d, Rect r, short rows, Point press);
// A mouse position in the dialog's local coordinates.
Point DialogLocalPoint(DialogPtr d, Point global);
Boolean RmsPopupFilter(DialogPtr d, EventRecord *e, short *itemHit);
