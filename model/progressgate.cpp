// Throttled progress for the analysis scans.
#include "model/progressgate.h"
#include <chrono>
#include "QuickdrawResources.h"
#include "model/notices.h"

// Throttles progress through a gate the caller owns: ProgressCancelled stamps it at each refresh,
// and EndProgress reads it to close the window.
constexpr short kWatchCursorID = 4;

void ShowWatchCursor() {
  CursHandle watch = GetCursor(kWatchCursorID);
  if (watch && *watch) SetCursor(*watch);
}

unsigned long AnalysisTicks() {
  using namespace std::chrono;
  return (unsigned long)(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000);
}

bool ProgressCancelled(ProgressGate *gate, short kind, double total, double current) {
  unsigned long now = AnalysisTicks();
  // A skipped call returns false without asking, so a cancel surfaces only at a later refresh,
  // half a second apart at the soonest.
  if (gate->shown && now - gate->lastTick < 30) return false;
  gate->shown = true;
  gate->lastTick = now;
  return ShowProgress(kind, total, current) == 1;
}

void EndProgress(const ProgressGate *gate) {
  if (gate->shown) DisposeProgressWindow();
}
