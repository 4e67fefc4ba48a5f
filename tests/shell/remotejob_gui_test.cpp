// File > Save Remote Job > GROMOS… in the real program on the X display: the
// job's name typed in the job dialog, Minimize pressed; the job is saved in
// the job folder and the job command (a recording script) receives the job
// file as one argument, though its name holds a blank and starts with '-'.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

constexpr short kSaveRemoteJobItem = 17, kQuitItem = 19, kGromosItem = 3;
constexpr int kFilenameLabelH = 30, kFilenameLabelV = 52;  // "Filename" of the job dialog

TEST(RemoteJobOnX, MinimizeHandsTheSavedJobToTheJobCommandAsOneArgument) {
  const std::string user = ScratchFolder("remotejob_gui_user");
  const std::string jobs = ScratchFolder("remotejob_gui_jobs");
  const std::string models = ScratchFolder("remotejob_gui_model");
  // The fixture with every residue selected, as the program's own flag lines give it.
  std::string text = ReadWholeFile(FixturePath("jobs/twochain.pdb"));
  text = text.substr(0, text.rfind("END"));
  text += "QORTAf";
  for (int i = 0; i < 20; i++) text += " 19";
  text += "\nEND\n";
  std::ofstream(models + "/twochain.pdb") << text;
  setenv("QORTA_MINIMIZE_PATH", jobs.c_str(), 1);
  setenv("QORTA_MINIMIZE_GROMOS", (std::string(CELVANE_SOURCE_DIR) + "/tests/shell/record_job_command.sh").c_str(), 1);
  ProgramRun run = StartCelvane(user, {models + "/twochain.pdb"});
  unsetenv("QORTA_MINIMIZE_PATH");
  unsetenv("QORTA_MINIMIZE_GROMOS");
  ASSERT_NE(FindWindowNamed("Celvane"), "");
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  ASSERT_TRUE(CloseLoadLogWindow());
  ASSERT_NE(GraphicWindow(), "");

  ChooseSubMenuItem(kFileMenu, kSaveRemoteJobItem, kRemoteJobMenu, kGromosItem);
  const std::string dialog = FindWindowNamed("Energy Minimization");
  ASSERT_NE(dialog, "") << "no job dialog";
  // The name field starts selected: typing replaces it; Return is Minimize.
  ClickIn(dialog, kFilenameLabelH, kFilenameLabelV);
  KeysIn(dialog, kFilenameLabelH, kFilenameLabelV, "type --delay 30 -- '-rf job'");
  KeysIn(dialog, kFilenameLabelH, kFilenameLabelV, "key Return");
  const std::string record = jobs + "/job-command.txt";
  WaitUntil([&] { return access(record.c_str(), F_OK) == 0; }, 120);
  EXPECT_EQ(ReadWholeFile(record), jobs + "\n1\n./-rf job.pdb\n");
  EXPECT_EQ(ReadWholeFile(jobs + "/-rf job.pdb").compare(0, 24, "GROMOS_MINIMISATION_JOB\n"), 0);

  ChooseMenuItem(kFileMenu, kQuitItem);
  EXPECT_EQ(WaitForExit(run, 30), 0);
}

}  // namespace
