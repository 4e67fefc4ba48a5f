// The event queue: posting, flushing, and the events the host delivers.
#include "Events.h"
#include "toolbox/appleevents/appleevents_internal.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"
#include "toolbox/windows/windows_internal.h"

#include <deque>

namespace {

// The Mac kept 20 events and dropped the oldest; typing ahead into a busy
// program deserves more room.
const size_t kQueueCapacity = 128;

std::deque<EventRecord> eventQueue;
EventMask sysEvtMask = everyEvent & ~keyUpMask;

}  // namespace

namespace tbevt {

EventMask MaskOf(UInt16 what) {
  if (what == kHighLevelEvent) return highLevelEventMask;
  return what < 16 ? EventMask(1u << what) : 0;
}

void QueueEvent(const EventRecord &e) {
  if (!(MaskOf(e.what) & sysEvtMask)) return;
  if (eventQueue.size() >= kQueueCapacity) {
    tbwin::ForgetFrameClick(eventQueue.front());
    eventQueue.pop_front();
  }
  eventQueue.push_back(e);
}

UInt16 EventModifiers(UInt16 held, bool buttonDown) {
  const UInt16 mods = UInt16(held & ~(btnState | activeFlag));
  return buttonDown ? mods : UInt16(mods | btnState);
}

UInt16 CurrentModifiers() {
  Point where;
  bool down = false;
  tbhost::Host *h = tbhost::CurrentHost();
  h->mouseState(&where, &down);
  return EventModifiers(h->modifiers(), down);
}

void ResetEvents() {
  eventQueue.clear();
  ForgetMouseTrail();
  tbae::ResetAppleEvents();
  sysEvtMask = everyEvent & ~keyUpMask;
}

void PumpHost(long maxTicks) {
  tbwin::PresentDirtyWindows();
  tbhost::CurrentHost()->pump(maxTicks < 0 ? 0 : maxTicks);
}

// The queue in order, for the fetching calls.
std::deque<EventRecord> &Queue() { return eventQueue; }

}  // namespace tbevt

void SetEventMask(EventMask theMask) { sysEvtMask = theMask; }

OSErr PostEvent(EventKind eventNum, unsigned long eventMsg) {
  if (!(tbevt::MaskOf(eventNum) & sysEvtMask)) return evtNotEnb;
  EventRecord e = {};
  e.what = eventNum;
  e.message = eventMsg;
  e.when = TickCount();
  bool down = false;
  tbhost::CurrentHost()->mouseState(&e.where, &down);
  e.modifiers = tbevt::CurrentModifiers();
  tbevt::QueueEvent(e);
  return noErr;
}

void FlushEvents(EventMask whichMask, EventMask stopMask) {
  for (auto it = eventQueue.begin(); it != eventQueue.end();) {
    EventMask m = tbevt::MaskOf(it->what);
    if (m & stopMask) break;
    // The Mac made suspend and resume events as they were fetched, never
    // queued: no flush loses one (the program would think itself in the
    // background while the user works in it).
    if (!(m & whichMask) || it->what == osEvt) {
      ++it;
      continue;
    }
    tbwin::ForgetFrameClick(*it);
    it = eventQueue.erase(it);
  }
}

void tbhost::PostHostEvent(const EventRecord &e, void *cookie) {
  switch (e.what) {
    case updateEvt:
      if (cookie) tbwin::RepresentWindow(static_cast<WindowPtr>(cookie));
      return;
    case activateEvt:
      return;
    case mouseDown:
      tbwin::NoteHostClick(static_cast<WindowPtr>(cookie), e.where);
      break;
    default:
      break;
  }
  tbevt::NoteMouseInput(e);
  tbevt::QueueEvent(e);
}

void tbhost::PostPointerMoved(Point where) { tbevt::NotePointerMoved(where); }

void tbhost::PostForeignPress(Point where) { tbevt::TrackForeignPress(where); }

void tbhost::PostForeignRelease(Point where) { tbevt::NoteForeignRelease(where); }
