// Apple Event Manager internals for the start-up call and the event queue.
#pragma once

namespace tbae {

// StartLatitude: the first WaitNextEvent that takes high-level events posts
// 'oapp', so the program's own FlushEvents at start cannot lose it.
void ArmStartEvent();
void DeliverStartEvent();
// Forgets the posted events, the handlers and the armed 'oapp' (tests).
void ResetAppleEvents();

}  // namespace tbae
