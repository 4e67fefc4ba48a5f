// What the processes a test started (the program, and what it started in
// turn) are doing.
#pragma once

struct ProcessActivity {
  bool found = false;    // the test has a child still running
  bool running = false;  // some thread of them runs or waits for a processor
  long long ticks = 0;   // their processor time so far, in clock ticks
};

ProcessActivity ChildActivity();
// The same of one process (and what it started).
ProcessActivity ActivityOf(int pid);
