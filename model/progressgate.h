// Progress refresh for the long layer scans: the window is refreshed at most
// every 30 ticks, and a cancel is reported to the scan; the watch cursor.
#pragma once

struct ProgressGate {
  unsigned long lastTick;  // 0: nothing shown yet
  bool shown;
};

// The watch cursor ('CURS' 4) while a long scan runs; InitCursor ends it.
void ShowWatchCursor();
// Ticks (60 per second) of a monotonic clock.
unsigned long AnalysisTicks();
// True when the user cancelled.  Refreshes only when 30 ticks have passed.
bool ProgressCancelled(ProgressGate *gate, short kind, double total, double current);
// Closes the progress window when this scan showed it: every scan that shows
// progress ends with this, done or cancelled, so the window never stays in
// front of the user's windows.
void EndProgress(const ProgressGate *gate);
