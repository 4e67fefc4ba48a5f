// Time and sound: TickCount, Delay, the beep and the click intervals.  All
// of them go through the host so the headless host can run a test clock.
#include "Events.h"
#include "OSUtils.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/host.h"

UInt32 TickCount() { return tbhost::CurrentHost()->ticks(); }

// The pump runs while waiting so foreign windows stay alive.
void Delay(long numTicks, unsigned long *finalTicks) {
  UInt32 start = TickCount();
  if (numTicks > 0) {
    for (;;) {
      UInt32 passed = TickCount() - start;
      if (passed >= UInt32(numTicks)) break;
      tbevt::PumpHost(long(UInt32(numTicks) - passed));
    }
  }
  if (finalTicks) *finalTicks = TickCount();
}

void SysBeep(short) { tbhost::CurrentHost()->beep(); }

// Half a second, the Mac's default setting.
UInt32 GetDoubleClickInterval() { return 30; }
UInt32 GetCaretTime() { return 30; }
