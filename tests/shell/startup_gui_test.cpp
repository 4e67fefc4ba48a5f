// The real program on the X display, started and ended as a user does:
// the menu bar and the tool window appear, File > Quit chosen with the mouse
// ends the run after writing the preference and recent-files lists, a
// missing user folder stops it with status 1, an unreadable first file ends
// it at once, and of six files on the command line five are loaded.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Menus.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "toolbox/menus/menus_internal.h"

namespace {

struct ProgramRun {
  pid_t pid = -1;
};

// Starts build/celvane with the given user folder (none when empty) and args.
ProgramRun StartCelvane(const std::string &userFolder, const std::vector<std::string> &args) {
  ProgramRun run;
  run.pid = fork();
  if (run.pid == 0) {
    if (userFolder.empty()) unsetenv("QORTA_USRSTUFF");
    else setenv("QORTA_USRSTUFF", userFolder.c_str(), 1);
    setenv("QORTA_BASE", CELVANE_SOURCE_DIR, 1);
    std::string program = std::string(CELVANE_BINARY_DIR) + "/celvane";
    std::vector<char *> argv = {program.data()};
    std::vector<std::string> copies = args;
    for (std::string &a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return run;
}

// The exit status, or -1 when the run did not end within the time.
int WaitForExit(ProgramRun &run, int seconds) {
  for (int i = 0; i < seconds * 10; i++) {
    int status = 0;
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(100000);
  }
  kill(run.pid, SIGKILL);
  waitpid(run.pid, nullptr, 0);
  return -1;
}

std::string Shell(const std::string &command) {
  std::string out;
  RunCommand(command, &out);
  return out;
}

// The X id of the visible window titled exactly name, or "" after 20 s.
std::string FindWindowNamed(const std::string &name) {
  std::string out = Shell("timeout 20 xdotool search --sync --onlyvisible --name '^" + name + "$' | head -1");
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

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

// Chooses File > Quit as a user does: press on the title, drag to the item,
// release.  The places come from the Menu Manager's own layout.
void ChooseFileQuit() {
  UseProgramDialogs();
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
  Rect title;
  ASSERT_TRUE(tbmenu::MenuTitleRect(kFileMenu, &title));
  Rect menu = tbmenu::PullDownRect(ProgramMenu(kFileMenu), title);
  const int titleH = (title.left + title.right) / 2, titleV = (title.top + title.bottom) / 2;
  const int itemH = menu.left + 30, itemV = menu.top + 18 * tbmenu::kItemHeight + tbmenu::kItemHeight / 2;
  std::string steps = "xdotool mousemove " + std::to_string(titleH) + " " + std::to_string(titleV) +
                      " sleep 0.3 mousedown 1 sleep 0.5 mousemove " + std::to_string(itemH) + " " +
                      std::to_string(titleV + 20) + " sleep 0.3 mousemove " + std::to_string(itemH) + " " +
                      std::to_string(itemV) + " sleep 0.5 mouseup 1";
  Shell(steps);
}

// The start-up shows the splash (the 'oapp' event with showSplash on) and
// waits for a click on it before anything else takes the mouse.
void DismissSplash() {
  std::istringstream ids(Shell("timeout 20 xdotool search --sync --onlyvisible --name "
                               "'^Celvane accellerated with OpenGL$'"));
  for (std::string id; std::getline(ids, id);) {
    std::string geometry = Shell("xdotool getwindowgeometry " + id);
    if (geometry.find("516x278") == std::string::npos) continue;
    Shell("xdotool windowraise " + id + " sleep 0.3 mousemove --window " + id + " 100 100 sleep 0.3 click 1");
    sleep(1);
    return;
  }
}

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
  sleep(2);  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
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
  Shell("xdotool search --onlyvisible --classname window mousemove --window %1 60 60 sleep 0.5 key Return");
  EXPECT_EQ(WaitForExit(run, 20), 1);
}

TEST(CelvaneOnX, AnUnreadableFirstFileEndsTheRunAfterTheCleanup) {
  const std::string user = ScratchFolder("gui_unreadable");
  ProgramRun run = StartCelvane(user, {user + "/missing.pdb", FixturePath("1ubq.pdb")});
  ASSERT_EQ(WaitForExit(run, 30), 0);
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
  sleep(5);  // the five files load before the event loop takes the mouse
  DismissSplash();
  ChooseFileQuit();
  ASSERT_EQ(WaitForExit(run, 60), 0);
  // Each load puts its file into the recent-files list.
  const std::string recent = WholeFile(user + "/recfiles.ini");
  for (int i = 0; i < 5; i++) EXPECT_NE(recent.find(files[size_t(i)]), std::string::npos) << i;
  EXPECT_EQ(recent.find(files[5]), std::string::npos);
}

}  // namespace
