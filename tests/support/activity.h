// What the processes a test started (the program, and what it started in
// turn) are doing.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>

struct ProcessActivity {
  bool found = false;    // the test has a child still running
  bool running = false;  // some thread of them runs or waits for a processor
  long long ticks = 0;   // their processor time so far, in clock ticks
};

ProcessActivity ChildActivity();
// The same of one process (and what it started).
ProcessActivity ActivityOf(int pid);

// Watches processes, the test's children unless told which: Quiet(seconds),
// asked about every tenth of a second, is true once they have had nothing to
// do for that long (no thread running or waiting for a processor, next to
// no processor time taken: an idle program wakes now and then for its timers).
class QuietWatch {
 public:
  explicit QuietWatch(std::function<ProcessActivity()> read = ChildActivity);
  bool Quiet(double seconds);
  bool Found() const { return found_; }

 private:
  std::function<ProcessActivity()> read_;
  long long ticks_;
  std::chrono::steady_clock::time_point since_;
  bool found_ = false;
};

// Starts a child of the test that first works firstSeconds of processor
// time, then for ever works tickSeconds of it in every 90 ms of sleep (a
// stand-in for a program, or for a task bar's clock); its pid.
pid_t StartWorkingChild(double firstSeconds, double tickSeconds);
