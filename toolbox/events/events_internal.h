// Event Manager internals shared with the Window Manager, the utilities and
// the hosts.
#pragma once
#include "Events.h"

#include <deque>

namespace tbevt {

// Presents what windows drew since the last call, then runs the host pump
// (waiting at most maxTicks when nothing is queued).  Every call that waits
// for or polls the user goes through here.
void PumpHost(long maxTicks);
// The event-kind bit of an event mask (high-level events have their own).
EventMask MaskOf(UInt16 what);
// Queues an event as it is (when, where and modifiers already filled).
void QueueEvent(const EventRecord &e);
// Modifiers as events carry them now: the keys held, btnState while the button is up.
UInt16 CurrentModifiers();
// The same of the modifier keys held and the button as given.
UInt16 EventModifiers(UInt16 held, bool buttonDown);
// The queued events, oldest first.
std::deque<EventRecord> &Queue();
// Empties the queue, restores the event mask and forgets the Apple events
// and their handlers (tests).
void ResetEvents();

}  // namespace tbevt
