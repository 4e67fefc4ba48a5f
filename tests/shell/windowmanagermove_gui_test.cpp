// The real program under a window manager (on an Xvfb of the test's own):
// the tool window, Control Panel and Layers Infos moved by the window
// manager reach the program, the linked 3D window follows the tool window,
// and each new place is what the preference file keeps at quit (twm); under
// each desktop's window manager the program comes to rest after a start
// with a file, after the tool window was moved and after the link of the two
// was turned off and on, its menus open, and the 3D view's frame lies on the
// screen clear of the tool window (each desktop a test of its own, ended with
// the program at its first failure).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
#include "shell/menus.h"
#include "windows/windowslots.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_WM_MOVE_DISPLAY";

struct Moved {
  const char *title;
  WindowSlot *slot;
  int dx, dy;
  int savedTopBelowContent;  // the saved top is this far below the content's
};

TEST(WindowManagerMoveOnX, DockedWindowsMovedByTheWindowManagerAreFollowedAndSaved) {
  if (!getenv(kOwnDisplay)) {
    EXPECT_EQ(RunOnOwnDisplay(kOwnDisplay, "WindowManagerMoveOnX.*", "-screen 0 1280x1024x24 +extension GLX"), 0);
    return;
  }
  const std::string folder = ScratchFolder("wmmove_gui"), user = ScratchFolder("wmmove_gui_user");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  const TwmRun wm(folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";

  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  controlPanelWasOpen = 1;
  layersInfoWasOpen = 1;
  linkToolAndGraphicWindow = 1;
  // Short enough that its place moved down still passes the preference
  // file's on-screen check when it is read back.
  controlPanelSlot.rect.bottom = 600;
  ProgramRun run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";

  // Each goes down far enough for its frame to leave the menu bar free.
  const Moved cases[] = {{"Celvane", &toolbarSlot, 40, 40, 0},
                         {"Control Panel", &controlPanelSlot, -40, 40, 32},
                         {"Layers Infos", &layersInfoSlot, -30, 50, 32}};
  WindowPlace places[3];
  for (int k = 0; k < 3; k++) {
    const Moved &c = cases[k];
    const std::string window = FindWindowNamed(c.title);
    ASSERT_NE(window, "") << c.title;
    const WindowPlace before = PlaceOf(window), viewBefore = PlaceOf(view);
    // Opened below the menu bar, title bar and all.
    ASSERT_GE(FramePlaceOf(window).y, 20) << c.title << "'s title bar reaches into the menu bar";
    Shell("xdotool windowmove " + window + " " + std::to_string(before.x + c.dx) + " " +
          std::to_string(before.y + c.dy));
    ASSERT_TRUE(WaitUntil([&] { return PlaceOf(window).y != before.y; }, 10)) << "twm did not move " << c.title;
    places[k] = PlaceOf(window);
    if (c.slot == &toolbarSlot) {
      // The linked 3D window goes along: the same left as the tool window,
      // and down below it.
      EXPECT_TRUE(WaitUntil([&] {
        const WindowPlace v = PlaceOf(view);
        return v.x == places[k].x && v.y >= viewBefore.y + (places[k].y - before.y);
      }, 10)) << "the 3D window did not follow the tool window";
    } else {
      EXPECT_EQ(PlaceOf(view).x, viewBefore.x) << "the 3D window moved with " << c.title;
    }
    // The window stays where the window manager put it, once the program has done.
    WaitForProgramIdle();
    EXPECT_EQ(PlaceOf(window).x, places[k].x) << c.title;
    EXPECT_EQ(PlaceOf(window).y, places[k].y) << c.title;
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(cases[k].slot->savedLeft, places[k].x) << cases[k].title << ": the new place was not kept";
    EXPECT_EQ(cases[k].slot->savedTop, places[k].y + cases[k].savedTopBelowContent)
        << cases[k].title << ": the new place was not kept";
  }
}

constexpr char kDesktopsDisplay[] = "CELVANE_WM_DESKTOPS_DISPLAY";
// Wind > Link Tool and Graphic Wind.
constexpr short kLinkItem = 10;
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

bool Overlap(const WindowPlace &a, const WindowPlace &b) {
  return std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
         std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height);
}

// What a user finds after each step: a program at rest whose File menu
// opens, and the whole 3D view on the screen, its frame clear of the tool
// window's content (where the pick tools write their prompts).
void ExpectUsableDesktop(const ProgramRun &run, pid_t wm, const std::string &tools, const std::string &view) {
  // A program that keeps working (a configure loop with the window manager)
  // ends the case.
  ASSERT_TRUE(ProgramComesToRest(run, wm));
  EXPECT_TRUE(FileMenuOpensOnPress()) << "a press on File opened nothing";
  const WindowPlace frame = FramePlaceOf(view), content = PlaceOf(tools);
  EXPECT_GE(frame.x, 0) << "the 3D view's frame runs off the screen";
  EXPECT_GE(frame.y, 0) << "the 3D view's frame runs off the screen";
  EXPECT_LE(frame.x + frame.width, kScreenWidth) << "the 3D view's frame runs off the screen";
  EXPECT_LE(frame.y + frame.height, kScreenHeight) << "the 3D view's frame runs off the screen";
  EXPECT_FALSE(Overlap(frame, content)) << "the 3D view's frame covers the tool window: frame at " << frame.x << ","
                                        << frame.y << " " << frame.width << "x" << frame.height
                                        << ", tool window at " << content.x << "," << content.y;
}

// The linked 3D view went along with the tool window: the same left, and
// below it.
bool ViewFollows(const std::string &view, const WindowPlace &tools) {
  const WindowPlace v = PlaceOf(view);
  return v.x == tools.x && v.y > tools.y + tools.height;
}

// After a move of the tool window: the linked 3D view went along, on a
// usable desktop.
void ExpectFollowedOnUsableDesktop(const char *step, const ProgramRun &run, pid_t wm, const std::string &tools,
                                   const std::string &view) {
  SCOPED_TRACE(step);
  EXPECT_TRUE(WaitUntil([&] { return ViewFollows(view, PlaceOf(tools)); }, 20))
      << "the 3D view did not follow the tool window: it stands at " << PlaceOf(view).x << "," << PlaceOf(view).y
      << ", the tool window at " << PlaceOf(tools).x << "," << PlaceOf(tools).y;
  ExpectUsableDesktop(run, wm, tools, view);
}

// Under one desktop's window manager: a start with a file, moves of the
// tool window by the window manager and by a title-bar drag, and the link
// turned off and on, each leaving a usable desktop; the first failure ends
// the case and the program.
void ExpectUsableThroughMoves(WindowManagerKind kind) {
  const std::string name = std::string("wmdesk_") + WindowManagerWord(kind);
  const std::string folder = ScratchFolder(name), user = ScratchFolder(name + "_user");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  const WindowManagerRun wm(kind, folder);
  ASSERT_GT(wm.pid, 0) << "the window manager did not start";

  // A new user's start with a file: the 3D view linked under the tool
  // window, the Control Panel beside it.
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  controlPanelWasOpen = 1;
  layersInfoWasOpen = 0;
  ProgramRun run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string view = GraphicWindow(), tools = FindWindowNamed("Celvane");
  ASSERT_NE(view, "") << "the 3D view did not appear";
  {
    SCOPED_TRACE("after the start");
    ASSERT_NO_FATAL_FAILURE(ExpectUsableDesktop(run, wm.pid, tools, view));
  }

  // The window manager moves the tool window as another program asks it
  // to (a configure request of the client).
  const WindowPlace start = PlaceOf(tools);
  Shell("xdotool windowmove " + tools + " " + std::to_string(start.x + 40) + " " + std::to_string(start.y + 40));
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(tools).y != start.y; }, 20)) << "the tool window was not moved";
  ASSERT_NO_FATAL_FAILURE(ExpectFollowedOnUsableDesktop("after a window-manager move", run, wm.pid, tools, view));

  // The user drags the tool window by its title bar, in small steps.
  const WindowPlace before = PlaceOf(tools), frame = FramePlaceOf(tools);
  const int pressX = frame.x + frame.width / 3, pressY = frame.y + (before.y - frame.y) / 2;
  std::vector<std::pair<int, int>> path;
  for (int step = 1; step <= 6; step++) path.push_back({pressX + 5 * step, pressY + 4 * step});
  ASSERT_TRUE(DragFrame(pressX, pressY, path)) << "what the test started never rested after the title-bar press";
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(tools).x != before.x; }, 20)) << "the drag did not move the tool window";
  ASSERT_NO_FATAL_FAILURE(ExpectFollowedOnUsableDesktop("after a title-bar drag", run, wm.pid, tools, view));

  // Wind > Link Tool and Graphic Wind off, the view moved away, and the
  // link on again: the view comes back under the tool window.
  ChooseMenuItem(kWindowMenu, kLinkItem);
  WaitForProgramIdle();
  const WindowPlace away = PlaceOf(view);
  Shell("xdotool windowmove " + view + " " + std::to_string(away.x + 100) + " " + std::to_string(away.y + 60));
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).x != away.x; }, 20)) << "the 3D view was not moved";
  ChooseMenuItem(kWindowMenu, kLinkItem);
  ASSERT_NO_FATAL_FAILURE(
      ExpectFollowedOnUsableDesktop("after the link was turned off and on", run, wm.pid, tools, view));

  // The place the window manager shows is the one the program keeps.
  const WindowPlace last = PlaceOf(tools);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
  EXPECT_EQ(toolbarSlot.savedLeft, last.x) << "the tool window's place was not kept";
  EXPECT_EQ(toolbarSlot.savedTop, last.y) << "the tool window's place was not kept";
}

// Each desktop on an X server of its own, as a test of its own.
class WindowManagerDesktopOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(WindowManagerDesktopOnX, TheProgramRestsAndTheViewStaysOnTheScreen) {
  if (InOwnDisplayProcess(kDesktopsDisplay, "-screen 0 1280x1024x24 +extension GLX"))
    ExpectUsableThroughMoves(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerDesktopOnX, testing::ValuesIn(kDesktopWindowManagers),
                         [](const testing::TestParamInfo<WindowManagerKind> &p) { return WindowManagerWord(p.param); });

}  // namespace
