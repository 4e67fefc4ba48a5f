// Update regions and presenting.  Update regions are kept in global
// coordinates as on the Mac; BeginUpdate narrows the port's visible region to
// the window's update region and empties it, EndUpdate restores it.
#include "Windows.h"
#include "toolbox/host/host.h"
#include "toolbox/windows/windows_internal.h"

namespace {

WindowPeek Peek(WindowPtr w) { return reinterpret_cast<WindowPeek>(w); }

// The window whose port is current, or null when the current port is no window.
WindowPeek CurrentWindow() {
  GrafPtr port = nullptr;
  GetPort(&port);
  return tbwin::IsWindow(port) ? Peek(port) : nullptr;
}

// A local rectangle or region of the current window's port, made global.
void ChangeUpdateRgn(RgnHandle local, bool add) {
  WindowPeek w = CurrentWindow();
  if (!w || !local) return;
  RgnHandle g = NewRgn();
  CopyRgn(local, g);
  OffsetRgn(g, w->port.globalOrigin.h, w->port.globalOrigin.v);
  SectRgn(g, w->contRgn, g);
  if (add) UnionRgn(w->updateRgn, g, w->updateRgn);
  else DiffRgn(w->updateRgn, g, w->updateRgn);
  DisposeRgn(g);
}

void ChangeUpdateRect(const Rect *r, bool add) {
  if (!r) return;
  RgnHandle rgn = NewRgn();
  RectRgn(rgn, r);
  ChangeUpdateRgn(rgn, add);
  DisposeRgn(rgn);
}

// visRgn saved by BeginUpdate, per window being updated.
struct SavedVis {
  WindowPtr window;
  RgnHandle vis;
};
SavedVis savedVis[8];
int savedCount = 0;

}  // namespace

void InvalRect(const Rect *badRect) { ChangeUpdateRect(badRect, true); }
void ValidRect(const Rect *goodRect) { ChangeUpdateRect(goodRect, false); }
void InvalRgn(RgnHandle badRgn) { ChangeUpdateRgn(badRgn, true); }
void ValidRgn(RgnHandle goodRgn) { ChangeUpdateRgn(goodRgn, false); }

void BeginUpdate(WindowPtr w) {
  if (!tbwin::IsWindow(w) || savedCount >= 8) return;
  WindowPeek p = Peek(w);
  RgnHandle saved = NewRgn();
  CopyRgn(p->port.visRgn, saved);
  savedVis[savedCount++] = {w, saved};
  RgnHandle local = NewRgn();
  CopyRgn(p->updateRgn, local);
  OffsetRgn(local, short(-p->port.globalOrigin.h), short(-p->port.globalOrigin.v));
  SectRgn(p->port.visRgn, local, p->port.visRgn);
  DisposeRgn(local);
  SetEmptyRgn(p->updateRgn);
}

void EndUpdate(WindowPtr w) {
  for (int i = savedCount - 1; i >= 0; i--) {
    if (savedVis[i].window != w) continue;
    if (tbwin::IsWindow(w)) CopyRgn(savedVis[i].vis, Peek(w)->port.visRgn);
    DisposeRgn(savedVis[i].vis);
    for (int j = i; j + 1 < savedCount; j++) savedVis[j] = savedVis[j + 1];
    savedCount--;
    return;
  }
}

bool tbwin::FindUpdateEvent(EventRecord *e) {
  for (WindowPeek p = WindowListHead(); p; p = p->nextWindow) {
    if (!p->visible || EmptyRgn(p->updateRgn)) continue;
    bool down = false;
    e->what = updateEvt;
    e->message = reinterpret_cast<unsigned long>(p);
    e->when = TickCount();
    tbhost::CurrentHost()->mouseState(&e->where, &down);
    e->modifiers = down ? 0 : btnState;
    return true;
  }
  return false;
}

Boolean CheckUpdate(EventRecord *theEvent) { return theEvent && tbwin::FindUpdateEvent(theEvent); }

namespace {

// What was drawn into the window and not yet shown goes to the screen.
void PresentDirty(WindowPeek p) {
  Rect r;
  GrafPtr port = &p->port;
  if (!TakePortDirty(port, &r) || !p->visible || !p->native || !port->pixels) return;
  tbhost::CurrentHost()->present(p->native, port->pixels, port->rowPixels, &r);
}

}  // namespace

void QDFlushPortBuffer(CGrafPtr port, RgnHandle) {
  for (WindowPeek p = tbwin::WindowListHead(); p; p = p->nextWindow)
    if (&p->port == port) PresentDirty(p);
}

void tbwin::PresentDirtyWindows() {
  for (WindowPeek p = WindowListHead(); p; p = p->nextWindow) PresentDirty(p);
}

void tbwin::RepresentWindow(WindowPtr w) {
  if (!IsWindow(w)) return;
  WindowPeek p = Peek(w);
  Rect r;
  TakePortDirty(w, &r);  // what is pending goes out with the rest
  if (!p->visible || !p->native || !p->port.pixels) return;
  Rect all = {0, 0, short(p->port.pixBounds.bottom - p->port.pixBounds.top),
              short(p->port.pixBounds.right - p->port.pixBounds.left)};
  tbhost::CurrentHost()->present(p->native, p->port.pixels, p->port.rowPixels, &all);
}

// The outline of the grow box and of the scroll-bar areas along the right
// and bottom edges; the box is drawn filled in only while the window is active.
void DrawGrowIcon(WindowPtr w) {
  if (!tbwin::IsWindow(w) || !tbwin::HasGrowBox(Peek(w)->procID)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(w);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  Rect r = w->portRect;
  MoveTo(short(r.right - kGrowBoxSize - 1), r.top);
  LineTo(short(r.right - kGrowBoxSize - 1), short(r.bottom - 1));
  MoveTo(r.left, short(r.bottom - kGrowBoxSize - 1));
  LineTo(short(r.right - 1), short(r.bottom - kGrowBoxSize - 1));
  Rect box = {short(r.bottom - kGrowBoxSize), short(r.right - kGrowBoxSize), r.bottom, r.right};
  EraseRect(&box);
  if (Peek(w)->hilited) {
    Rect small = {short(box.top + 5), short(box.left + 4), short(box.top + 12), short(box.left + 11)};
    Rect large = {short(box.top + 3), short(box.left + 2), short(box.top + 9), short(box.left + 8)};
    FrameRect(&small);
    EraseRect(&large);
    FrameRect(&large);
  }
  SetPenState(&pen);
  SetPort(saved);
}
