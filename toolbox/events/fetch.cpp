// Fetching events: WaitNextEvent, GetNextEvent, EventAvail and OSEventAvail.  The order is
// the Mac's: a pending activate or deactivate first, then queued events
// oldest first, then update events front to back, then a mouse-moved event
// (WaitNextEvent with a region), else a null event.  High-level events come
// only from WaitNextEvent, as on the Mac, so a modal loop polling with
// GetNextEvent cannot swallow an Apple event.
#include "Events.h"
#include "toolbox/appleevents/appleevents_internal.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"
#include "toolbox/windows/windows_internal.h"

namespace {

// A null event, as the host last saw the pointer and the keys: a program
// polling at rest asks nothing of a display far away.
void FillNull(EventRecord *e) {
  e->what = nullEvent;
  e->message = 0;
  e->when = TickCount();
  tbhost::Host *h = tbhost::CurrentHost();
  bool down = false;
  if (h->seenInput) {
    UInt16 mods = 0;
    h->seenInput(&e->where, &down, &mods);
    e->modifiers = tbevt::EventModifiers(mods, down);
  } else {
    h->mouseState(&e->where, &down);
    e->modifiers = tbevt::CurrentModifiers();
  }
}

bool FindEvent(EventMask mask, EventRecord *e, bool peek) {
  if ((mask & activMask) && tbwin::TakeActivateEvent(e, !peek)) return true;
  auto &q = tbevt::Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (tbevt::MaskOf(it->what) & mask) {
      *e = *it;
      if (!peek) q.erase(it);
      return true;
    }
  }
  if ((mask & updateMask) && tbwin::FindUpdateEvent(e)) return true;
  FillNull(e);
  return false;
}

// The next event of the mask; removed unless `peek`, and then the press
// tracked is the one taken, if any.  Null event when none.
bool TakeEvent(EventMask mask, EventRecord *e, bool peek) {
  const bool found = FindEvent(mask, e, peek);
  if (!peek) tbevt::NoteEventTaken(*e);
  return found;
}

bool Available(EventMask mask) {
  EventRecord e;
  return TakeEvent(mask, &e, true);
}

bool PointInRegion(Point pt, RgnHandle rgn) { return PtInRgn(pt, rgn); }

}  // namespace

Boolean GetNextEvent(EventMask eventMask, EventRecord *theEvent) {
  tbevt::PumpHost(0);
  return TakeEvent(EventMask(eventMask & ~highLevelEventMask), theEvent, false);
}

Boolean EventAvail(EventMask eventMask, EventRecord *theEvent) {
  tbevt::PumpHost(0);
  return TakeEvent(EventMask(eventMask & ~highLevelEventMask), theEvent, true);
}

Boolean OSEventAvail(EventMask eventMask, EventRecord *theEvent) {
  return TakeEvent(EventMask(eventMask & ~(highLevelEventMask | activMask | updateMask)), theEvent, true);
}

// Sleeps only when nothing is waiting; the host wakes up early for input.
Boolean WaitNextEvent(EventMask eventMask, EventRecord *theEvent, UInt32 sleep, RgnHandle mouseRgn) {
  if (eventMask & highLevelEventMask) tbae::DeliverStartEvent();
  tbevt::PumpHost(Available(eventMask) ? 0 : long(sleep));
  if (TakeEvent(eventMask, theEvent, false)) return true;
  if (mouseRgn && (eventMask & osMask) && !PointInRegion(theEvent->where, mouseRgn)) {
    theEvent->what = osEvt;
    theEvent->message = (unsigned long)mouseMovedMessage << 24;
    return true;
  }
  return false;
}
