// Start-up and quit on the headless host: the preference file made when it
// is missing, the command-line files, the clean-up of the run's files, and
// the fatal stop without a user folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void Touch(const std::string &path) { std::ofstream(path) << "x\n"; }

int LineCount(const std::string &path) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) n++;
  return n;
}

class StartAndQuit : public ::testing::Test {
 protected:
  void SetUp() override {
    user = ResetLayerState("startup");
    quitRequested = 0;
  }
  void TearDown() override {
    DisposeWindowRef(&toolbarSlot);
    quitRequested = 0;
  }
  std::string user;
};

TEST_F(StartAndQuit, AMissingPreferenceFileIsWrittenFromTheDefaults) {
  const std::string prefs = user + "/Default.prf";
  ASSERT_FALSE(Exists(prefs));
  InitApplication();
  ASSERT_TRUE(Exists(prefs));
  EXPECT_EQ(LineCount(prefs), 535);
  // A file that is not ours is replaced the same way.
  std::ofstream(prefs) << "something else\n";
  InitApplication();
  EXPECT_EQ(LineCount(prefs), 535);
}

TEST_F(StartAndQuit, AnUnreadableFirstFileLoadsNothingAndEndsTheRun) {
  std::string missing = user + "/nothing.pdb", real = FixturePath("1ubq.pdb");
  char *args[] = {missing.data(), real.data()};
  LoadCommandLineFiles(2, args);
  EXPECT_EQ(quitRequested, 1);
  EXPECT_EQ(lastLayerIndex, -1);
}

TEST_F(StartAndQuit, SixFilesLoadTheFirstFive) {
  std::string real = FixturePath("1ubq.pdb");
  char *args[] = {real.data(), real.data(), real.data(), real.data(), real.data(), real.data()};
  LoadCommandLineFiles(6, args);
  EXPECT_EQ(quitRequested, 0);
  EXPECT_EQ(lastLayerIndex, 4);
}

TEST_F(StartAndQuit, ALaterUnreadableFileIsSkippedByTheLoader) {
  std::string real = FixturePath("1ubq.pdb"), missing = user + "/nothing.pdb";
  char *args[] = {real.data(), missing.data(), real.data()};
  LoadCommandLineFiles(3, args);
  EXPECT_EQ(quitRequested, 0);
  EXPECT_EQ(lastLayerIndex, 1);
}

TEST_F(StartAndQuit, CleanupWritesTheListsAndRemovesOnlyTheRunsFiles) {
  loadLogCounter = 2;
  errorListCounter = 1;
  const char *removed[] = {"temp-000.htm", "inputlog1.txt", "inputlog2.txt", "error_list1.txt", "1ubq.E"};
  const char *kept[] = {"inputlog3.txt", "error_list2.txt", "1ubq.pdb.E1", "notes.e", ".hidden.E", "x.E.txt"};
  for (const char *n : removed) Touch(user + "/" + n);
  for (const char *n : kept) Touch(user + "/" + n);
  ASSERT_EQ(mkdir((user + "/folder.E").c_str(), 0755), 0);
  QuitCleanup();
  EXPECT_EQ(LineCount(user + "/Default.prf"), 535);
  EXPECT_TRUE(Exists(user + "/recfiles.ini"));
  for (const char *n : removed) EXPECT_FALSE(Exists(user + "/" + n)) << n;
  for (const char *n : kept) EXPECT_TRUE(Exists(user + "/" + n)) << n;
  EXPECT_TRUE(Exists(user + "/folder.E"));
  EXPECT_EQ(workBuffer, nullptr);
  InitDefaults();  // the clean-up freed the settings blocks
}

TEST_F(StartAndQuit, EnergyReportsAreRemovedWithoutAShell) {
  // Names a shell would take apart are removed as they are and run nothing.
  const std::string odd[] = {"a b; touch pwned.E", "$(touch x).E", "-rf .E"};
  for (const std::string &n : odd) Touch(user + "/" + n);
  Touch(user + "/keep.txt");
  EXPECT_EQ(RemoveEnergyReports(user.c_str()), 3);
  for (const std::string &n : odd) EXPECT_FALSE(Exists(user + "/" + n)) << n;
  EXPECT_FALSE(Exists(user + "/pwned.E"));
  EXPECT_FALSE(Exists(user + "/x"));
  EXPECT_TRUE(Exists(user + "/keep.txt"));
  EXPECT_EQ(RemoveEnergyReports((user + "/none").c_str()), 0);
}

TEST_F(StartAndQuit, TheWorkBufferHasItsSize) {
  ASSERT_EQ(AllocWorkBuffer(), 0);
  ASSERT_NE(workBuffer, nullptr);
  workBuffer[kWorkBufferSize - 1] = 1;
  free(workBuffer);
  workBuffer = nullptr;
}

TEST_F(StartAndQuit, CloseAllAndQuitClosesLayersAndTheToolWindow) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_NE(toolbarSlot.window, nullptr) << "the load opens the tool window";
  CloseAllAndQuit();
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(toolbarSlot.window, nullptr);
  EXPECT_EQ(quitRequested, 1);
}

TEST_F(StartAndQuit, EnvironmentValuesTooLongAreRefused) {
  std::string longPath(2000, 'a');
  setenv("QORTA_USRSTUFF", user.c_str(), 1);
  setenv("QORTA_POV_PATH", longPath.c_str(), 1);
  setenv("QORTA_WWW", "firefox", 1);
  EXPECT_EQ(ReadEnvironment(), 0);
  EXPECT_STREQ(povPath, "");
  EXPECT_STREQ(browserCommand, "firefox");
  unsetenv("QORTA_POV_PATH");
  unsetenv("QORTA_WWW");
  unsetenv("QORTA_USRSTUFF");
  EXPECT_EQ(ReadEnvironment(), 1);
}

TEST(StartUpDeathTest, WithoutAUserFolderTheRunStopsWithStatusOne) {
  UseProgramDialogs();
  unsetenv("QORTA_USRSTUFF");
  char name[] = "celvane";
  char *argv[] = {name, nullptr};
  EXPECT_EXIT(StartUp(1, argv), ::testing::ExitedWithCode(1), "QORTA_USRSTUFF");
}


// The whole start-up on the headless host, up to the event loop.
class WholeStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetHeadlessDialogs();
    user = ScratchFolder("wholestartup");
    setenv("QORTA_USRSTUFF", user.c_str(), 1);
    setenv("QORTA_BASE", CELVANE_SOURCE_DIR, 1);
  }
  void TearDown() override {
    unsetenv("QORTA_USRSTUFF");
    unsetenv("QORTA_BASE");
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
    free(workBuffer);
    workBuffer = nullptr;
    quitRequested = 0;
  }
  void Start(std::vector<std::string> files) {
    std::string program = "celvane";
    std::vector<char *> argv = {program.data()};
    for (std::string &f : files) argv.push_back(f.data());
    StartUp(int(argv.size()), argv.data());
  }
  std::string user;
};

TEST_F(WholeStartUp, ReachesTheLoopWithTheToolWindowAndTheFiles) {
  Start({FixturePath("1ubq.pdb")});
  EXPECT_EQ(quitRequested, 0);
  EXPECT_NE(toolbarSlot.window, nullptr);
  EXPECT_EQ(lastLayerIndex, 0);
  EXPECT_NE(workBuffer, nullptr);
  EXPECT_EQ(LineCount(user + "/Default.prf"), 535);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
}

TEST_F(WholeStartUp, AMissingRotamerLibraryIsReportedAndEndsTheRunAfterTheOtherSteps) {
  setenv("QORTA_BASE", user.c_str(), 1);  // no _stuff_ there
  Start({FixturePath("1ubq.pdb")});
  ASSERT_EQ(MessagesBesidesLoadLogs().size(), 1u);
  EXPECT_EQ(MessagesBesidesLoadLogs()[0], "Cannot Open Rotolib.aa");
  EXPECT_EQ(quitRequested, 1);
  EXPECT_EQ(workBuffer, nullptr);
  EXPECT_NE(toolbarSlot.window, nullptr);
  EXPECT_EQ(lastLayerIndex, 0) << "the command-line files are still read";
}

TEST_F(WholeStartUp, AMissingMatrixKeepsTheBuiltInOne) {
  Start({});
  shownMessages.clear();
  snprintf(matrixFileName, sizeof matrixFileName, "%s", "missing.txt");
  MakeDataPath("usrstuff", nullptr, "Default.prf");
  WritePreferences(pathBuffer);
  DisposeWindowRef(&toolbarSlot);
  free(workBuffer);
  workBuffer = nullptr;
  Start({});
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages[0], "Can't open alignment matrix; will use default.");
  EXPECT_EQ(quitRequested, 0);
}

}  // namespace
