// Finding, moving, sizing and tracking windows.  The frame is the host's, so
// FindWindow answers frame parts from the classic geometry (a title bar
// kTitleBarHeight high above the content of titled kinds, a close box near its
// left end, a grow box in the content's bottom-right corner) for points the
// host or a test supplies; frame actions of the host's window manager arrive
// through PostFrameRequest as clicks at those parts.
#include "Windows.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"
#include "toolbox/windows/windows_internal.h"

namespace {

WindowPeek Peek(WindowPtr w) { return reinterpret_cast<WindowPeek>(w); }

// The last click the host placed in a window, and the part it stands for
// when it is a frame request (0: compute the part).
struct NotedClick {
  WindowPtr window;
  Point where;
  short part;
};
NotedClick notedClick = {nullptr, {0, 0}, 0};

struct PendingFrame {
  WindowPtr window;
  tbhost::FrameRequest request;
  short h, v;
};
PendingFrame pendingFrame = {nullptr, tbhost::kFrameMoved, 0, 0};

bool TakePending(WindowPtr w, tbhost::FrameRequest request, short *h, short *v) {
  if (pendingFrame.window != w || pendingFrame.request != request || !tbwin::IsWindow(w)) return false;
  pendingFrame.window = nullptr;
  if (h) *h = pendingFrame.h;
  if (v) *v = pendingFrame.v;
  return true;
}

Rect TitleBar(WindowPtr w) {
  Rect c = tbwin::ContentRect(w);
  return Rect{short(c.top - kTitleBarHeight), short(c.left - 1), short(c.top - 1), short(c.right + 1)};
}

Rect GoAwayBox(WindowPtr w) {
  Rect t = TitleBar(w);
  short left = short(t.left + 9);
  return Rect{short(t.top + 4), left, short(t.top + 15), short(left + 11)};
}

Rect ZoomBox(WindowPtr w) {
  Rect t = TitleBar(w);
  short right = short(t.right - 9);
  return Rect{short(t.top + 4), short(right - 11), short(t.top + 15), right};
}

Rect GrowBox(WindowPtr w) {
  Rect c = tbwin::ContentRect(w);
  return Rect{short(c.bottom - kGrowBoxSize), short(c.right - kGrowBoxSize), c.bottom, c.right};
}

// The part of w at pt, or inDesk when pt is not on w.  Close, zoom and grow
// boxes only work in the active window, as on the Mac.
short PartOf(WindowPtr w, Point pt) {
  WindowPeek p = Peek(w);
  Rect content = tbwin::ContentRect(w);
  if (PtInRect(pt, &content)) {
    if (p->hilited && tbwin::HasGrowBox(p->procID)) {
      Rect g = GrowBox(w);
      if (PtInRect(pt, &g)) return inGrow;
    }
    return inContent;
  }
  if (tbwin::HasTitleBar(p->procID)) {
    Rect title = TitleBar(w);
    if (PtInRect(pt, &title)) {
      Rect box = GoAwayBox(w);
      if (p->goAwayFlag && p->hilited && PtInRect(pt, &box)) return inGoAway;
      box = ZoomBox(w);
      if (p->spareFlag && p->hilited && PtInRect(pt, &box)) return inZoomIn;
      return inDrag;
    }
  }
  Rect frame = (*p->strucRgn)->rgnBBox;
  if (PtInRect(pt, &frame)) return tbwin::HasTitleBar(p->procID) ? inDrag : inContent;
  return inDesk;
}

Point MousePoint() {
  Point pt;
  bool down = false;
  tbhost::CurrentHost()->mouseState(&pt, &down);
  return pt;
}

// Waits for the release of the button that started a tracking call; returns
// where it was released (global).
Point TrackToRelease() {
  while (WaitMouseUp()) {
  }
  return MousePoint();
}

void SetFrameRects(WindowPeek p, const Rect &content) {
  RectRgn(p->contRgn, &content);
  Rect frame = content;
  InsetRect(&frame, -1, -1);
  if (tbwin::HasTitleBar(p->procID)) frame.top = short(content.top - kTitleBarHeight);
  RectRgn(p->strucRgn, &frame);
}

}  // namespace

void tbwin::NoteHostClick(WindowPtr w, Point where) {
  notedClick = {IsWindow(w) ? w : nullptr, where, 0};
}

short FindWindow(Point thePoint, WindowPtr *theWindow) {
  *theWindow = nullptr;
  // A click the host noted on a window comes first: a frame request on a
  // window docked under the menu bar has its title bar there.
  WindowPtr noted = notedClick.window;
  if (noted && tbwin::IsWindow(noted) && Peek(noted)->visible && notedClick.where.h == thePoint.h &&
      notedClick.where.v == thePoint.v) {
    short part = notedClick.part ? notedClick.part : PartOf(noted, thePoint);
    if (part != inDesk) {
      *theWindow = noted;
      return part;
    }
  }
  if (tbwin::InMenuBarStrip(thePoint)) return inMenuBar;
  for (WindowPeek p = tbwin::WindowListHead(); p; p = p->nextWindow) {
    if (!p->visible) continue;
    WindowPtr w = reinterpret_cast<WindowPtr>(p);
    short part = PartOf(w, thePoint);
    if (part == inDesk) continue;
    *theWindow = w;
    return p->windowKind < 0 ? short(inSysWindow) : part;
  }
  return inDesk;
}

// The Toolbox's record of where the content is; the host is told apart.
static void PlaceContent(WindowPtr w, short hGlobal, short vGlobal) {
  WindowPeek p = Peek(w);
  Rect c = tbwin::ContentRect(w);
  short dh = short(hGlobal - c.left), dv = short(vGlobal - c.top);
  OffsetRect(&c, dh, dv);
  SetFrameRects(p, c);
  OffsetRgn(p->updateRgn, dh, dv);
  SetPortGlobalTopLeft(w, hGlobal, vGlobal);
}

void MoveWindow(WindowPtr w, short hGlobal, short vGlobal, Boolean front) {
  if (!tbwin::IsWindow(w)) return;
  PlaceContent(w, hGlobal, vGlobal);
  tbhost::CurrentHost()->moveWindow(Peek(w)->native, hGlobal, vGlobal);
  if (front) SelectWindow(w);
}

void SizeWindow(WindowPtr theWindow, short w, short h, Boolean fUpdate) {
  if (!tbwin::IsWindow(theWindow) || w < 0 || h < 0) return;
  WindowPeek p = Peek(theWindow);
  Rect old = tbwin::ContentRect(theWindow);
  if (ResizePortBuffer(theWindow, w, h) != noErr) return;
  Rect c = {old.top, old.left, short(old.top + h), short(old.left + w)};
  SetFrameRects(p, c);
  SectRgn(p->updateRgn, p->contRgn, p->updateRgn);
  if (fUpdate) {
    // Only what the larger size uncovers needs drawing, as on the Mac.
    RgnHandle added = NewRgn(), before = NewRgn();
    RectRgn(before, &old);
    DiffRgn(p->contRgn, before, added);
    UnionRgn(p->updateRgn, added, p->updateRgn);
    DisposeRgn(added);
    DisposeRgn(before);
  }
  tbhost::CurrentHost()->sizeWindow(p->native, w, h);
  tbwin::RepresentWindow(theWindow);
}

void DragWindow(WindowPtr w, Point startPt, const Rect *boundsRect) {
  if (!tbwin::IsWindow(w)) return;
  if (!(tbevt::CurrentModifiers() & cmdKey)) SelectWindow(w);
  short h, v;
  if (TakePending(w, tbhost::kFrameMoved, &h, &v)) {
    MoveWindow(w, h, v, false);
    return;
  }
  Point end = TrackToRelease();
  if (boundsRect && !PtInRect(end, boundsRect)) return;
  Rect c = tbwin::ContentRect(w);
  short dh = short(end.h - startPt.h), dv = short(end.v - startPt.v);
  if (dh || dv) MoveWindow(w, short(c.left + dh), short(c.top + dv), false);
}

long GrowWindow(WindowPtr w, Point startPt, const Rect *sizeRect) {
  if (!tbwin::IsWindow(w)) return 0;
  Rect c = tbwin::ContentRect(w);
  short width = short(c.right - c.left), height = short(c.bottom - c.top);
  short newW, newH;
  if (!TakePending(w, tbhost::kFrameResized, &newW, &newH)) {
    Point end = TrackToRelease();
    newW = short(width + end.h - startPt.h);
    newH = short(height + end.v - startPt.v);
  }
  if (sizeRect) {
    if (newW < sizeRect->left) newW = sizeRect->left;
    if (newW > sizeRect->right) newW = sizeRect->right;
    if (newH < sizeRect->top) newH = sizeRect->top;
    if (newH > sizeRect->bottom) newH = sizeRect->bottom;
  }
  if (newW == width && newH == height) {
    // A frame resize the program refused: the native window goes back.
    tbhost::CurrentHost()->sizeWindow(Peek(w)->native, width, height);
    return 0;
  }
  return (long(UInt16(newH)) << 16) | long(UInt16(newW));
}

Boolean TrackGoAway(WindowPtr w, Point) {
  if (!tbwin::IsWindow(w)) return false;
  if (TakePending(w, tbhost::kFrameClose, nullptr, nullptr)) return true;
  Point end = TrackToRelease();
  Rect box = GoAwayBox(w);
  return PtInRect(end, &box);
}

void tbhost::PostFrameRequest(void *cookie, FrameRequest request, short h, short v) {
  WindowPtr w = static_cast<WindowPtr>(cookie);
  if (!tbwin::IsWindow(w)) return;
  WindowPeek p = Peek(w);
  Rect c = tbwin::ContentRect(w);
  Point where;
  short part;
  switch (request) {
    case kFramePlaced:
      PlaceContent(w, h, v);
      return;
    case kFrameMoved:
      if (!tbwin::HasTitleBar(p->procID)) {  // nothing the program could drag
        MoveWindow(w, h, v, false);
        return;
      }
      // A window manager's drag reports every step: while the click of an
      // earlier step waits, it completes at the latest place.  A second click
      // would find no place waiting and track the mouse from the title bar's
      // middle, moving the window by wherever the pointer had got to.
      if (pendingFrame.window == w && pendingFrame.request == kFrameMoved) {
        pendingFrame.h = h;
        pendingFrame.v = v;
        return;
      }
      where = Point{short(c.top - kTitleBarHeight / 2), short((c.left + c.right) / 2)};
      part = inDrag;
      break;
    case kFrameResized:
      if (!tbwin::HasGrowBox(p->procID)) {  // not resizable: undo
        CurrentHost()->sizeWindow(p->native, short(c.right - c.left), short(c.bottom - c.top));
        return;
      }
      where = Point{short(c.bottom - 2), short(c.right - 2)};
      part = inGrow;
      break;
    case kFrameClose:
      if (!p->goAwayFlag) return;
      where = Point{short(c.top - kTitleBarHeight + 9), short(c.left + 14)};
      part = inGoAway;
      break;
    default:
      return;
  }
  pendingFrame = {w, request, h, v};
  notedClick = {w, where, part};
  EventRecord e = {};
  e.what = mouseDown;
  e.when = TickCount();
  e.where = where;
  e.modifiers = UInt16(CurrentHost()->modifiers() & ~(btnState | activeFlag));
  tbevt::QueueEvent(e);
}
