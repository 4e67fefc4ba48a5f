// The real program on the X display, started and ended as a user does:
// the menu bar and the tool window appear, File > Quit chosen with the mouse
// ends the run after writing the preference and recent-files lists, a
// missing user folder stops it with status 1, an unreadable first file ends
// it at once, and of six files on the command line five are loaded and
// the sixth is said not to be.  A display that cannot be opened, or lacks
// GLX, ends the start at once with one line saying so; one whose server
// never answers, after a bounded wait.  A display far away, each answer
// late and the set-up later still, starts the program all the same, with
// few questions that wait for their answers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
#include "support/xproxy.h"

namespace {

// True when a window spans the top of the screen at (0, 0): the menu bar.
bool MenuBarShown() {
  std::istringstream size(Shell("xdotool getdisplaygeometry"));
  int width = 0, height = 0;
  size >> width >> height;
  std::istringstream tree(Shell("xwininfo -root -children"));
  const std::string bar = " " + std::to_string(width) + "x";
  for (std::string line; std::getline(tree, line);)
    if (width > 0 && line.find(bar) != std::string::npos && line.find("+0+0") != std::string::npos) return true;
  return false;
}

// File > Quit chosen with the mouse.
void ChooseFileQuit() { ChooseMenuItem(kFileMenu, 19); }

int LineCount(const std::string &path) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) n++;
  return n;
}

std::string WholeFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CelvaneOnX, StartsWithMenuBarAndToolWindowAndQuitsFromTheFileMenu) {
  const std::string user = ScratchFolder("gui_quit");
  const std::string pdb = FixturePath("1ubq.pdb");
  ProgramRun run = StartCelvane(user, {pdb});
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  EXPECT_TRUE(MenuBarShown());
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the load's log";
  ChooseFileQuit();
  ASSERT_EQ(WaitForExit(run, 30), 0);
  EXPECT_EQ(LineCount(user + "/Default.prf"), 535);
  EXPECT_NE(WholeFile(user + "/recfiles.ini").find(pdb), std::string::npos);
}

TEST(CelvaneOnX, WithoutAUserFolderTheFatalAlertEndsTheRunWithStatusOne) {
  ProgramRun run = StartCelvane("", {});
  // Without a window manager keys go to the window under the pointer: the alert.
  std::string out = Shell("timeout 20 xdotool search --sync --onlyvisible --classname window | head -1");
  ASSERT_FALSE(out.empty()) << "no alert appeared";
  KeysIn(out.substr(0, out.find('\n')), 60, 60, "key Return");
  EXPECT_EQ(WaitForExit(run, 20), 1);
}

TEST(CelvaneOnX, AnUnreadableFirstFileEndsTheRunAfterTheCleanup) {
  const std::string user = ScratchFolder("gui_unreadable");
  const std::string errors = user + "/stderr.txt";
  ProgramRun run = StartCelvane(user, {user + "/missing.pdb", FixturePath("1ubq.pdb")}, "", errors);
  // A failed open says so and does not end as a success.
  ASSERT_EQ(WaitForExit(run, 30), 1);
  EXPECT_NE(WholeFile(errors).find("Cannot open " + user + "/missing.pdb\n"), std::string::npos) << WholeFile(errors);
  EXPECT_EQ(LineCount(user + "/Default.prf"), 535);
  EXPECT_EQ(WholeFile(user + "/recfiles.ini").find("1ubq"), std::string::npos) << "nothing was loaded";
}

TEST(CelvaneOnX, OfSixFilesTheFirstFiveAreLoaded) {
  const std::string user = ScratchFolder("gui_six");
  const std::string pdb = WholeFile(FixturePath("1ubq.pdb"));
  std::vector<std::string> files;
  for (int i = 1; i <= 6; i++) {
    files.push_back(user + "/model" + std::to_string(i) + ".pdb");
    std::ofstream(files.back()) << pdb;
  }
  ProgramRun run = StartCelvane(user, files);
  ASSERT_NE(FindWindowNamed("Celvane"), "");
  WaitForProgramIdle();  // the five files load before the event loop takes the mouse
  DismissSplash();
  // The sixth is not dropped without a word: an alert says so once the
  // view is drawn.
  ASSERT_TRUE(WaitUntil([] { return AnswerAlert(); }, 60.0)) << "nothing said of the file not loaded";
  for (int i = 0; i < 5; i++) ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the log of load " << i;
  ChooseFileQuit();
  ASSERT_EQ(WaitForExit(run, 60), 0);
  // Each load puts its file into the recent-files list.
  const std::string recent = WholeFile(user + "/recfiles.ini");
  for (int i = 0; i < 5; i++) EXPECT_NE(recent.find(files[size_t(i)]), std::string::npos) << i;
  EXPECT_EQ(recent.find(files[5]), std::string::npos);
}

// A test that stops at a failed assertion leaves no program behind: the run
// is killed when it goes out of scope.
TEST(CelvaneOnX, AProgramStillRunningWhenItsTestEndsIsKilled) {
  pid_t pid = -1;
  {
    ProgramRun run = StartCelvane(ScratchFolder("gui_left_running"), {});
    ASSERT_NE(FindWindowNamed("Celvane"), "");
    pid = run.pid;
  }
  EXPECT_NE(kill(pid, 0), 0) << "the program outlived its run";
}

// The first row of the open chooser's file list (window coordinates).
constexpr int kFirstRowH = 60, kFirstRowV = 61;

// A user who opened a file with the chooser in one run starts the program
// again from another folder with a relative name: the structure loads, and
// again on the start after that.  A missing file then says so and ends the
// run with status 1.
TEST(CelvaneOnX, ARelativePathLoadsAfterARunThatUsedTheChooser) {
  const std::string user = ScratchFolder("gui_relative_user");
  const std::string chosen = ScratchFolder("gui_relative_chosen");
  const std::string models = ScratchFolder("gui_relative_models");
  const std::string pdb = WholeFile(FixturePath("1ubq.pdb"));
  std::ofstream(chosen + "/picked.pdb") << pdb;
  std::ofstream(models + "/1ubq.pdb") << pdb;

  // The earlier run: File > Open... and a double click on the file.
  {
    ProgramRun run = StartCelvane(user, {}, chosen);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
    WaitForProgramIdle();
    DismissSplash();
    ChooseMenuItem(kFileMenu, 1);
    const std::string chooser = FindWindowNamed("Open");
    ASSERT_NE(chooser, "") << "no chooser";
    ASSERT_TRUE(DoubleClickUntilGone(chooser, kFirstRowH, kFirstRowV)) << "the chooser stayed";
    ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the load's log";
    ASSERT_NE(GraphicWindow(), "") << "the chosen file was not loaded";
    ChooseFileQuit();
    ASSERT_EQ(WaitForExit(run, 30), 0);
    ASSERT_NE(WholeFile(user + "/recfiles.ini").find(chosen + "/picked.pdb"), std::string::npos);
  }
  for (int start = 1; start <= 2; start++) {
    SCOPED_TRACE(start);
    ProgramRun run = StartCelvane(user, {"1ubq.pdb"}, models);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
    WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
    DismissSplash();
    ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the load's log";
    ASSERT_NE(GraphicWindow(), "") << "the structure was not loaded";
    ChooseFileQuit();
    ASSERT_EQ(WaitForExit(run, 30), 0);
    EXPECT_NE(WholeFile(user + "/recfiles.ini").find(models + "/1ubq.pdb"), std::string::npos);
  }
  const std::string errors = user + "/stderr.txt";
  ProgramRun run = StartCelvane(user, {"missing.pdb"}, models, errors);
  EXPECT_EQ(WaitForExit(run, 30), 1);
  EXPECT_NE(WholeFile(errors).find("Cannot open " + models + "/missing.pdb"), std::string::npos) << WholeFile(errors);
}

}  // namespace

namespace {

// A base folder whose "_stuff_" is the source tree's, except for a rotamer
// library of another version.
std::string BaseWithWrongRotamerVersion(const std::string &tag) {
  const std::string base = ScratchFolder(tag), stuff = base + "/_stuff_";
  const std::string source = std::string(CELVANE_SOURCE_DIR) + "/_stuff_";
  Shell("mkdir -p '" + stuff + "' && for f in '" + source + "'/*; do ln -s \"$f\" '" + stuff + "/'; done && rm '" +
        stuff + "/Rotolib.aa'");
  std::string library = WholeFile(source + "/Rotolib.aa");
  const size_t at = library.find("Rotolib qorta 350");
  if (at != std::string::npos) library.replace(at, 17, "Rotolib qorta 999");
  std::ofstream(stuff + "/Rotolib.aa") << library;
  return base;
}

}  // namespace

// A data folder without the rotamer library: the folder QORTA_BASE names is
// empty.
static std::string BaseWithoutDataFolder(const std::string &tag) { return ScratchFolder(tag); }

struct DataFolderCase {
  const char *name;
  std::string (*makeBase)(const std::string &tag);
};

class DataFolderFailure : public testing::TestWithParam<DataFolderCase> {};

// "Wrong Rotolib.aa version." or "Cannot Open Rotolib.aa ..." with a file on
// the command line: the note is the only question; once it is answered the
// run ends, with the file's layer still loaded, without asking about closing
// the 3D window, and with the status of a failed start.
TEST_P(DataFolderFailure, EndsTheRunAfterItsNoteAloneAsAFailedStart) {
  const std::string user = ScratchFolder(std::string("gui_rotolib_user_") + GetParam().name);
  ProgramRun run = StartCelvaneFromBase(GetParam().makeBase(std::string("gui_rotolib_base_") + GetParam().name),
                                        user, {FixturePath("1ubq.pdb")});
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  std::string alert;
  WaitUntil([&] {
    alert = Shell("xdotool search --onlyvisible --classname '^window$' | grep -vx " + tools + " | head -1");
    while (!alert.empty() && alert.back() == '\n') alert.pop_back();
    return !alert.empty();
  }, 120.0);
  ASSERT_NE(alert, "") << "no note about the library";
  KeysIn(alert, 60, 60, "key Return");
  EXPECT_EQ(WaitForExit(run, 60), 1) << "the run did not end after the note, or ended as a success";
}

INSTANTIATE_TEST_SUITE_P(Libraries, DataFolderFailure,
                         testing::Values(DataFolderCase{"wrongVersion", BaseWithWrongRotamerVersion},
                                         DataFolderCase{"missing", BaseWithoutDataFolder}),
                         [](const testing::TestParamInfo<DataFolderCase> &i) { return std::string(i.param.name); });

// Without a usable display the program has nothing to show and nobody to
// wait for: it says in one line which display it could not open and what
// is missing, and ends with status 1 before it writes anything into the
// user folder.  A user who starts it with a display name of no server, with
// DISPLAY unset (a remote login without forwarding) or set but empty, on a
// server without GLX or on one of 256 colours, on a display whose socket
// (local or TCP) takes the connection and never answers (a stopped server),
// through the starting script or the built program itself.
namespace {

constexpr char kOwnServer[] = "CELVANE_START_UNUSABLE_DISPLAY";
constexpr char kNoServerDisplay[] = ":4093";  // far above the numbers test servers take

enum class DisplayGiven { kNoServer, kUnset, kEmpty, kOwnServer, kMuteLocal, kMuteTcp };
enum class Launcher { kProgram, kScript };

// A listener on an X display's socket (the local one, /tmp/.X11-unix/X<n>,
// or TCP port 6000 + n on 127.0.0.1) that takes every connection and never
// answers, as a stopped server does; on a display number no other server or
// test uses.  display is "" when none could be had.
class MuteServer {
 public:
  explicit MuteServer(bool tcp) {
    if (tcp) listener_ = ListenOnFreeTcpDisplay(&display);
    for (int n = 5000 + getpid() % 4000, tries = 0; !tcp && tries < 200 && display.empty(); n++, tries++) {
      mkdir("/tmp/.X11-unix", 01777);
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un at = {};
      at.sun_family = AF_UNIX;
      snprintf(at.sun_path, sizeof at.sun_path, "%s", path.c_str());
      // A name someone else holds (a live server's socket) is never taken over.
      if (access(path.c_str(), F_OK) != 0 && bind(listener_, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0) {
        path_ = path;
        if (listen(listener_, 8) == 0) display = ":" + std::to_string(n);
      }
      if (display.empty()) close(listener_);
    }
    if (display.empty()) return;
    // Takes each connection and keeps it open, saying nothing.
    taker_ = std::thread([this] {
      for (int fd; (fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) taken_.push_back(fd);
    });
  }
  ~MuteServer() {
    if (display.empty()) return;
    shutdown(listener_, SHUT_RDWR);
    taker_.join();
    close(listener_);
    for (int fd : taken_) close(fd);
    if (!path_.empty()) unlink(path_.c_str());
  }
  std::string display;

 private:
  int listener_ = -1;
  std::string path_;
  std::thread taker_;
  std::vector<int> taken_;
};

struct UnusableDisplayCase {
  const char *name;
  DisplayGiven display;
  Launcher launcher;
  const char *server;  // the arguments of the test's own server (kOwnServer)
  const char *said;  // the line on standard error, %s standing for the display's name
};
void PrintTo(const UnusableDisplayCase &c, std::ostream *out) { *out << c.name; }

// Starts the program (or tools/celvane, which starts the program this
// build made) on user's folder and 1ubq, DISPLAY the display named (unset
// when null), its standard error into errorFile.
ProgramRun StartOnDisplay(const UnusableDisplayCase &c, const char *display, const std::string &user,
                          const std::string &errorFile) {
  ProgramRun run;
  run.pid = fork();
  if (run.pid == 0) {
    if (display) setenv("DISPLAY", display, 1);
    else unsetenv("DISPLAY");
    setenv("QORTA_USRSTUFF", user.c_str(), 1);
    setenv("QORTA_BASE", CELVANE_SOURCE_DIR, 1);
    unsetenv("CELVANE_HEADLESS");
    if (!freopen(errorFile.c_str(), "w", stderr)) _exit(125);
    std::string binary = std::string(CELVANE_BINARY_DIR) + "/celvane";
    std::string script = std::string(CELVANE_SOURCE_DIR) + "/tools/celvane";
    setenv("CELVANE_BINARY", binary.c_str(), 1);
    std::string program = c.launcher == Launcher::kScript ? script : binary;
    std::string pdb = FixturePath("1ubq.pdb");
    char *argv[] = {program.data(), pdb.data(), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  return run;
}

std::string FolderListing(const std::string &folder) { return Shell("ls -A '" + folder + "'"); }

class UnusableDisplay : public testing::TestWithParam<UnusableDisplayCase> {};

TEST_P(UnusableDisplay, IsSaidInOneLineAndTheRunEndsWithStatusOne) {
  const UnusableDisplayCase &c = GetParam();
  if (c.display == DisplayGiven::kOwnServer && !InOwnDisplayProcess(kOwnServer, c.server)) return;
  const std::string user = ScratchFolder(std::string("gui_no_display_") + c.name);
  Shell("cp -R '" CELVANE_SOURCE_DIR "/usrstuff/.' '" + user + "/'");
  const std::string before = FolderListing(user);
  const std::string errors = ScratchFolder(std::string("gui_no_display_errors_") + c.name) + "/stderr.txt";
  const bool mute = c.display == DisplayGiven::kMuteLocal || c.display == DisplayGiven::kMuteTcp;
  const MuteServer server(c.display == DisplayGiven::kMuteTcp);
  if (mute) ASSERT_NE(server.display, "") << "no display number free for the mute server";
  const char *display = c.display == DisplayGiven::kNoServer ? kNoServerDisplay
                        : c.display == DisplayGiven::kUnset  ? nullptr
                        : c.display == DisplayGiven::kEmpty  ? ""
                        : mute                               ? server.display.c_str()
                                                             : getenv("DISPLAY");
  ProgramRun run = StartOnDisplay(c, display, user, errors);
  // A mute server is waited for a while, as a slow forwarded display may need.
  ASSERT_EQ(WaitForExit(run, 60), 1) << "the run did not end with status 1 (-1: still running at the limit)";
  std::string said = c.said;
  const size_t at = said.find("%s");
  if (at != std::string::npos) said.replace(at, 2, display ? display : "");
  EXPECT_EQ(WholeFile(errors), said + "\n");
  EXPECT_EQ(FolderListing(user), before) << "the failed start wrote into the user folder";
}

const UnusableDisplayCase kUnusableDisplays[] = {
    {"noServerProgram", DisplayGiven::kNoServer, Launcher::kProgram, nullptr,
     "Cannot open display \"%s\": no X server answers there"},
    {"noServerScript", DisplayGiven::kNoServer, Launcher::kScript, nullptr,
     "Cannot open display \"%s\": no X server answers there"},
    {"unsetProgram", DisplayGiven::kUnset, Launcher::kProgram, nullptr, "Cannot open display: DISPLAY is not set"},
    {"unsetScript", DisplayGiven::kUnset, Launcher::kScript, nullptr, "Cannot open display: DISPLAY is not set"},
    {"emptyProgram", DisplayGiven::kEmpty, Launcher::kProgram, nullptr, "Cannot open display: DISPLAY is empty"},
    {"muteLocalServerProgram", DisplayGiven::kMuteLocal, Launcher::kProgram, nullptr,
     "Cannot open display \"%s\": the X server does not answer"},
    {"muteTcpServerProgram", DisplayGiven::kMuteTcp, Launcher::kProgram, nullptr,
     "Cannot open display \"%s\": the X server does not answer"},
    {"withoutGlxProgram", DisplayGiven::kOwnServer, Launcher::kProgram, "-screen 0 1280x1024x24 -extension GLX",
     "Cannot open display \"%s\": it has no GLX extension"},
    {"withoutGlxScript", DisplayGiven::kOwnServer, Launcher::kScript, "-screen 0 1280x1024x24 -extension GLX",
     "Cannot open display \"%s\": it has no GLX extension"},
    {"eightBitProgram", DisplayGiven::kOwnServer, Launcher::kProgram, "-screen 0 1280x1024x8 +extension GLX",
     "Cannot open display \"%s\": it has no TrueColor visual"},
};

INSTANTIATE_TEST_SUITE_P(StartOnX, UnusableDisplay, testing::ValuesIn(kUnusableDisplays),
                         [](const testing::TestParamInfo<UnusableDisplayCase> &i) { return std::string(i.param.name); });

}  // namespace

// A display far away (forwarded over a long link): the server's every answer
// comes 50 ms late, and the connection's set-up, as a slow link may take it,
// 15 s late, which the bound for a server that never answers must not
// refuse.  The program shows its splash after few questions it waits for
// the answer to, and File > Close of the load's log window (a menu item
// chosen with the mouse, which tracks the pointer and brings another window
// forward) waits for few more: no request per event, per window or per
// glyph.  Counted by a proxy in front of the test's server, not timed.
namespace {

constexpr int kReplyDelayMs = 50;
// The goals: the splash within 10 s of the start and a menu item acting
// within 1 s, at 50 ms a wait.
constexpr long kStartWaits = 150, kActionWaits = 20;
constexpr short kCloseItem = 11;

struct FarDisplayCase {
  const char *name;
  int setUpDelayMs;
};
void PrintTo(const FarDisplayCase &c, std::ostream *out) { *out << c.name; }

class FarDisplay : public testing::TestWithParam<FarDisplayCase> {};

TEST_P(FarDisplay, StartsAndActsAfterFewWaits) {
  XProxy proxy(kReplyDelayMs, GetParam().setUpDelayMs);
  ASSERT_NE(proxy.display, "") << "no display number free for the proxy";
  const std::string user = ScratchFolder(std::string("gui_far_") + GetParam().name);
  ProgramRun run = StartCelvaneOn(proxy.display, user, {FixturePath("1ubq.pdb")});
  // A start refused ends the run: no splash comes then.
  auto ended = [&] {
    siginfo_t info = {};
    return waitid(P_PID, id_t(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run.pid;
  };
  ASSERT_TRUE(WaitUntil([&] { return SplashShown() || ended(); }, 300.0) && !ended()) << "no splash: the start ended";
  const long start = proxy.Waits();
  // Off the program's windows the pointer is asked for: it rests on the
  // menu bar for the count.
  ASSERT_TRUE(DismissSplash()) << "the splash stayed";
  RestOnMenuBar();
  ASSERT_TRUE(WaitUntil([] { return !LoadLogWindows().empty(); }, 120.0)) << "no load log";
  AwaitRest(proxy);
  const long before = proxy.Waits();
  const size_t logs = LoadLogWindows().size();
  ChooseMenuItem(kFileMenu, kCloseItem);
  RestOnMenuBar();
  EXPECT_TRUE(WaitUntil([&] { return LoadLogWindows().size() < logs; }, 120.0)) << "File > Close left the log";
  AwaitRest(proxy);
  const long action = proxy.Waits() - before;
  printf("far display (%d ms an answer, the set-up %d ms later): %ld waits to the splash, %ld for File > Close\n",
         kReplyDelayMs, GetParam().setUpDelayMs, start, action);
  EXPECT_LE(start, kStartWaits) << "waits to the splash";
  EXPECT_LE(action, kActionWaits) << "waits of File > Close";
  ChooseFileQuit();
  EXPECT_EQ(WaitForExit(run, 120), 0);
}

INSTANTIATE_TEST_SUITE_P(StartOnX, FarDisplay,
                         testing::Values(FarDisplayCase{"farDisplay", 0}, FarDisplayCase{"slowSetUp", 15000}),
                         [](const testing::TestParamInfo<FarDisplayCase> &i) { return std::string(i.param.name); });

}  // namespace
