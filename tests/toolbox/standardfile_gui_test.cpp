// The file choosers and the colour picker on a real display (Xvfb), used with
// the mouse and keyboard through xdotool: a helper process acts as the user
// while the chooser runs its modal loop.
#include "x11testutil.h"  // first: gtest before Xlib

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ColorPicker.h"
#include "Events.h"
#include "Files.h"
#include "PortingKit.h"
#include "PortingKitX.h"
#include "Quickdraw.h"
#include "QuickdrawResources.h"
#include "StandardFile.h"
#include "Windows.h"
#include "support/fixtures.h"
#include "toolbox/host/host.h"

namespace {

bool StartToolbox() {
  static int started = 0;
  if (!started) {
    static int argc = 1;
    static char name[] = "standardfile_gui_test";
    static char *argv[] = {name, nullptr};
    static const LatitudeResourceFile files[] = {
        {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
        {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
    };
    static const char *const fallback[] = {"*foreground: black", nullptr};
    static const LatitudeStartupRecord record = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", fallback, files, 2};
    started = StartLatitude(&argc, argv, &record) == 0 ? 1 : -1;
    if (started == 1) {
      InitGraf(&qd.thePort);
      InitFonts();
      FlushEvents(everyEvent, 0);
      InitWindows();
      InitCursor();
    }
  }
  return started == 1 && strcmp(tbhost::CurrentHost()->name, "x11") == 0;
}

// Runs a shell script of xdotool commands beside the modal call; a hang ends
// the test program after a minute instead of at ctest's limit.
pid_t StartUser(const std::string &script) {
  alarm(60);
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", script.c_str(), (char *)nullptr);
    _exit(127);
  }
  return pid;
}

void EndUser(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  alarm(0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
}

// A point of a 400 x 300 chooser placed by default, in screen coordinates.
std::string ChooserPoint(int h, int v) {
  const Rect &screen = qd.screenBits.bounds;
  int left = (screen.right - screen.left - 400) / 2;
  int top = std::max((screen.bottom - screen.top - 300) / 3, screen.top + 20);
  return std::to_string(left + h) + " " + std::to_string(top + v);
}

// Double click on row `row` of the chooser's list (rows of 16 pixels from 53).
std::string DoubleClickRow(int row) {
  return "xdotool mousemove " + ChooserPoint(60, 53 + 16 * row + 8) + " click --repeat 2 --delay 60 1\n";
}

std::string ReplyPath(const SFReply &reply) {
  FSSpec spec;
  FSMakeFSSpec(reply.vRefNum, 0, reply.fName, &spec);
  char path[2048];
  return FSSpecToUnixPath(&spec, path, sizeof path) == noErr ? std::string(path) : std::string("?");
}

void Touch(const std::string &path) {
  FILE *f = fopen(path.c_str(), "w");
  if (f) fclose(f);
}

class ChoosersGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StartToolbox()) GTEST_SKIP() << "no X display";
    dir = ScratchFolder("choosers-gui");
    setenv("LATITUDE_FOLDER_IDS", (dir + "/.folder-ids").c_str(), 1);
    mkdir((dir + "/sub").c_str(), 0755);
    Touch(dir + "/top.pdb");
    Touch(dir + "/sub/1ubq.pdb");
    Touch(dir + "/sub/2ptc.pdb");
    short vol;
    long id;
    ASSERT_EQ(UnixFolderToIDs(dir.c_str(), &vol, &id), noErr);
    LMSetSFSaveDisk(short(-vol));
    LMSetCurDirStore(id);
  }
  std::string dir;
};

}  // namespace

// The list shows "sub/" then "top.pdb": a double click enters the folder,
// whose first entry a second double click picks.
TEST_F(ChoosersGui, OpenChooserIntoASubFolderByDoubleClicks) {
  pid_t user = StartUser("xdotool search --sync --onlyvisible --name '^Open$' >/dev/null && sleep 0.5 &&\n" +
                         DoubleClickRow(0) + "sleep 0.7\n" + DoubleClickRow(0));
  const SFTypeList text = {FOUR_CHAR("TEXT"), 0, 0, 0};
  SFReply reply;
  SFGetFile(Point{-1, -1}, nullptr, nullptr, 1, text, nullptr, &reply);
  EndUser(user);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/1ubq.pdb");
}

TEST_F(ChoosersGui, SaveChooserTakesATypedName) {
  // The default name is selected: typing replaces it.
  pid_t user = StartUser("xdotool search --sync --onlyvisible --name '^Save$' >/dev/null && sleep 0.5 &&\n"
                         "xdotool mousemove " + ChooserPoint(200, 270) + " && sleep 0.2 &&\n"
                         "xdotool type --delay 30 typed.pdb && xdotool key Return\n");
  SFReply reply;
  SFPutFile(Point{-1, -1}, PLstrIntern("Save PDB file as"), PLstrIntern("out.pdb"), nullptr, &reply);
  EndUser(user);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/typed.pdb");
}

TEST_F(ChoosersGui, ColourPickerReturnsTheTypedColour) {
  // Placed at (v 100, h 120); the red field is selected first, Tab moves on.
  pid_t user = StartUser("xdotool search --sync --onlyvisible --name '^Color$' >/dev/null && sleep 0.5 &&\n"
                         "xdotool mousemove 300 160 && sleep 0.2 &&\n"
                         "xdotool type --delay 30 65535 && xdotool key Tab && xdotool type --delay 30 0 &&\n"
                         "xdotool key Tab && xdotool type --delay 30 32768 && xdotool key Return\n");
  RGBColor in = {0x1000, 0x2000, 0x3000}, out = {0, 0, 0};
  Boolean ok = GetColor(Point{100, 120}, PLstrIntern("Background colour"), &in, &out);
  EndUser(user);
  ASSERT_TRUE(ok);
  EXPECT_EQ(out.red, 65535);
  EXPECT_EQ(out.green, 0);
  EXPECT_EQ(out.blue, 32768);
}
