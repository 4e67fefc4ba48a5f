// The desktop tests' idle check: a program that keeps a sixth of a
// processor busy (one that goes on answering its window manager) is not at
// rest, however little that is; one that sleeps is.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include "support/celvanerun.h"
#include "support/windowwatch.h"

namespace {

double ProcessorSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A child that works 15 ms of processor time in every 90 ms of sleep, or
// only sleeps.
ProgramRun Child(bool busy) {
  ProgramRun run;
  run.pid = fork();
  if (run.pid == 0) {
    for (;;) {
      const double start = ProcessorSeconds();
      while (busy && ProcessorSeconds() - start < 0.015) {
      }
      usleep(90000);
    }
  }
  return run;
}

TEST(ComesToRest, AProgramKeptBusyIsNotAtRestAndASleepingOneIs) {
  ProgramRun busy = Child(true), idle = Child(false);
  ASSERT_GT(busy.pid, 0);
  ASSERT_GT(idle.pid, 0);
  EXPECT_FALSE(ProgramComesToRest(busy, -1));
  EXPECT_TRUE(ProgramComesToRest(idle, -1));
}

}  // namespace
