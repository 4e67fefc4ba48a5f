// Finding and tracking controls.  Tracking polls the mouse through the Event
// Manager, so the host pump (and with it foreign X windows) keeps running.
#include "Controls.h"
#include "Events.h"
#include "Memory.h"
#include "Windows.h"
#include "toolbox/controls/controls_internal.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/windows/windows_internal.h"

namespace {

// Works out which control and which of its parts lies under a point, then follows the mouse until
// the button comes up. FindControl walks a window's control list and asks TestControl for the
// part; TrackControl begins with the same test, gives a thumb to TrackThumb, and for other parts
// highlights and, in scroll bars, calls the action procedure. Points are in the owner's local
// coordinates, except the release point from StillTracking, which is global and goes through
// ToLocal first.
bool Valid(ControlHandle c) { return c && IsValidHandle(reinterpret_cast<Handle>(c)); }

// The mouse in the owner's local coordinates.
Point MouseIn(WindowPtr owner) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(owner);
  Point pt;
  GetMouse(&pt);
  SetPort(saved);
  return pt;
}

Point ToLocal(WindowPtr owner, Point global) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(owner);
  GlobalToLocal(&global);
  SetPort(saved);
  return global;
}

// Drags an outline of the thumb along the track; the value where it is let go.
short TrackThumb(ControlHandle c, Point start) {
  bool vertical = tbctl::IsVertical(c);
  tbctl::ScrollParts s = tbctl::ScrollGeometry(c);
  Rect outline = s.thumb;
  short lo = vertical ? s.track.top : s.track.left;
  // The furthest the leading edge may go is the track's end less the thumb's length: a track
  // ending at 184 with a thumb 16 long gives 168.
  short hi = short((vertical ? s.track.bottom : s.track.right) - (vertical ? outline.bottom - outline.top
                                                                            : outline.right - outline.left));
  short origin = vertical ? outline.top : outline.left;
  tbui::DrawState ds;
  tbui::BeginDraw(&ds, (*c)->contrlOwner);
  // In XOR mode a second FrameRect of the same outline erases the first, so each move draws the
  // old place again before the new one.
  PenMode(patXor);
  PenPat(&qd.gray);
  FrameRect(&outline);
  short pos = origin;
  Point release;
  for (bool held = true; held;) {
    held = tbui::StillTracking(&release);
    // After the release the mouse may have moved on, so the last position comes from the release
    // point.
    Point pt = held ? MouseIn((*c)->contrlOwner) : ToLocal((*c)->contrlOwner, release);
    short want = short(origin + (vertical ? pt.v - start.v : pt.h - start.h));
    if (want < lo) want = lo;
    if (want > hi) want = hi;
    if (want == pos) continue;
    FrameRect(&outline);
    if (vertical) OffsetRect(&outline, 0, short(want - pos));
    else OffsetRect(&outline, short(want - pos), 0);
    FrameRect(&outline);
    pos = want;
  }
  FrameRect(&outline);
  tbui::EndDraw(ds);
  return tbctl::ValueAtThumb(c, pos);
}

}  // namespace

short TestControl(ControlHandle c, Point pt) {
  if (!Valid(c) || !(*c)->contrlVis || (*c)->contrlHilite == kControlInactivePart) return kControlNoPart;
  ControlPtr p = *c;
  if (!PtInRect(pt, &p->contrlRect)) return kControlNoPart;
  // The low three bits of procID tell a push button from the rest, which count as check boxes.
  if (!tbctl::IsScrollBar(c)) return (p->procID & 7) == pushButProc ? inButton : inCheckBox;
  if (!tbctl::ScrollActive(c)) return kControlNoPart;
  tbctl::ScrollParts s = tbctl::ScrollGeometry(c);
  if (PtInRect(pt, &s.upArrow)) return inUpButton;
  if (PtInRect(pt, &s.downArrow)) return inDownButton;
  if (PtInRect(pt, &s.thumb)) return inThumb;
  // Arrows and thumb are ruled out by now. With a vertical thumb top at 60, a point at 40 pages up
  // and one at 90 pages down.
  bool before = tbctl::IsVertical(c) ? pt.v < s.thumb.top : pt.h < s.thumb.left;
  return before ? inPageUp : inPageDown;
}

short FindControl(Point thePoint, WindowPtr theWindow, ControlHandle *theControl) {
  *theControl = nullptr;
  if (!tbwin::IsWindow(theWindow) || !reinterpret_cast<WindowPeek>(theWindow)->visible) return kControlNoPart;
  for (ControlHandle c = reinterpret_cast<ControlHandle>(reinterpret_cast<WindowPeek>(theWindow)->controlList); c;
       c = (*c)->nextControl) {
    if (!(*c)->contrlVis || !PtInRect(thePoint, &(*c)->contrlRect)) continue;
    short part = TestControl(c, thePoint);
    if (part) *theControl = c;
    // The first visible control holding the point ends the search, even when its part is 0;
    // theControl then stays null.
    return part;
  }
  return kControlNoPart;
}

short TrackControl(ControlHandle c, Point startPoint, ControlActionUPP actionProc) {
  short part = TestControl(c, startPoint);
  if (!part) return kControlNoPart;
  if (actionProc == reinterpret_cast<ControlActionUPP>(-1)) actionProc = (*c)->contrlAction;
  WindowPtr owner = (*c)->contrlOwner;
  if (part == inThumb) {
    short value = TrackThumb(c, startPoint);
    SetControlValue(c, value);
    Draw1Control(c);
    return inThumb;
  }
  bool repeats = tbctl::IsScrollBar(c);
  bool inside = true;
  HiliteControl(c, part);
  // The first action comes with the press itself, so a click shorter than a tick still acts once.
  if (repeats && actionProc) actionProc(c, part);
  UInt32 last = TickCount();
  // Repeating parts act at most once a tick while the pointer stays in the
  // part; page parts stop when the thumb reaches the pointer.
  Point release;
  while (tbui::StillTracking(&release)) {
    // The host pump or the action procedure may have disposed of the control, so the handle is
    // checked again before it is used.
    if (!Valid(c)) return kControlNoPart;
    Point pt = MouseIn(owner);
    bool now = TestControl(c, pt) == part || (!repeats && PtInRect(pt, &(*c)->contrlRect));
    if (now != inside) {
      inside = now;
      HiliteControl(c, inside ? part : 0);
    }
    UInt32 t = TickCount();
    if (repeats && inside && actionProc && t != last) {
      last = t;
      actionProc(c, part);
    }
  }
  if (!Valid(c)) return kControlNoPart;
  Point end = ToLocal(owner, release);
  // A scroll bar keeps the state of the last poll if the release point misses the part; a button
  // goes by the release point alone.
  inside = repeats ? TestControl(c, end) == part || inside : PtInRect(end, &(*c)->contrlRect);
  HiliteControl(c, 0);
  return inside ? part : short(kControlNoPart);
}
