// Polling the mouse and keyboard: Button, StillDown, WaitMouseUp, GetMouse,
// GetKeys.  Each poll runs the host pump first, so foreign windows stay alive
// inside the program's tracking loops.
//
// A press the program took is tracked along the pointer's trail: the places
// the host reported while the button was held, and the release's, in the
// order they came.  StillDown and WaitMouseUp step to the next place not yet
// seen and GetMouse tells it, so that a loop sees the moves queued in order
// and the release's place last, however late it looks: a press, its moves
// and its release that arrive together (a flick, a loaded machine, a far
// display) give what a slow drag gives.  Past the trail the pointer is
// asked live.
#include "Events.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"

#include <deque>

namespace {

struct Sample {
  UInt16 what;   // mouseDown, mouseUp, or nullEvent for a move
  UInt32 when;   // the press's and release's, as queued
  Point where;   // global
  UInt32 noted;  // the host's ticks as it came
};

// Enough for a long drag followed late; the oldest go first.
const size_t kTrailCapacity = 4096;
// A loop that draws slower than the pointer moves (the 3D view redrawn at
// each step of a large structure) would fall ever further behind it: a move
// older than this, with a later place already known, is passed over.
const UInt32 kBehindTicks = 6;

std::deque<Sample> trail;  // since the oldest press that may yet be tracked
bool tracking = false;     // trail[0] is the press the program took...
size_t reached = 0;        // ...and the loop has come this far along it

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

bool SamePlace(Point a, Point b) { return a.h == b.h && a.v == b.v; }

void Record(Sample s) {
  s.noted = tbhost::CurrentHost()->ticks();
  trail.push_back(s);
  if (trail.size() <= kTrailCapacity) return;
  trail.pop_front();
  if (!tracking) return;
  if (reached == 0) tracking = false;
  else reached--;
}

// The tracked press's next place not yet seen, stepped to; false when the
// trail holds none (or the press is over).
bool StepAlongTrail() {
  if (!tracking || trail[reached].what == mouseUp) return false;
  const UInt32 now = tbhost::CurrentHost()->ticks();
  for (size_t next = reached + 1; next < trail.size(); next++) {
    const Sample &s = trail[next];
    if (s.what == mouseDown) break;  // a later press: its release went unseen
    const bool later = next + 1 < trail.size() && trail[next + 1].what == nullEvent;
    const bool moved = !SamePlace(s.where, trail[reached].where);
    reached = next;
    if (s.what == mouseUp) return moved;
    if (moved && !(later && now - s.noted > kBehindTicks)) return true;
  }
  return false;
}

// Whether the tracked press has reached its release, or its trail ended
// with a later press.
bool TrackedPressOver() {
  if (!tracking) return false;
  if (trail[reached].what == mouseUp) return true;
  return reached + 1 < trail.size() && trail[reached + 1].what == mouseDown;
}

// The places the loop has seen go with the tracking.
void EndTracking() {
  if (tracking) trail.erase(trail.begin(), trail.begin() + long(reached + 1));
  tracking = false;
  reached = 0;
}

}  // namespace

namespace tbevt {

void NoteMouseInput(const EventRecord &e) {
  if (e.what != mouseDown && e.what != mouseUp) return;
  // A new press once the tracked one has come to its release: the pointer
  // is the new press's now, whoever takes it (a menu left open by a click).
  if (e.what == mouseDown && tracking && trail[reached].what == mouseUp) EndTracking();
  Record({e.what, e.when, e.where, 0});
}

void NotePointerMoved(Point where) {
  // Only the moves of a held button make a trail.
  if (trail.empty() || trail.back().what == mouseUp) return;
  if (SamePlace(trail.back().where, where)) return;
  Record({nullEvent, 0, where, 0});
}

void NoteEventTaken(const EventRecord &e) {
  EndTracking();
  if (e.what != mouseDown) return;
  for (size_t i = 0; i < trail.size(); i++) {
    const Sample &s = trail[i];
    if (s.what != mouseDown || s.when != e.when || !SamePlace(s.where, e.where)) continue;
    trail.erase(trail.begin(), trail.begin() + long(i));
    tracking = true;
    return;
  }
}

void TrackForeignPress(Point where) {
  EndTracking();
  trail.clear();
  Record({mouseDown, 0, where, 0});
  tracking = true;
}

void NoteForeignRelease(Point where) {
  if (!trail.empty() && trail.back().what != mouseUp) Record({mouseUp, 0, where, 0});
}

void MousePlace(Point *global) {
  if (tracking && (reached + 1 < trail.size() || TrackedPressOver())) {
    *global = trail[reached].where;
    return;
  }
  ButtonIsDown(global);
}

void ForgetMouseTrail() {
  trail.clear();
  tracking = false;
  reached = 0;
}

}  // namespace tbevt

Boolean Button() {
  tbevt::PumpHost(0);
  return ButtonIsDown(nullptr);
}

// Down, and the press being tracked is still the latest one.  Along the
// trail: true for each place not yet seen, the release's among them.
Boolean StillDown() {
  tbevt::PumpHost(0);
  if (StepAlongTrail()) return true;
  if (TrackedPressOver()) return false;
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
  tbevt::MousePlace(mouseLoc);
  GlobalToLocal(mouseLoc);
}

void GetKeys(KeyMap theKeys) {
  tbevt::PumpHost(0);
  tbhost::CurrentHost()->keyMap(theKeys);
}
