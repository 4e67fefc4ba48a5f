// Test access to the headless host: scripted input (mouse, keys, modifiers)
// now or at a given tick, the test clock, and what each window shows.
#pragma once
#include "MacTypes.h"
#include "Windows.h"

// Clock rule: every host pump advances the clock -- a poll (Button,
// GetNextEvent, ...) by one tick, a wait (Delay, WaitNextEvent's sleep) by
// its length -- stopping early when a scheduled input falls due.

struct HeadlessInput {
  enum Kind { kMove, kMouseDown, kMouseUp, kKeyDown, kKeyUp, kAutoKey, kModifiers } kind;
  Point where;       // global; mouse inputs only
  UInt16 modifiers;  // modifier keys held from this input on (cmdKey, shiftKey ...)
  UInt8 charCode;    // key inputs
  UInt8 keyCode;     // key inputs: the Mac key code
};

// Makes the headless host current and clears everything: windows, queued
// events, scripted input, clock (0), mouse (0,0 up), keys, beeps.
void HeadlessReset();

void HeadlessSetTicks(UInt32 ticks);
void HeadlessAdvanceTicks(UInt32 ticks);

// Does what a user would do, as the host would report it (state changes and
// the event it posts); Schedule does it when the clock reaches atTick.
void HeadlessInject(const HeadlessInput &input);
void HeadlessSchedule(UInt32 atTick, const HeadlessInput &input);
// Shorthands for HeadlessInject.
void HeadlessMouseDown(Point where, UInt16 modifiers = 0);
void HeadlessMouseUp(Point where, UInt16 modifiers = 0);
void HeadlessMoveMouse(Point where);
void HeadlessKeyDown(UInt8 charCode, UInt8 keyCode, UInt16 modifiers = 0);
void HeadlessKeyUp(UInt8 charCode, UInt8 keyCode, UInt16 modifiers = 0);
void HeadlessSetModifiers(UInt16 modifiers);

// What the host shows of a window.
struct HeadlessWindowState {
  char title[256];  // Mac Roman, NUL-terminated
  Rect content;     // global
  bool visible;
  int stackIndex;   // 0 = topmost native window
};
bool HeadlessGetWindow(WindowPtr w, HeadlessWindowState *state);
// The pixel (0x00RRGGBB) the host last received for local point (h, v) of the
// window's content; 0xFF000000 when outside or never presented.
UInt32 HeadlessPixel(WindowPtr w, short h, short v);
// Off, windows are still drawn into their ports but nothing is presented to
// the host's screen (HeadlessPixel reports every pixel never presented): for
// runs that read no pixel, such as the fuzz targets.  On again after
// HeadlessReset.
void HeadlessSetPresenting(bool on);
// The part of the screen a desktop's panels leave to windows (a task bar
// along an edge); null: the whole screen, as after HeadlessReset.
void HeadlessSetWorkArea(const Rect *area);

// Off, QuickDraw paints nothing into the ports of windows, as into a window
// wholly covered (what was drawn before stays; offscreen worlds are painted
// as ever), and windows made meanwhile get no pixel buffer at all (copying
// from them does nothing, a pixel read is white): for runs that neither
// present nor read a window's pixels, such as the fuzz targets, where
// drawing windows no one sees, then making and filling their buffers, was
// most of the time.  On again after HeadlessReset.
void HeadlessSetDrawingWindows(bool on);

// Called inside every pump, as the X host runs the callbacks of foreign
// windows there (the 3D view); null to stop.
void HeadlessSetPumpHook(void (*hook)());

int HeadlessBeepCount();
// The last cursor set through the host (hot spot; data row 0..15).
bool HeadlessCursor(Point *hotSpot, UInt16 data[16]);

// --- Scripted answers for modal calls ------------------------------------
// Program code that asks questions runs in tests: each modal call takes the
// answers queued for it, in order, once the event queue is empty (events
// injected before still come first).  A modal call that finds neither an
// answer nor any input waiting takes its default (the default item, no menu
// choice), counts as unanswered and says so on standard error.
//
// ModalDialog (not inside an alert): `item` is reported as hit;
void HeadlessAnswerDialog(short item);
// the edit field `item` is selected and `text` (Mac Roman) typed into it;
void HeadlessAnswerDialogText(short item, const char *text);
// a key press goes through the filter and the Dialog Manager.
void HeadlessAnswerDialogKey(UInt8 charCode, UInt16 modifiers = 0);
// Alert, StopAlert, NoteAlert, CautionAlert return `item` (beeping as their
// stage says, without showing the alert).
void HeadlessAnswerAlert(short item);
// MenuSelect returns (menuID << 16) | item.
void HeadlessAnswerMenu(short menuID, short item);
// Modal calls that found nothing scripted since HeadlessReset.
int HeadlessUnansweredCount();
// Scheduled input still to come (modal loops that find none stop waiting:
// a button held with no release to come is let go where it is).
bool HeadlessInputPending();
// SFGetFile and SFPutFile answer with this file (a Unix path; for SFPutFile
// the file to save, which need not exist) without showing the chooser, or
// are cancelled (null).  The open chooser refuses a file it would not list;
// the save chooser asks before replacing a file, and that question is a
// dialog (item 1 Cancel, 2 Replace) answered by HeadlessAnswerDialog.  With
// nothing scripted the chooser is shown and runs on injected input.
void HeadlessAnswerFile(const char *unixPath);
// The name the save chooser last offered (SFPutFile's origName), whether it
// was scripted or shown; empty before any.
const char *HeadlessOfferedSaveName();
// What the save chooser last said when it could not save under the name
// given ("The folder cannot be used (No such file or directory). Cannot save
// as ...."), forgotten once asked; empty when it said nothing since.
const char *HeadlessChooserRefusal();
// GetColor answers OK with this colour without showing the picker, or
// Cancel (null).
void HeadlessAnswerColor(const RGBColor *color);
