// File > Save Remote Job through the menu dispatch: the job folder checked
// before any dialog, Save writing the job and starting nothing, Minimize
// starting the job command on the saved file, Cancel writing nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"

namespace {

void ChooseRemoteJob(short item) { DoMenuCommand(int32_t((uint32_t(kRemoteJobMenu) << 16) | uint16_t(item))); }

bool JobFileExists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Answers are queued before the menu command that opens the dialogs, in the order the dialogs come
// up.
class RemoteJob : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    folder = ResetLayerState("remotejob");
    jobs = folder + "/jobs";
    mkdir(jobs.c_str(), 0755);
    snprintf(minimizeJobPath, sizeof minimizeJobPath, "%s", jobs.c_str());
    // An empty path counts as not defined, so a test has a job command only if it sets one itself.
    charmmJobPath[0] = amberJobPath[0] = gromosJobPath[0] = 0;
    loadIgnoreSolvent = 0;
    ASSERT_EQ(LoadForTest(FixturePath("jobs/twochain.pdb")), 1);
    controlLayer = 0;
    Layer &L = layerTable[0];
    for (uint16_t i = 0; i < 5; i++) L.groups[i]->flags |= kGroupSelected;
    // Comes last, so that the messages a test compares are those of its own commands and not of
    // the load.
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    EXPECT_EQ(HeadlessUnansweredCount(), 0) << "every dialog was answered";
    minimizeJobPath[0] = charmmJobPath[0] = 0;
  }
  // A job command that writes its folder and arguments into record.
  std::string Recorder() {
    // The script prints its working folder, then each argument on a line of its own, so a name
    // with a blank still shows as one argument. It writes record.tmp and renames it, so once
    // record exists it is complete.
    std::string path = folder + "/charmm-job";
    std::ofstream(path) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << folder
                        << "/record.tmp'\nmv '" << folder << "/record.tmp' '" << folder << "/record'\n";
    // A file made by ofstream has no execute permission, and the script is to be run as a command.
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string folder, jobs;
};

TEST_F(RemoteJob, NoJobFolderIsSaidBeforeAnyDialog) {
  minimizeJobPath[0] = 0;
  for (short item : {1, 2, 3}) {
    ResetHeadlessDialogs();
    HeadlessAnswerAlert(1);
    ChooseRemoteJob(item);
    // Comparing the whole list also proves that the message comes once and alone for each of the
    // three items.
    EXPECT_EQ(shownMessages,
              std::vector<std::string>{"Cannot save job: Directory 'QORTA_MINIMIZE_PATH' not defined"});
  }
}

TEST_F(RemoteJob, GromosSaveWritesTheJobAndStartsNothing) {
  snprintf(gromosJobPath, sizeof gromosJobPath, "%s", Recorder().c_str());
  // Item 5 is the name field; the button that ends the same dialog is queued after it, here 4 for
  // Save.
  HeadlessAnswerDialogText(5, "ss");
  HeadlessAnswerDialog(4);
  ChooseRemoteJob(3);
  EXPECT_TRUE(shownMessages.empty());
  std::string text = ReadWholeFile(jobs + "/ss.pdb");
  EXPECT_EQ(text.compare(0, 24, "GROMOS_MINIMISATION_JOB\n"), 0);
  // A job command started by mistake would run on its own, so it gets 200 ms to leave its record
  // before the check.
  usleep(200000);
  EXPECT_FALSE(JobFileExists(folder + "/record"));
}

TEST_F(RemoteJob, CharmmMinimizeStartsTheJobCommandOnTheSavedFile) {
  snprintf(charmmJobPath, sizeof charmmJobPath, "%s", Recorder().c_str());
  HeadlessAnswerDialog(1);               // the parameters as they are
  HeadlessAnswerDialogText(5, "-x job");  // a name that looks like an option
  HeadlessAnswerDialog(1);               // Minimize
  ChooseRemoteJob(1);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];
  std::string text = ReadWholeFile(jobs + "/-x job.pdb");
  EXPECT_NE(text.find("READ SEQUENCE CARD"), std::string::npos);
  // The command may still be running when the menu call returns, so the record is polled for up to
  // 300 times 20 ms, about 6 seconds.
  for (int i = 0; i < 300 && !JobFileExists(folder + "/record"); i++) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The "./" in front keeps the leading '-' of the name from being read as an option.
  EXPECT_EQ(ReadWholeFile(folder + "/record"), jobs + "\n./-x job.pdb\n");
}

TEST_F(RemoteJob, MinimizeWithoutJobCommandSavesAndSaysSo) {
  // The parameters, then the name dialog, both taken as they stand; the untouched name gives
  // twochain.pdb.
  HeadlessAnswerDialog(1);
  HeadlessAnswerDialog(1);
  HeadlessAnswerAlert(1);
  ChooseRemoteJob(2);
  EXPECT_TRUE(JobFileExists(jobs + "/twochain.pdb"));
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Cannot launch job: Command 'QORTA_MINIMIZE_AMBER' not defined"});
}

// CHARMM asks for parameters first, so its cancel falls there; GROMOS opens the name dialog at
// once, which tests the other cancel.
TEST_F(RemoteJob, CancelWritesNothing) {
  HeadlessAnswerDialog(2);  // the CHARMM parameters
  ChooseRemoteJob(1);
  HeadlessAnswerDialog(2);  // the job name
  ChooseRemoteJob(3);
  EXPECT_FALSE(JobFileExists(jobs + "/twochain.pdb"));
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
