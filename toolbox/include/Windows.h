// Window Manager: window records, kinds and parts, creating, ordering,
// moving, sizing and tracking windows, update and activate bookkeeping.
#pragma once
#include "MacTypes.h"
#include "Quickdraw.h"
#include "Events.h"

namespace tbhost { struct NativeWindow; }

// Each window is a native top-level of the host whose size is the window's
// content; the host's decorations are its frame (see PostFrameRequest in
// toolbox/host/host.h for how frame clicks reach the program).  The window
// list puts first the window the user last brought forward, also where a
// window manager raised it on its own (PostWindowsRaised): FrontWindow is
// that window, a running modal dialog always.

struct WindowRecord {
  GrafPort port;            // first: a WindowPtr is the window's port
  short windowKind;         // userKind, dialogKind; negative = desk accessory
  Boolean visible;
  Boolean hilited;          // the active (front) window
  Boolean goAwayFlag;       // has a close box
  Boolean spareFlag;        // has a zoom box
  RgnHandle strucRgn;       // frame and content, global coordinates
  RgnHandle contRgn;        // content, global coordinates
  RgnHandle updateRgn;      // what needs redrawing, global coordinates
  Handle windowDefProc;     // unused: frames belong to the host
  Handle dataHandle;
  StringHandle titleHandle;
  short titleWidth;
  Handle controlList;       // the Control Manager's list
  WindowRecord *nextWindow; // next window behind this one
  Handle windowPic;
  long refCon;
  // Celvane: what the Mac kept in the window definition's state.
  short procID;             // documentProc ... rDocProc (+ variation)
  Boolean ownsStorage;      // the record was allocated by NewWindow
  tbhost::NativeWindow *native;
  Boolean minimized;        // the host's window manager shows it as an icon: never the front window
};
typedef WindowRecord CWindowRecord;
typedef WindowRecord *WindowPeek;
typedef WindowRecord *CWindowPeek;
typedef WindowPtr WindowRef;

// Window definition IDs (procID).
enum {
  documentProc = 0,     // title, close box, grow box
  dBoxProc = 1,         // modal dialog frame, no title
  plainDBox = 2,        // plain frame
  altDBoxProc = 3,      // frame with shadow
  noGrowDocProc = 4,    // document without grow box
  movableDBoxProc = 5,  // titled, movable dialog
  zoomDocProc = 8,      // document with zoom box
  zoomNoGrow = 12,
  rDocProc = 16         // rounded-corner document, no grow box
};

// Window kinds.
enum { dialogKind = 2, userKind = 8, kDialogWindowKind = 2, kApplicationWindowKind = 8 };

// FindWindow parts.
enum {
  inDesk = 0, inNoWindow = 0, inMenuBar = 1, inSysWindow = 2, inContent = 3,
  inDrag = 4, inGrow = 5, inGoAway = 6, inZoomIn = 7, inZoomOut = 8
};

// Frame geometry FindWindow uses for the frame the host draws.
enum {
  kTitleBarHeight = 19,   // above the content of titled kinds
  kGrowBoxSize = 15,      // bottom-right corner of the content
};

void InitWindows();
WindowPtr NewWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible,
                    short procID, WindowPtr behind, Boolean goAwayFlag, long refCon);
WindowPtr NewCWindow(void *wStorage, const Rect *boundsRect, ConstStr255Param title, Boolean visible,
                     short procID, WindowPtr behind, Boolean goAwayFlag, long refCon);
// Frees what the window holds; storage the caller supplied stays the caller's.
void CloseWindow(WindowPtr w);
void DisposeWindow(WindowPtr w);

void ShowWindow(WindowPtr w);
void HideWindow(WindowPtr w);
void ShowHide(WindowPtr w, Boolean showFlag);
void SelectWindow(WindowPtr w);
void BringToFront(WindowPtr w);
// behindWindow null: behind every window.
void SendBehind(WindowPtr w, WindowPtr behindWindow);
void HiliteWindow(WindowPtr w, Boolean fHilite);
// The frontmost visible window, or null.
WindowPtr FrontWindow();
WindowPtr GetWindowList();
WindowPtr GetNextWindow(WindowPtr w);

// (hGlobal, vGlobal) is the content's new top-left.
void MoveWindow(WindowPtr w, short hGlobal, short vGlobal, Boolean front);
void SizeWindow(WindowPtr theWindow, short w, short h, Boolean fUpdate);
void DragWindow(WindowPtr w, Point startPt, const Rect *boundsRect);
// sizeRect: left/top the smallest width/height, right/bottom the largest.
// Returns (height << 16) | width, or 0 when the size did not change.
long GrowWindow(WindowPtr w, Point startPt, const Rect *sizeRect);
Boolean TrackGoAway(WindowPtr w, Point thePt);
// The host's window manager moved a window: the move waits as a click on
// its title bar, which DragWindow follows.  For a wait that reads no input
// (the splash's): takes the oldest such move with its click and moves the
// window where the manager has it, bringing nothing forward; the window
// into *w.  False when no move waits.
Boolean TakeWindowManagerMove(WindowPtr *w);
short FindWindow(Point thePoint, WindowPtr *theWindow);
void DrawGrowIcon(WindowPtr w);

// Updates.  The Inval/Valid calls work on the current port's window.
void BeginUpdate(WindowPtr w);
void EndUpdate(WindowPtr w);
void InvalRect(const Rect *badRect);
void InvalRgn(RgnHandle badRgn);
void ValidRect(const Rect *goodRect);
void ValidRgn(RgnHandle goodRgn);
// The update event of the frontmost visible window with something to draw,
// as GetNextEvent would give it, but read from the window list alone: no
// event is taken and the host is not asked for input.  False when none.
Boolean CheckUpdate(EventRecord *theEvent);
// Shows on the screen what has been drawn into the window's port and not yet
// shown, without waiting for or reading any input (the host shows it anyway
// at the next call that polls for events).  region is unused: all of it.
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);

void SetWTitle(WindowPtr w, ConstStr255Param title);
void GetWTitle(WindowPtr w, Str255 title);
long GetWRefCon(WindowPtr w);
void SetWRefCon(WindowPtr w, long data);
short GetWindowKind(WindowPtr w);
void SetWindowKind(WindowPtr w, short kind);
short GetWVariant(WindowPtr w);
Boolean IsWindowVisible(WindowPtr w);
CGrafPtr GetWindowPort(WindowPtr w);
// The window's content in global coordinates.
Rect *GetWindowContentBounds(WindowPtr w, Rect *r);
// How far the frame the screen shows around the window's content (the
// window manager's title bar and border) reaches past it on each side; w
// null: what a new window will get.  Places that must stay clear of other
// windows count with it.
OSStatus GetWindowStructureWidths(WindowPtr w, Rect *widths);
// The part of the screen the desktop leaves to windows, in global
// coordinates: the screen less its panels and task bars.  Empty where the
// desktop names none (the whole screen is theirs), and where what it names
// lies off the screen or leaves less than half of it either way.
void GetWindowWorkArea(Rect *area);
