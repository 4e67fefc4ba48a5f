// Polling the mouse and keyboard: Button, StillDown, WaitMouseUp, GetMouse,
// GetKeys.  Each poll runs the host pump first, so foreign windows stay alive
// inside the program's tracking loops.
#include "Events.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"

namespace {

bool ButtonIsDown(Point *where) {
  Point p;
  bool down = false;
  tbhost::CurrentHost()->mouseState(where ? where : &p, &down);
  return down;
}

bool MouseEventQueued() {
  for (const EventRecord &e : tbevt::Queue())
    if (e.what == mouseDown || e.what == mouseUp) return true;
  return false;
}

}  // namespace

Boolean Button() {
  tbevt::PumpHost(0);
  return ButtonIsDown(nullptr);
}

// Down, and the press being tracked is still the latest one.
Boolean StillDown() {
  tbevt::PumpHost(0);
  return ButtonIsDown(nullptr) && !MouseEventQueued();
}

Boolean WaitMouseUp() {
  if (StillDown()) return true;
  auto &q = tbevt::Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->what == mouseUp) {
      q.erase(it);
      break;
    }
  }
  return false;
}

void GetMouse(Point *mouseLoc) {
  tbevt::PumpHost(0);
  ButtonIsDown(mouseLoc);
  GlobalToLocal(mouseLoc);
}

void GetKeys(KeyMap theKeys) {
  tbevt::PumpHost(0);
  tbhost::CurrentHost()->keyMap(theKeys);
}
