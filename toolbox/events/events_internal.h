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
// The pointer's trail for the tracking calls (mouse.cpp): the host's
// presses and releases as they are posted, and the moves of a held button.
void NoteMouseInput(const EventRecord &e);
void NotePointerMoved(Point where);
// The program took e from the queue (or was told nothing came): a press
// taken is tracked from its own place on, and any other event ends the
// tracking of the last.
void NoteEventTaken(const EventRecord &e);
// The pointer as the tracked press has it (global): the place the
// program's tracking loop has reached along the trail, the release's once
// it is there; the pointer as it is now past the trail or with no press
// tracked.
void MousePlace(Point *global);
// A press on a foreign window of the program's, handled as it comes: it is
// the press tracked now; and its release.
void TrackForeignPress(Point where);
void NoteForeignRelease(Point where);
void ForgetMouseTrail();
// Empties the queue, restores the event mask and forgets the Apple events
// and their handlers (tests).
void ResetEvents();

}  // namespace tbevt
