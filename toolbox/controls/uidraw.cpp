// Drawing helpers shared by the controls, dialogs and menus.
#include "toolbox/controls/uidraw.h"
#include "Events.h"
#include "HeadlessTest.h"
#include "toolbox/host/headless/answers.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"

namespace tbui {

const RGBColor kGrey = {0x8000, 0x8000, 0x8000};

void BeginDraw(DrawState *s, GrafPtr port, bool keepFont) {
  GetPort(&s->port);
  SetPort(port);
  GetPenState(&s->pen);
  s->font = port->txFont;
  s->size = port->txSize;
  s->mode = port->txMode;
  s->face = port->txFace;
  GetForeColor(&s->fore);
  GetBackColor(&s->back);
  s->bkPat = port->bkPat;
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  BackPat(&qd.white);
  TextMode(srcOr);
  if (!keepFont) {
    TextFont(systemFont);
    TextSize(12);
    TextFace(normal);
  }
}

void EndDraw(const DrawState &s) {
  GrafPtr port = qd.thePort;
  if (port) {
    SetPenState(&s.pen);
    port->txFont = s.font;
    port->txSize = s.size;
    port->txMode = s.mode;
    port->txFace = s.face;
    RGBForeColor(&s.fore);
    RGBBackColor(&s.back);
    BackPat(&s.bkPat);
  }
  SetPort(s.port);
}

short CentredBaseline(const Rect &r) {
  FontInfo fi;
  GetFontInfo(&fi);
  return short(r.top + (r.bottom - r.top - fi.ascent - fi.descent) / 2 + fi.ascent);
}

bool StillTracking(Point *release) {
  // A held button with nothing new waits for input or a tick instead of
  // spinning: a press left down keeps the program idle.
  tbevt::PumpHost(1);
  if (StillDown()) {
    if (tbhost::CurrentHost() != tbhost::HeadlessHost() || HeadlessInputPending()) return true;
    // A test left the button down with nothing to come: let it go here
    // (not while the loop still follows moves queued before the release).
    Point where;
    bool down = false;
    tbhost::CurrentHost()->mouseState(&where, &down);
    if (!down) return true;
    tbhost::NoteUnanswered("a mouse-tracking loop");
    HeadlessMouseUp(where);
  }
  tbevt::MousePlace(release);
  for (const EventRecord &e : tbevt::Queue())
    if (e.what == mouseUp) {
      *release = e.where;
      break;
    }
  WaitMouseUp();
  return false;
}

void DrawGreyString(ConstStr255Param s) {
  RGBColor fore;
  GetForeColor(&fore);
  RGBForeColor(&kGrey);
  DrawString(s);
  RGBForeColor(&fore);
}

}  // namespace tbui
