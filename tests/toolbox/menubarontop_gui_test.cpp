// The real program under each window manager that titles its windows (twm,
// openbox, fluxbox, metacity, icewm, xfwm4, on an Xvfb of the test's own):
// whatever the window manager raises (the windows uncovered when the splash
// goes, the window in front after an alert, a window it moved), the program
// comes to rest and a press on "File" opens the File menu; the docked
// windows' title bars start below the menu bar.  The menu bar also stays
// usable after the tool window was hidden and shown again.  Each window
// manager is a test of its own, on an X server of its own: one after
// another they outlast a test's time on a loaded machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Menus.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_MENUBAR_WM_DISPLAY";
constexpr char kToolbarDisplay[] = "CELVANE_MENUBAR_TOOLBAR_DISPLAY";
// Window > Toolbar; File > Close (of the only layer, with the tool window in front).
constexpr short kToolbarItem = 1;
constexpr short kCloseItem = 11;
// Tools > Energy Minimisation with nothing selected: an alert.
constexpr short kMinimiseItem = 7;

// The top of the desktop's work area (0 where it names none).
int WorkAreaTop() {
  std::istringstream in(Shell("xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^.*= //p' | tr ',' ' '"));
  int x = 0, y = 0;
  return in >> x >> y ? y : 0;
}

// Under one window manager: a start with a file, an alert, the tool window
// moved up under the menu bar by the window manager.
void ExpectMenuBarUsableUnder(WindowManagerKind kind) {
  const std::string name = std::string("menubar_wm_gui_") + std::to_string(int(kind));
  const std::string folder = ScratchFolder(name), user = ScratchFolder(name + "_user");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  const WindowManagerRun wm(kind, folder);
  ASSERT_GT(wm.pid, 0) << "the window manager did not start";

  // As a new user starts: the load log shown, the Control Panel and Layers
  // Infos docked under the menu bar.
  InitDefaultsForThisDisplay();
  controlPanelWasOpen = 1;
  layersInfoWasOpen = 1;
  ProgramRun run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(FindWindowNamed(user + "/inputlog1.txt"), "") << "no load log";
  ASSERT_NE(FindWindowNamed("Layers Infos"), "");

  // Their title bars are below the menu bar, not across it (the tool
  // window's under every desktop; the tall Control Panel is twm's case).
  for (const char *title : {"Celvane", "Control Panel", "Layers Infos"})
    if (kind == WindowManagerKind::kTwm || title == std::string("Celvane"))
      EXPECT_GE(FramePlaceOf(FindWindowNamed(title)).y, GetMBarHeight()) << title;

  // A program that keeps working (a configure loop) is ended here.
  ASSERT_TRUE(ProgramComesToRest(run, wm.pid)) << "after the start";
  EXPECT_TRUE(FileMenuOpensOnPress()) << "after the splash";

  ChooseMenuItem(kToolsMenu, kMinimiseItem);
  ASSERT_TRUE(WaitUntil([] { return AnswerAlert(); }, 30)) << "no alert came";
  EXPECT_TRUE(FileMenuOpensOnPress()) << "after an alert";

  // The window manager moves the tool window up under the menu bar, title
  // bar and all (as high as the desktops let a title bar go: below a panel
  // along the top of the screen, where the bar stands), and raises it.
  const int titleBar = PlaceOf(tools).y - FramePlaceOf(tools).y,
            top = WorkAreaTop() + (titleBar > 20 ? titleBar : 20);
  Shell("xdotool windowmove " + tools + " 40 " + std::to_string(top));
  ASSERT_TRUE(WaitUntil([&] {
    const WindowPlace p = PlaceOf(tools);
    return p.x == 40 && p.y == top;
  }, 20)) << "the window manager did not move the tool window";
  const WindowPlace moved = PlaceOf(tools);
  ASSERT_TRUE(ProgramComesToRest(run, wm.pid)) << "after the move";
  EXPECT_TRUE(FileMenuOpensOnPress()) << "after the window manager moved the tool window";
  const WindowPlace after = PlaceOf(tools);
  EXPECT_EQ(after.x, moved.x) << "the press moved the tool window";
  EXPECT_EQ(after.y, moved.y) << "the press moved the tool window";

  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

constexpr char kServer[] = "-screen 0 1280x1024x24 +extension GLX";

std::string ManagerName(const testing::TestParamInfo<WindowManagerKind> &p) { return WindowManagerWord(p.param); }

class MenuBarUnderWindowManagersOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(MenuBarUnderWindowManagersOnX, AFileMenuPressOpensTheMenuWhateverTheWindowManagerRaised) {
  if (!InOwnDisplayProcess(kOwnDisplay, kServer)) return;
  ExpectMenuBarUsableUnder(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Managers, MenuBarUnderWindowManagersOnX, testing::ValuesIn(kDesktopWindowManagers),
                         ManagerName);

// One layer and the tool window hidden and shown again, then the 3D view
// closed, under one window manager (or none).
void ExpectMenuBarAfterToolbar(const std::optional<WindowManagerKind> &kind) {
  const std::string name = kind ? "toolbar_wm_gui_" + std::to_string(int(*kind)) : "toolbar_bare_gui";
  const std::string folder = ScratchFolder(name), user = ScratchFolder(name + "_user");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  std::optional<WindowManagerRun> wm;
  if (kind) {
    wm.emplace(*kind, folder);
    ASSERT_GT(wm->pid, 0) << "the window manager did not start";
  }
  // One layer, and no window besides the tool window and the 3D view.
  InitDefaultsForThisDisplay();
  controlPanelWasOpen = 0;
  layersInfoWasOpen = 0;
  alignWindowWasOpen = 0;
  loadLogFlags &= ~1u;
  ProgramRun run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  ASSERT_NE(GraphicWindow(), "");
  WaitForProgramIdle();
  for (const char *other : {"Control Panel", "Layers Infos", "Align"})
    ASSERT_FALSE(WindowShown(other)) << other;
  ASSERT_FALSE(WindowShown(user + "/inputlog1.txt"));

  ChooseMenuItem(kWindowMenu, kToolbarItem);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not come back";
  // A program that keeps working (a configure loop) is ended here.
  ASSERT_TRUE(ProgramComesToRest(run, wm ? wm->pid : -1)) << "after Window > Toolbar";
  EXPECT_TRUE(FileMenuOpensOnPress()) << "after Window > Toolbar";

  ChooseMenuItem(kFileMenu, kCloseItem);
  EXPECT_TRUE(WaitUntil([] { return !WindowShown("Celvane accellerated with OpenGL"); }, 60))
      << "the 3D view stayed";
  EXPECT_TRUE(FileMenuOpensOnPress()) << "after the 3D view closed";

  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// Window > Toolbar with no other window open hides the tool window and shows
// it again; the menu bar still opens its menus afterwards, and again once
// the 3D view has gone too (File > Close of the only layer), with no window manager
// and under each desktop's window manager.
TEST(MenuBarAfterToolbarOnX, AFileMenuPressOpensTheMenuAfterWindowToolbar) {
  if (!InOwnDisplayProcess(kToolbarDisplay, kServer)) return;
  ExpectMenuBarAfterToolbar(std::nullopt);
}

class MenuBarAfterToolbarUnderWindowManagersOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(MenuBarAfterToolbarUnderWindowManagersOnX, AFileMenuPressOpensTheMenuAfterWindowToolbar) {
  if (!InOwnDisplayProcess(kToolbarDisplay, kServer)) return;
  ExpectMenuBarAfterToolbar(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Managers, MenuBarAfterToolbarUnderWindowManagersOnX,
                         testing::ValuesIn(kDesktopWindowManagers), ManagerName);

}  // namespace
