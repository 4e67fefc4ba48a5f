// The real program on the X display, started and ended as a user does:
// the menu bar and the tool window appear, File > Quit chosen with the mouse
// ends the run after writing the preference and recent-files lists, a
// missing user folder stops it with status 1, an unreadable first file ends
// it at once, and of six files on the command line five are loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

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
  sleep(2);  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  ASSERT_TRUE(AnswerLoadLogNote()) << "no note about the load's log";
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
  for (int i = 0; i < 5; i++) ASSERT_TRUE(AnswerLoadLogNote()) << "no note about the log of load " << i;
  ChooseFileQuit();
  ASSERT_EQ(WaitForExit(run, 60), 0);
  // Each load puts its file into the recent-files list.
  const std::string recent = WholeFile(user + "/recfiles.ini");
  for (int i = 0; i < 5; i++) EXPECT_NE(recent.find(files[size_t(i)]), std::string::npos) << i;
  EXPECT_EQ(recent.find(files[5]), std::string::npos);
}

}  // namespace
