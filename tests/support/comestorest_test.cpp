// The desktop tests' idle check: a program that keeps a sixth of a
// processor busy (one that goes on answering its window manager) is not at
// rest, however little that is; one that sleeps is, also when it was still
// busy with its last action as the check was asked.
#include <gtest/gtest.h>

#include "support/activity.h"
#include "support/celvanerun.h"
#include "support/windowwatch.h"

namespace {

enum class Work { kNone, kEveryTenth, kFirstThreeSeconds };

// A child that only sleeps, works 15 ms of processor time in every 90 ms of
// sleep, or works three seconds of processor time (the last action's
// redraws on a loaded machine) and then only sleeps.
ProgramRun Child(Work work) {
  ProgramRun run;
  run.pid = StartWorkingChild(work == Work::kFirstThreeSeconds ? 3 : 0, work == Work::kEveryTenth ? 0.015 : 0);
  return run;
}

TEST(ComesToRest, AProgramKeptBusyIsNotAtRestAndOneThatSleepsOnceItsWorkIsDoneIs) {
  const struct {
    const char *what;
    Work work;
    bool rests;
  } cases[] = {
      {"kept busy", Work::kEveryTenth, false},
      {"sleeping", Work::kNone, true},
      {"done with its work, then sleeping", Work::kFirstThreeSeconds, true},
  };
  for (const auto &c : cases) {
    ProgramRun child = Child(c.work);
    ASSERT_GT(child.pid, 0) << c.what;
    EXPECT_EQ(bool(ProgramComesToRest(child, -1)), c.rests) << c.what;
  }
}

}  // namespace
