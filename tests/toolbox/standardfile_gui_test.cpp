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
#include "support/userscript.h"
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

// Runs a shell script of xdotool commands beside the modal call; a window
// that never comes ends the test program saying so (its steps wait two
// minutes), a hang after five minutes, instead of at ctest's limit.
pid_t StartUser(const std::string &script) {
  alarm(300);
  pid_t pid = fork();
  if (pid == 0) {
    const std::string steps = "exec 3>&2; " + script;
    execl("/bin/sh", "sh", "-c", steps.c_str(), (char *)nullptr);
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

// The steps that wait for the chooser of that title (400 x 300) into the
// shell variable chooser.
std::string AwaitChooser(const char *title) {
  return AwaitWindow("chooser", {std::string(title) + " chooser", "window", title, 400, 300}) + "\n";
}

// Double click on row `row` of the chooser's list (rows of 16 pixels from 53).
std::string DoubleClickRow(int row) {
  return "xdotool mousemove --window $chooser 60 " + std::to_string(53 + 16 * row + 8) +
         " click --repeat 2 --delay 60 1\n";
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
  // The second double click once the list has changed (the folder entered).
  pid_t user = StartUser(AwaitChooser("Open") + NotePicture("chooser", "list") + "\n" + DoubleClickRow(0) +
                         AwaitNewPicture("chooser", "list", "the chooser's list") + "\n" + DoubleClickRow(0));
  const SFTypeList text = {FOUR_CHAR("TEXT"), 0, 0, 0};
  SFReply reply;
  SFGetFile(Point{-1, -1}, nullptr, nullptr, 1, text, nullptr, &reply);
  EndUser(user);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/1ubq.pdb");
}

TEST_F(ChoosersGui, SaveChooserTakesATypedName) {
  // The default name is selected: typing replaces it.
  pid_t user = StartUser(AwaitChooser("Save") + "xdotool mousemove --window $chooser 200 270 &&\n"
                         "xdotool type --delay 30 typed.pdb && xdotool key Return\n");
  SFReply reply;
  SFPutFile(Point{-1, -1}, PLstrIntern("Save PDB file as"), PLstrIntern("out.pdb"), nullptr, &reply);
  EndUser(user);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/typed.pdb");
}

TEST_F(ChoosersGui, ColourPickerReturnsTheTypedColour) {
  // Placed at (v 100, h 120); the red field is selected first, Tab moves on.
  pid_t user = StartUser(AwaitWindow("picker", {"colour picker", "window", "Color", 360, 206}) + "\n" +
                         "xdotool mousemove --window $picker 180 60 &&\n"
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
