// The wait for the program to rest watches the program the test started, not
// a process started beside it that works every second in its own time (a
// window manager's task bar with its clock): on a busy machine such a
// neighbour never looks quiet, and the wait ran to its limit.
#include <gtest/gtest.h>

#include <string>

#include "support/activity.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

// A child of the test that works 15 ms of processor time in every 90 ms,
// as a task bar redrawing its clock and monitors does on a loaded machine.
ProgramRun TickingNeighbour() {
  ProgramRun run;
  run.pid = StartWorkingChild(0, 0.015);
  return run;
}

TEST(ProgramIdleOnX, AProcessBusyBesideTheProgramDoesNotKeepItFromRest) {
  const std::string user = ScratchFolder("programidle_gui_user"), folder = ScratchFolder("programidle_gui");
  ProgramRun program = StartCelvane(user, {}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  ProgramRun neighbour = TickingNeighbour();
  ASSERT_GT(neighbour.pid, 0);
  // The program waits for the splash's click with nothing left to do.
  EXPECT_TRUE(WaitForProgramIdle()) << "the wait saw no rest with a busy process beside the program";
}

}  // namespace
