// The Prefs and Display menus of the real program on the X display, driven
// as a user does: a value typed into Prefs > General... reaches Default.prf,
// and a Display toggle changes what the 3D view shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

constexpr short kGeneralItem = 6, kCATraceItem = 7, kQuitItem = 19;
// A point on the General Preferences dialog's heading (window coordinates):
// the pointer there sends the keys to the dialog without moving the caret.
constexpr int kHeadingH = 30, kHeadingV = 18;

void CopyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream(to, std::ios::binary) << in.rdbuf();
}

TEST(PrefsMenuOnX, AValueTypedIntoGeneralReachesDefaultPrfAndADisplayToggleChangesTheView) {
  const std::string user = ScratchFolder("prefsmenu_gui_user");
  const std::string models = ScratchFolder("prefsmenu_gui_model");
  CopyFile(FixturePath("1ubq.pdb"), models + "/1ubq.pdb");
  ProgramRun run = StartCelvane(user, {models + "/1ubq.pdb"});
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the load's log";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "no 3D view";

  // The distance threshold is the dialog's first field, selected as it opens:
  // what is typed replaces it.
  ChooseMenuItem(kPrefsMenu, kGeneralItem);
  const std::string general = FindWindowNamed("General Preferences");
  ASSERT_NE(general, "") << "Prefs > General... showed no dialog";
  ClickIn(general, kHeadingH, kHeadingV);
  KeysIn(general, kHeadingH, kHeadingV, "type --delay 30 2.35");
  KeysIn(general, kHeadingH, kHeadingV, "key Return");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown("General Preferences"); }, 120)) << "the dialog stayed";
  WaitForProgramIdle();
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0) << "Default.prf was not rewritten";
  EXPECT_DOUBLE_EQ(bondDistanceThreshold, 2.35);

  // Show CA Trace Only draws the chain as a trace: the view changes.
  const WindowImage before = SettledView(view);
  ASSERT_FALSE(before.rgb.empty()) << "the 3D view could not be read";
  ChooseMenuItem(kDisplayMenu, kCATraceItem);
  const WindowImage trace = SettledView(view);
  EXPECT_GT(PixelsChanged(before, trace), 1000) << "Display > Show CA Trace Only changed nothing";
  ChooseMenuItem(kDisplayMenu, kCATraceItem);
  EXPECT_LT(PixelsChanged(before, SettledView(view)), 50) << "toggled twice, the view is not as it was";

  ChooseMenuItem(kFileMenu, kQuitItem);
  EXPECT_EQ(WaitForExit(run, 30), 0);
}

}  // namespace
