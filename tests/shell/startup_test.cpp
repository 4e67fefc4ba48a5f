// Start-up and quit on the headless host: the preference file made when it
// is missing, the command-line files, the clean-up of the run's files, and
// the fatal stop without a user folder.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Files.h"
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "Menus.h"
#include "Windows.h"
#include "display/windowslot.h"
#include "windows/windowslots.h"

namespace {

bool UserFileExists(const std::string &path) {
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
    runExitStatus = 0;
  }
  std::string user;
};

TEST_F(StartAndQuit, AMissingPreferenceFileIsWrittenFromTheDefaults) {
  const std::string prefs = user + "/Default.prf";
  ASSERT_FALSE(UserFileExists(prefs));
  InitApplication();
  ASSERT_TRUE(UserFileExists(prefs));
  EXPECT_EQ(LineCount(prefs), 535);
  // A file that is not ours is replaced the same way.
  std::ofstream(prefs) << "something else\n";
  InitApplication();
  EXPECT_EQ(LineCount(prefs), 535);
}

// The 3D window lies inside the screen, under the tool window, whatever the
// screen and whatever size a preference file of a larger screen gave it; a
// size that fits is kept.
TEST_F(StartAndQuit, TheViewWindowLiesInsideTheScreen) {
  struct Case {
    short width, height;
    short savedWidth, savedHeight;  // 0: the defaults of that screen
    uint8_t linked;                 // kept under the tool window
  } cases[] = {{1024, 768, 0, 0, 1},      {1280, 1024, 0, 0, 1},     {1600, 1200, 0, 0, 1},
               {1024, 768, 2300, 1500, 1}, {1024, 768, 2300, 1500, 0}, {1280, 1024, 800, 600, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " saved " << c.savedWidth);
    SetScreenDefaults(c.width, c.height);
    linkToolAndGraphicWindow = c.linked;
    if (c.savedWidth) {
      // The window keeps the size of the view, as the 3D window leaves them.
      graphicWindowSlot.rect = {0, 0, c.savedHeight, c.savedWidth};
      pictureWidth = glWindowWidth = viewWidth = c.savedWidth;
      pictureHeight = glWindowHeight = viewHeight = c.savedHeight;
      graphicWindowSlot.savedTop = 900;
      graphicWindowSlot.savedLeft = 1200;
    }
    MakeDataPath("usrstuff", nullptr, "Default.prf");
    ASSERT_EQ(WritePreferences(pathBuffer), 0);
    SetScreenDefaults(c.width, c.height);
    InitApplication();
    // Where and how large the screen shows it.
    const Rect &shown = graphicWindowShown;
    struct {
      short savedTop, savedLeft;
      Rect rect;
    } const g = {shown.top, shown.left, Rect{0, 0, short(shown.bottom - shown.top), short(shown.right - shown.left)}};
    EXPECT_GE(g.savedLeft, 0);
    EXPECT_GE(g.savedTop, toolbarSlot.savedTop + toolbarSlot.rect.bottom) << "under the tool window";
    if (linkToolAndGraphicWindow) EXPECT_EQ(g.savedTop, GraphicWindowTopUnderTools()) << "where it is shown";
    EXPECT_LE(g.savedLeft + g.rect.right, c.width);
    EXPECT_LE(g.savedTop + g.rect.bottom, c.height);
    // The window manager's frame too: its title bar below the menu bar, clear
    // of the tool window's frame while the two are linked.
    const Rect frame = GraphicFrameWidths();
    Rect toolFrame;
    GetWindowStructureWidths(toolbarSlot.window, &toolFrame);
    EXPECT_GE(g.savedLeft - frame.left, 0);
    EXPECT_GE(g.savedTop - frame.top, GetMBarHeight());
    EXPECT_LE(g.savedLeft + g.rect.right + frame.right, c.width);
    EXPECT_LE(g.savedTop + g.rect.bottom + frame.bottom, c.height);
    if (linkToolAndGraphicWindow)
      EXPECT_GE(g.savedTop - frame.top, toolbarSlot.savedTop + toolbarSlot.rect.bottom + toolFrame.bottom);
    EXPECT_EQ(viewWidth, g.rect.right);
    EXPECT_EQ(viewHeight, g.rect.bottom);
    if (c.savedWidth && c.savedWidth < c.width) {
      EXPECT_EQ(g.rect.right, c.savedWidth) << "a size that fits is kept";
      EXPECT_EQ(g.rect.bottom, c.savedHeight);
    } else if (c.savedWidth) {
      EXPECT_EQ(g.rect.right, c.width - g.savedLeft - GraphicFrameWidths().right) << "cut to the screen, frame and all";
      // The size of the larger screen stays the user's, for the next start.
      EXPECT_EQ(graphicWindowSlot.rect.right, c.savedWidth);
      EXPECT_EQ(graphicWindowSlot.rect.bottom, c.savedHeight);
    } else {
      EXPECT_EQ(g.rect.right, c.width - 225) << "the default width fits";
    }
    EXPECT_GE(g.rect.bottom, c.height / 2) << "the view still fills the screen below the tools";
  }
}

TEST_F(StartAndQuit, AnUnreadableFirstFileLoadsNothingAndEndsTheRun) {
  std::string missing = user + "/nothing.pdb", real = FixturePath("1ubq.pdb");
  char *args[] = {missing.data(), real.data()};
  testing::internal::CaptureStderr();
  LoadCommandLineFiles(2, args);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open " + missing + "\n");
  EXPECT_EQ(quitRequested, 1);
  EXPECT_EQ(runExitStatus, 1) << "a failed open must not end as a success";
  EXPECT_EQ(lastLayerIndex, -1);
}

// Of the files named on the command line the first five are loaded, in
// order; those beyond are named once the view is drawn, and five leave
// nothing to say.
TEST_F(StartAndQuit, SixFilesLoadTheFirstFive) {
  const char *const names[] = {"one", "two", "three", "four", "five", "six", "seven"};
  const struct {
    int count;
    std::vector<std::string> said;
  } cases[] = {
      {5, {}},
      {6, {"Only the first 5 files named on the command line are loaded; 1 more was not: six.pdb"}},
      {7, {"Only the first 5 files named on the command line are loaded; 2 more were not: six.pdb, seven.pdb"}},
  };
  const std::string pdb = ReadWholeFile(FixturePath("1ubq.pdb"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.count);
    CloseAllLayers();
    for (short w = 0; w < kTextWindowCount; w++) CloseTextWindow(w);  // the load logs
    ResetHeadlessDialogs();
    std::vector<std::string> files;
    for (int i = 0; i < c.count; i++) {
      files.push_back(user + "/" + names[i] + ".pdb");
      WriteWholeFile(files.back(), pdb);
    }
    std::vector<char *> args;
    for (std::string &f : files) args.push_back(f.data());
    LoadCommandLineFiles(c.count, args.data());
    EXPECT_EQ(quitRequested, 0);
    ASSERT_EQ(lastLayerIndex, 4);
    for (short l = 0; l <= lastLayerIndex; l++) EXPECT_STREQ(layerTable[l].name, names[l]);
    EXPECT_TRUE(MessagesBesidesLoadLogs().empty()) << "said before the view is drawn";
    HeadlessAnswerAlert(1);
    ShowWaitingMessages();  // as the event loop does once the view is drawn
    EXPECT_EQ(MessagesBesidesLoadLogs(), c.said);
  }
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
  EXPECT_TRUE(UserFileExists(user + "/recfiles.ini"));
  for (const char *n : removed) EXPECT_FALSE(UserFileExists(user + "/" + n)) << n;
  for (const char *n : kept) EXPECT_TRUE(UserFileExists(user + "/" + n)) << n;
  EXPECT_TRUE(UserFileExists(user + "/folder.E"));
  EXPECT_EQ(workBuffer, nullptr);
  InitDefaults();  // the clean-up freed the settings blocks
}

// File > Quit with a user folder that takes no more writes (a full disk; a
// folder replaced by a file, as an unmounted or read-only one fails for any
// user) says before the end that the preferences could not be saved, and
// where; the files there keep what they held.
TEST_F(StartAndQuit, QuitSaysWhenThePreferencesCannotBeSaved) {
  const std::string prefs = user + "/Default.prf", list = user + "/recfiles.ini";
  ASSERT_EQ(WritePreferences(prefs.c_str()), 0);
  std::ofstream(list) << "an older list\n";
  const std::string before = ReadWholeFile(prefs);
  for (FolderRefusal how : {FolderRefusal::kFullDisk, FolderRefusal::kNoFolder}) {
    SCOPED_TRACE(int(how));
    const std::string report = SaveIntoRefusingFolder(user, how, [] {
      DoMenuCommand(int32_t((uint32_t(kFileMenu) << 16) | 19));
      EndRun();
      return short(quitRequested);
    });
    EXPECT_EQ(report, "1\nCould not save the preferences (Default.prf) and the recent-files list (recfiles.ini) in " +
                          user +
                          ": this session's changes to them are lost (is the disk full or the folder read-only?)\n");
    EXPECT_EQ(ReadWholeFile(prefs), before);
    EXPECT_EQ(ReadWholeFile(list), "an older list\n");
  }
}

// Either file failing alone is said too, naming the one whose changes are
// lost: a locked preference file beside a writable list loses the
// preferences only, and the other way round.  The file that failed keeps
// what it held; the other one is written.  A file locked by its mode is
// said to be so, with its owner and the reason the system gives (none for
// root, whom the system lets write it but the program does not).
TEST_F(StartAndQuit, QuitNamesEachFileThatCouldNotBeSaved) {
  const std::string prefs = user + "/Default.prf", list = user + "/recfiles.ini";
  const struct passwd *self = getpwuid(geteuid());
  ASSERT_NE(self, nullptr);
  const std::string refused = std::string(" cannot be written (owner ") + self->pw_name + ", mode 0444)" +
                              (geteuid() == 0 ? "" : std::string(": ") + strerror(EACCES));
  struct Case {
    const char *name;
    bool prefsLocked, listLocked;
    const char *lost;
    std::string why;
  } cases[] = {
      {"preferences alone", true, false, "the preferences (Default.prf)", "Default.prf" + refused},
      {"recent files alone", false, true, "the recent-files list (recfiles.ini)", "recfiles.ini" + refused},
      {"both", true, true, "the preferences (Default.prf) and the recent-files list (recfiles.ini)",
       "Default.prf" + refused + "; recfiles.ini" + refused},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    chmod(prefs.c_str(), 0644);
    chmod(list.c_str(), 0644);
    std::ofstream(prefs) << "older preferences\n";
    std::ofstream(list) << "an older list\n";
    // A file made read-only by its owner, which the program will not replace.
    if (c.prefsLocked) chmod(prefs.c_str(), 0444);
    if (c.listLocked) chmod(list.c_str(), 0444);
    const std::string report = SaveWithFileSizeLimit(1L << 30, [] {
      DoMenuCommand(int32_t((uint32_t(kFileMenu) << 16) | 19));
      EndRun();
      return short(quitRequested);
    });
    EXPECT_EQ(report, std::string("1\nCould not save ") + c.lost + " in " + user +
                          ": this session's changes to them are lost: " + c.why + "\n");
    EXPECT_EQ(ReadWholeFile(prefs) == "older preferences\n", c.prefsLocked);
    EXPECT_EQ(ReadWholeFile(list) == "an older list\n", c.listLocked);
  }
  chmod(prefs.c_str(), 0644);
  chmod(list.c_str(), 0644);
}

// A recent-files list left by a run as root in an ordinary user's folder:
// that user's Quit says the list cannot be written, whose it is and its
// mode, and the reason the system gave, not a guess at a full disk or a
// read-only folder; the list keeps what it held.
TEST_F(StartAndQuit, QuitSaysWhoseListCouldNotBeSaved) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
  constexpr uid_t kNobody = 65534;
  const std::string prefs = user + "/Default.prf", list = user + "/recfiles.ini";
  std::ofstream(prefs) << "older preferences\n";
  std::ofstream(list) << "an older list\n";
  ASSERT_EQ(chmod(list.c_str(), 0644), 0);
  ASSERT_EQ(chown(user.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(prefs.c_str(), kNobody, kNobody), 0);
  const std::string report = SaveWithFileSizeLimit(1L << 30, [] {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return short(99);
    DoMenuCommand(int32_t((uint32_t(kFileMenu) << 16) | 19));
    EndRun();
    return short(quitRequested);
  });
  EXPECT_EQ(report, "1\nCould not save the recent-files list (recfiles.ini) in " + user +
                        ": this session's changes to them are lost: recfiles.ini cannot be written (owner root, mode "
                        "0644): " +
                        strerror(EACCES) + "\n");
  EXPECT_EQ(ReadWholeFile(list), "an older list\n");
  EXPECT_NE(ReadWholeFile(prefs), "older preferences\n") << "the preferences were not saved";
}

TEST_F(StartAndQuit, EnergyReportsAreRemovedWithoutAShell) {
  // Names a shell would take apart are removed as they are and run nothing.
  const std::string odd[] = {"a b; touch pwned.E", "$(touch x).E", "-rf .E"};
  for (const std::string &n : odd) Touch(user + "/" + n);
  Touch(user + "/keep.txt");
  EXPECT_EQ(RemoveEnergyReports(user.c_str()), 3);
  for (const std::string &n : odd) EXPECT_FALSE(UserFileExists(user + "/" + n)) << n;
  EXPECT_FALSE(UserFileExists(user + "/pwned.E"));
  EXPECT_FALSE(UserFileExists(user + "/x"));
  EXPECT_TRUE(UserFileExists(user + "/keep.txt"));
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
    runExitStatus = 0;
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

// The message names the path searched and the variable that chooses it.
// Files named beyond the fifth are not read, and the user is told which,
// once the view is up; so is a later path too long to open.
TEST_F(WholeStartUp, FilesNotLoadedFromTheCommandLineAreNamedOnce) {
  std::vector<std::string> files;
  for (const char *name : {"one", "two", "three", "four", "five", "six", "seven"}) {
    files.push_back(user + "/" + name + ".pdb");
    WriteWholeFile(files.back(), ReadWholeFile(FixturePath("1ubq.pdb")));
  }
  files[3] = user + "/" + std::string(1100, 'x') + "/four.pdb";
  Start(files);
  EXPECT_EQ(quitRequested, 0);
  EXPECT_EQ(lastLayerIndex, 3);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  for (int i = 0; i < 2; i++) HeadlessAnswerAlert(1);
  ShowWaitingMessages();  // as the event loop does once the view is drawn
  EXPECT_EQ(MessagesBesidesLoadLogs(),
            (std::vector<std::string>{"Path too long, file not loaded: four.pdb",
                                      "Only the first 5 files named on the command line are loaded; 2 more were "
                                      "not: six.pdb, seven.pdb"}));
}

// The loads of the command line run before any window is drawn: their own
// notes (a reader's note on the first file, the refusal of a sequence read
// as a structure) and the start-up's (a file that cannot be opened) all
// wait for the event loop, and come in the order they arose.
TEST_F(WholeStartUp, EveryMessageOfTheLoadsWaitsForTheWindowsInItsOrder) {
  std::string withoutConect;
  std::istringstream pdb(ReadWholeFile(FixturePath("1hpv.pdb")));
  for (std::string line; std::getline(pdb, line);)
    if (line.rfind("CONECT", 0) != 0) withoutConect += line + "\n";
  const std::vector<std::string> files = {user + "/1hpv.pdb", user + "/mut.fasta", user + "/missing.pdb"};
  WriteWholeFile(files[0], withoutConect);
  WriteWholeFile(files[1], ">mut\nMQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQ\n");
  Start(files);
  EXPECT_EQ(quitRequested, 0);
  EXPECT_EQ(lastLayerIndex, 0);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty()) << MessagesBesidesLoadLogs().front();
  for (int i = 0; i < 3; i++) HeadlessAnswerAlert(1);
  ShowWaitingMessages();  // as the event loop does once the windows are drawn
  const std::vector<std::string> shown = MessagesBesidesLoadLogs();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].rfind("1hpv : at least one HETATM group lacked proper CONNECT informations.", 0), 0u) << shown[0];
  EXPECT_EQ(shown[1].rfind("mut.fasta: File Ignored", 0), 0u) << shown[1];
  EXPECT_EQ(shown[2], "Cannot open file: " + files[2]);
}

TEST_F(WholeStartUp, AMissingRotamerLibraryIsReportedAndEndsTheRunAfterTheOtherSteps) {
  struct Case {
    bool baseSet;
    std::string message;
  } cases[] = {
      {true, "Cannot Open Rotolib.aa in the data folder _stuff_ of the folder QORTA_BASE names: " + user +
                 "/_stuff_/Rotolib.aa"},
      {false, "Cannot Open Rotolib.aa: QORTA_BASE, the folder that holds the data folder _stuff_, is not set "
              "(looked for /_stuff_/Rotolib.aa)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.baseSet);
    ResetHeadlessDialogs();
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
    if (c.baseSet)
      setenv("QORTA_BASE", user.c_str(), 1);  // no _stuff_ there
    else
      unsetenv("QORTA_BASE");
    Start({FixturePath("1ubq.pdb")});
    ASSERT_EQ(MessagesBesidesLoadLogs().size(), 1u);
    EXPECT_EQ(MessagesBesidesLoadLogs()[0], c.message);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(workBuffer, nullptr);
    EXPECT_NE(toolbarSlot.window, nullptr);
    EXPECT_EQ(lastLayerIndex, 0) << "the command-line files are still read";
    quitRequested = 0;
  }
}

// A library cut short (the side chains rebuilt from it would lack atoms) is
// refused at start-up with the counts of its head line and those read.
TEST_F(WholeStartUp, ARotamerLibraryCutShortIsReportedWithItsCounts) {
  mkdir((user + "/_stuff_").c_str(), 0755);
  const std::string shipped = ReadWholeFile(std::string(CELVANE_SOURCE_DIR) + "/_stuff_/Rotolib.aa");
  WriteWholeFile(user + "/_stuff_/Rotolib.aa", shipped.substr(0, shipped.find('\n', shipped.size() / 2) + 1));
  setenv("QORTA_BASE", user.c_str(), 1);
  Start({});
  ASSERT_EQ(MessagesBesidesLoadLogs().size(), 1u);
  EXPECT_EQ(MessagesBesidesLoadLogs()[0].substr(0, 73),
            "Rotolib.aa is damaged: its head line promises 1878 atoms and 366 rotamers");
  EXPECT_EQ(quitRequested, 1);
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

// A recent-files list whose last folder is one the chooser was in, with a
// file of that folder listed, as an earlier run that used the chooser leaves
// it.  The numbers of the folder are written to *folderLine.
void WriteListOfAChooserRun(const std::string &user, const std::string &chosen, std::string *folderLine) {
  short volume;
  long directory;
  ASSERT_EQ(UnixFolderToIDs(chosen.c_str(), &volume, &directory), noErr);
  *folderLine = std::to_string(directory) + " " + std::to_string(volume);
  std::string list = "UP" + chosen + "/chosen.pdb\n" + *folderLine + "\n";
  for (int i = 0; i < 4; i++) list += "--\n0 0\n";
  list += "dlast_dir\n" + *folderLine + "\n";
  std::ofstream(user + "/recfiles.ini") << list;
  std::ofstream(chosen + "/chosen.pdb") << "x\n";
}

std::string WholeText(const std::string &path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Start-up moves to the choosers' last folder before it reads the files named
// on the command line: a relative name still means the folder the program was
// started in, and a start that fails keeps the remembered folder.
TEST_F(WholeStartUp, ARelativePathIsReadFromTheFolderStartedInAfterAChooserRun) {
  const std::string chosen = ScratchFolder("wholestartup_chosen");
  const std::string models = ScratchFolder("wholestartup_models");
  std::ofstream(models + "/1ubq.pdb") << WholeText(FixturePath("1ubq.pdb"));
  std::string folderLine;
  WriteListOfAChooserRun(user, chosen, &folderLine);
  char start[kPathSize];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  ASSERT_EQ(chdir(models.c_str()), 0);
  Start({"1ubq.pdb"});
  char now[kPathSize];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_NE(std::string(now).find("wholestartup_chosen"), std::string::npos) << "start-up moved to " << now;
  EXPECT_EQ(quitRequested, 0);
  EXPECT_EQ(lastLayerIndex, 0) << "the file named relative to the start folder was not read";
  QuitCleanup();
  EXPECT_NE(WholeText(user + "/recfiles.ini").find("dlast_dir\n" + folderLine + "\n"), std::string::npos);

  // A start whose first file is missing ends, and the list keeps its folder.
  CloseAllLayers();
  DisposeWindowRef(&toolbarSlot);
  free(workBuffer);
  workBuffer = nullptr;
  ASSERT_EQ(chdir(models.c_str()), 0);
  testing::internal::CaptureStderr();
  Start({"missing.pdb"});
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(quitRequested, 1);
  QuitCleanup();
  EXPECT_NE(WholeText(user + "/recfiles.ini").find("dlast_dir\n" + folderLine + "\n"), std::string::npos)
      << WholeText(user + "/recfiles.ini");
  ASSERT_EQ(chdir(start), 0);
}

}  // namespace
