// Finding, moving, sizing and tracking windows.  The frame is the host's, so
// FindWindow answers frame parts from the classic geometry (a title bar
// kTitleBarHeight high above the content of titled kinds, a close box near its
// left end, a grow box in the content's bottom-right corner) for points the
// host or a test supplies; frame actions of the host's window manager arrive
// through PostFrameRequest as clicks at those parts.
#include "Windows.h"

#include <vector>

#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"
#include "toolbox/windows/windows_internal.h"

namespace {

WindowPeek Peek(WindowPtr w) { return reinterpret_cast<WindowPeek>(w); }

// The last click the host placed in a window.
struct NotedClick {
  WindowPtr window;
  Point where;
};
NotedClick notedClick = {nullptr, {0, 0}};

// The frame requests whose clicks the program has yet to take, oldest first,
// each with the click made for it and the part it stands for.  Several wait
// at once when the program is busy as a window manager acts on several
// windows (one taking over moves them all, a pager closes two): each click
// finds its own, and none is left to track the mouse instead.
struct PendingFrame {
  WindowPtr window;
  tbhost::FrameRequest request;
  short h, v;
  Point where;
  UInt32 when;
  short part;
};
std::vector<PendingFrame> pendingFrames;
// Clicks the program never took (a modal dialog refused them) are dropped
// from the oldest once this many wait.
constexpr size_t kPendingFramesMax = 32;

PendingFrame *FindPending(WindowPtr w, tbhost::FrameRequest request) {
  for (PendingFrame &f : pendingFrames)
    if (f.window == w && f.request == request) return &f;
  return nullptr;
}

bool TakePending(WindowPtr w, tbhost::FrameRequest request, short *h, short *v) {
  PendingFrame *f = FindPending(w, request);
  if (!f || !tbwin::IsWindow(w)) return false;
  if (h) *h = f->h;
  if (v) *v = f->v;
  pendingFrames.erase(pendingFrames.begin() + (f - pendingFrames.data()));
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
  tbevt::MousePlace(&pt);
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

bool IsClickOf(const EventRecord &e, const PendingFrame &f) {
  return e.what == mouseDown && e.when == f.when && e.where.h == f.where.h && e.where.v == f.where.v;
}

// The frame request goes, and the click queued for it with it.
void DropPending(size_t i) {
  std::deque<EventRecord> &queue = tbevt::Queue();
  for (auto e = queue.begin(); e != queue.end(); ++e)
    if (IsClickOf(*e, pendingFrames[i])) {
      queue.erase(e);
      break;
    }
  pendingFrames.erase(pendingFrames.begin() + long(i));
}

// The window manager's move of w waiting as a click goes with its click.
void DropPendingMove(WindowPtr w) {
  for (size_t i = pendingFrames.size(); i-- > 0;)
    if (pendingFrames[i].window == w && pendingFrames[i].request == tbhost::kFrameMoved) DropPending(i);
}

}  // namespace

void tbwin::NoteHostClick(WindowPtr w, Point where) { notedClick = {IsWindow(w) ? w : nullptr, where}; }

void tbwin::ForgetFrameClick(const EventRecord &e) {
  // Left waiting, the request would swallow the next steps of the manager's
  // drag (they complete a click that never comes) or be followed later.
  for (size_t i = pendingFrames.size(); i-- > 0;)
    if (IsClickOf(e, pendingFrames[i])) pendingFrames.erase(pendingFrames.begin() + long(i));
}

void tbwin::ForgetClicksOf(WindowPtr w) {
  if (notedClick.window == w) notedClick.window = nullptr;
  // Its frame requests' clicks go with it: one left queued would land on
  // whatever lies there now.
  for (size_t i = pendingFrames.size(); i-- > 0;)
    if (pendingFrames[i].window == w) DropPending(i);
}

short FindWindow(Point thePoint, WindowPtr *theWindow) {
  *theWindow = nullptr;
  // A click made for a frame request is that request's part of its window
  // (a window docked under the menu bar has its title bar there).
  for (const PendingFrame &f : pendingFrames)
    if (f.where.h == thePoint.h && f.where.v == thePoint.v && tbwin::IsWindow(f.window) && Peek(f.window)->visible) {
      *theWindow = f.window;
      return f.part;
    }
  // A click the host noted on a window comes next.
  WindowPtr noted = notedClick.window;
  if (noted && tbwin::IsWindow(noted) && Peek(noted)->visible && notedClick.where.h == thePoint.h &&
      notedClick.where.v == thePoint.v) {
    short part = PartOf(noted, thePoint);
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
  // A window manager's move still waiting is older than this one: taken
  // later, it would put the window back there.
  DropPendingMove(w);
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

Boolean TakeWindowManagerMove(WindowPtr *w) {
  *w = nullptr;
  for (size_t i = 0; i < pendingFrames.size();) {
    const PendingFrame f = pendingFrames[i];
    if (f.request != tbhost::kFrameMoved) {
      i++;
      continue;
    }
    DropPending(i);
    if (!tbwin::IsWindow(f.window)) continue;
    MoveWindow(f.window, f.h, f.v, false);
    *w = f.window;
    return true;
  }
  return false;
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
  // A window manager's drag or resize reports every step: while the click
  // of an earlier step waits, it completes at the latest place or size (a
  // second click would find no request of its own and track the mouse from
  // the frame part, moving the window by wherever the pointer had got to).
  // A second close while the first waits asks nothing more.
  if (PendingFrame *waiting = FindPending(w, request)) {
    waiting->h = h;
    waiting->v = v;
    return;
  }
  if (pendingFrames.size() >= kPendingFramesMax) DropPending(0);
  EventRecord e = {};
  e.what = mouseDown;
  e.when = TickCount();
  pendingFrames.push_back(PendingFrame{w, request, h, v, where, e.when, part});
  e.where = where;
  e.modifiers = UInt16(CurrentHost()->modifiers() & ~(btnState | activeFlag));
  tbevt::QueueEvent(e);
}
