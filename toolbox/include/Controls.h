// Control Manager: push buttons, check boxes, radio buttons and scroll bars
// in a window's control list; drawing, highlighting, values, and tracking
// with action procedures.
#pragma once
#include "MacTypes.h"
#include "Quickdraw.h"

struct ControlRecord;
typedef ControlRecord *ControlPtr;
typedef ControlPtr *ControlHandle;
typedef ControlHandle ControlRef;

// Called while the mouse is held in a part (arrows and page parts repeat).
typedef void (*ControlActionProcPtr)(ControlHandle theControl, short partCode);
typedef ControlActionProcPtr ControlActionUPP;
inline ControlActionUPP NewControlActionUPP(ControlActionProcPtr p) { return p; }
inline void DisposeControlActionUPP(ControlActionUPP) {}

struct ControlRecord {
  ControlHandle nextControl;  // next in the owner's list
  WindowPtr contrlOwner;
  Rect contrlRect;            // local to the owner
  UInt8 contrlVis;            // 255 visible, 0 hidden
  UInt8 contrlHilite;         // 0 normal, a part code pressed, 255 inactive
  short contrlValue;
  short contrlMin;
  short contrlMax;
  Handle contrlDefProc;       // unused: the kinds are built in
  Handle contrlData;
  ControlActionUPP contrlAction;  // used when TrackControl is given (ControlActionUPP)-1
  long contrlRfCon;
  Str255 contrlTitle;
  // Celvane: the definition the Mac kept in contrlDefProc.
  short procID;
};

// Control definition ids (procID); useWFont adds to the button kinds.
enum { pushButProc = 0, checkBoxProc = 1, radioButProc = 2, useWFont = 8, scrollBarProc = 16 };

// Part codes.
enum {
  kControlNoPart = 0,
  inButton = 10, inCheckBox = 11,
  inUpButton = 20, inDownButton = 21, inPageUp = 22, inPageDown = 23,
  inThumb = 129,
  kControlButtonPart = 10, kControlCheckBoxPart = 11, kControlUpButtonPart = 20,
  kControlDownButtonPart = 21, kControlPageUpPart = 22, kControlPageDownPart = 23,
  kControlIndicatorPart = 129,
  kControlInactivePart = 255
};

ControlHandle NewControl(WindowPtr owner, const Rect *boundsRect, ConstStr255Param title, Boolean visible,
                         short value, short min, short max, short procID, long refCon);
// From resource 'CNTL' controlID; null when it is missing.
ControlHandle GetNewControl(short controlID, WindowPtr owner);
void DisposeControl(ControlHandle theControl);
// Disposes every control of the window.
void KillControls(WindowPtr theWindow);

void ShowControl(ControlHandle theControl);
void HideControl(ControlHandle theControl);
void Draw1Control(ControlHandle theControl);
// Every visible control of the window, back to front.
void DrawControls(WindowPtr theWindow);
// The visible controls that meet updateRgn (local to the window).
void UpdateControls(WindowPtr theWindow, RgnHandle updateRgn);
// 0 normal, a part code shown pressed (inButton = 10 flashes a button), 255 inactive.
void HiliteControl(ControlHandle theControl, short hiliteState);

short GetControlValue(ControlHandle theControl);
// Values are pinned to the minimum and maximum.
void SetControlValue(ControlHandle theControl, short newValue);
short GetControlMinimum(ControlHandle theControl);
void SetControlMinimum(ControlHandle theControl, short newMinimum);
short GetControlMaximum(ControlHandle theControl);
void SetControlMaximum(ControlHandle theControl, short newMaximum);
void GetControlTitle(ControlHandle theControl, Str255 title);
void SetControlTitle(ControlHandle theControl, ConstStr255Param title);
long GetControlReference(ControlHandle theControl);
void SetControlReference(ControlHandle theControl, long data);
ControlActionUPP GetControlAction(ControlHandle theControl);
void SetControlAction(ControlHandle theControl, ControlActionUPP actionProc);
short GetControlHilite(ControlHandle theControl);
Rect *GetControlBounds(ControlHandle theControl, Rect *bounds);
// Old names.
inline short GetCtlValue(ControlHandle c) { return GetControlValue(c); }
inline void SetCtlValue(ControlHandle c, short v) { SetControlValue(c, v); }
inline short GetCtlMax(ControlHandle c) { return GetControlMaximum(c); }
inline void SetCtlMax(ControlHandle c, short v) { SetControlMaximum(c, v); }
inline short GetCtlMin(ControlHandle c) { return GetControlMinimum(c); }
inline void SetCtlMin(ControlHandle c, short v) { SetControlMinimum(c, v); }

// (h, v) is the new top-left, local to the owner.
void MoveControl(ControlHandle theControl, short h, short v);
void SizeControl(ControlHandle theControl, short w, short h);

// thePoint is local to theWindow.  The part hit (0 for none, and for an
// inactive or hidden control) and the control in *theControl.
short FindControl(Point thePoint, WindowPtr theWindow, ControlHandle *theControl);
// Part code of the control at a local point, or 0.
short TestControl(ControlHandle theControl, Point thePt);
// Tracks the mouse from startPoint (local) until the button goes up: the part
// is shown pressed while the pointer is in it; for scroll arrows and page
// parts actionProc runs repeatedly while the button is held in the part; the
// thumb is dragged as an outline and sets the value where it is released.
// actionProc (ControlActionUPP)-1 uses the control's own action.  Returns the
// part where the button came up, 0 when outside it.
short TrackControl(ControlHandle theControl, Point startPoint, ControlActionUPP actionProc);
