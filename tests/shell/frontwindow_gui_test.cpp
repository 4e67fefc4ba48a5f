// The window in front and the keyboard under a window manager (on an Xvfb of
// the test's own): File > Close acts on the window the manager brought
// forward (twm raises a window on a click on its title bar, metacity on any
// click), and a modal dialog takes the keys while the pointer rests off it
// under twm's focus that follows the pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_FRONT_WINDOW_DISPLAY";
constexpr char kServer[] = "-screen 0 1280x1024x24 +extension GLX";
constexpr short kOpenItem = 1, kCloseItem = 11, kAddCTerminalOxygensItem = 5, kHBondThresholdItem = 19;

// This test again in a process on a display of its own, where the window
// manager can take the screen; true in that inner run.
bool InOwnProcess() { return InOwnDisplayProcess(kOwnDisplay, kServer); }

std::string Copied(const std::string &folder, const char *name) {
  std::ifstream in(FixturePath(name));
  std::ofstream(folder + "/" + name) << in.rdbuf();
  return name;
}

// How the user brings the tool window forward.
enum class Raise { kRequest, kTitleClick, kContentClick };
struct FrontCase {
  const char *name;
  WindowManagerKind manager;
  Raise raise;
};

class FrontWindowOnX : public testing::TestWithParam<FrontCase> {};

// Two files opened through File > Open, each leaving its load log in front,
// and the current layer edited; the window manager then brings the tool
// window forward: File > Close closes the current layer (asking first about
// the edit), not a load log the manager put behind the tool window.
TEST_P(FrontWindowOnX, FileCloseClosesTheLayerOnceTheToolWindowWasRaised) {
  if (!InOwnProcess()) return;
  const FrontCase &c = GetParam();
  const std::string tag = std::string("front_gui_") + c.name;
  const std::string folder = ScratchFolder(tag), user = ScratchFolder(tag + "_user");
  const std::string files[] = {Copied(folder, "1ubq.pdb"), Copied(folder, "il2.pdb")};
  const WindowManagerRun wm(c.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(c.manager) << " did not start";

  InitDefaultsForThisDisplay();
  ProgramRun run = StartWithSettings(user, {}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string tools = FindWindowNamed("Celvane");
  for (size_t k = 0; k < 2; k++) {
    WaitForProgramIdle();
    ChooseMenuItem(kFileMenu, kOpenItem);
    ASSERT_TRUE(WaitUntil([] { return WindowShown("Open"); }, 60.0)) << "File > Open showed no chooser";
    WaitForProgramIdle();
    ASSERT_TRUE(OpenFromChooser(folder, files[k])) << files[k] << " is not in the chooser";
    ASSERT_TRUE(WaitUntil([&] { return LoadLogWindows().size() == k + 1; }, 120.0)) << files[k] << ": no load log";
  }
  WaitForProgramIdle();
  ChooseMenuItem(kBuildMenu, kAddCTerminalOxygensItem);  // il2, the current layer, is edited
  WaitForProgramIdle();
  std::vector<std::string> shown = LoadLogWindows();
  shown.push_back(tools);
  ASSERT_NE(FrontmostOf(shown), tools) << "the tool window was in front before the raise";

  const WindowPlace frame = FramePlaceOf(tools), content = PlaceOf(tools);
  switch (c.raise) {
    case Raise::kRequest:
      // twm set to move a window by its title bar raises it only along with
      // a move, which reaches the program as one; a raise it does at another
      // program's request (a pager's, a script's) does not.
      Shell("xdotool windowraise " + tools);
      break;
    case Raise::kTitleClick:
      ASSERT_GT(content.y - frame.y, 8) << "the tool window has no title bar to click";
      Shell("xdotool mousemove " + std::to_string(frame.x + frame.width / 2) + " " +
            std::to_string(frame.y + (content.y - frame.y) / 2) + " sleep 0.3 click 1");
      break;
    case Raise::kContentClick:
      // Right of the buttons, where a click does nothing in the program.
      Shell("xdotool mousemove " + std::to_string(content.x + content.width - 30) + " " +
            std::to_string(content.y + content.height / 2) + " sleep 0.3 click 1");
      break;
  }
  ASSERT_TRUE(WaitUntil([&] { return FrontmostOf(shown) == tools; }, 30.0))
      << WindowManagerName(c.manager) << " did not raise the tool window";
  WaitForProgramIdle();

  ChooseMenuItem(kFileMenu, kCloseItem);
  EXPECT_TRUE(WaitUntil([] { return AnswerDontSave(); }, 30.0))
      << "File > Close did not ask about the edited layer: it acted on a window behind the tool window";
  // Close holds the menu for 90 ticks: a press meanwhile would be lost.
  ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
  WaitForProgramIdle();
  EXPECT_EQ(LoadLogWindows().size(), 2u) << "File > Close closed a load log behind the tool window";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, FrontWindowOnX,
                         testing::Values(FrontCase{"TwmRaiseRequest", WindowManagerKind::kTwm, Raise::kRequest},
                                         FrontCase{"MetacityTitleClick", WindowManagerKind::kMetacity,
                                                   Raise::kTitleClick},
                                         FrontCase{"MetacityContentClick", WindowManagerKind::kMetacity,
                                                   Raise::kContentClick}),
                         [](const testing::TestParamInfo<FrontCase> &p) { return std::string(p.param.name); });

// The H-bond threshold dialog, its menu item left of it, under twm's focus
// that follows the pointer: with the pointer resting on the desktop, Tab and
// a value typed, then Return, keep the value; typed again, Esc cancels it.
TEST(ModalFocusOnX, ReturnAndEscapeReachADialogWithThePointerOffIt) {
  if (!InOwnProcess()) return;
  const std::string folder = ScratchFolder("modalfocus_gui"), user = ScratchFolder("modalfocus_gui_user");
  const TwmRun wm(folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";
  InitDefaultsForThisDisplay();
  ProgramRun run = StartWithSettings(user, {}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const char *kTitle = "H-bond detection threshold";

  const struct {
    const char *typed, *key;
  } answers[] = {{"3.1", "Return"}, {"3.4", "Escape"}};
  for (const auto &a : answers) {
    SCOPED_TRACE(a.key);
    WaitForProgramIdle();
    ChooseMenuItem(kPrefsMenu, kHBondThresholdItem);
    const std::string dialog = FindWindowNamed(kTitle);
    ASSERT_NE(dialog, "") << "no dialog";
    WaitForProgramIdle();
    // The bottom-right corner of the screen: the desktop, off every window.
    Shell("xdotool mousemove 1270 1015 sleep 0.5 key Tab sleep 0.3 type --delay 50 " + std::string(a.typed));
    Shell("xdotool sleep 0.3 key " + std::string(a.key));
    const bool gone = WaitUntil([&] { return !WindowShown(kTitle); }, 30.0);
    EXPECT_TRUE(gone) << a.key << " did not reach the dialog";
    if (!gone) {
      Shell("xdotool mousemove --window " + dialog + " 150 150 sleep 0.5 key Escape");
      ASSERT_TRUE(WaitUntil([&] { return !WindowShown(kTitle); }, 30.0)) << "the dialog stayed";
    }
  }
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
  EXPECT_DOUBLE_EQ(hbondMaxDistH, 3.1) << "Return did not keep the value, or Esc did not cancel the second";
}

}  // namespace
