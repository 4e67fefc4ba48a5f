// The real program under a window manager (twm, on an Xvfb of the test's
// own): the tool window, Control Panel and Layers Infos moved by the window
// manager reach the program, the linked 3D window follows the tool window,
// and each new place is what the preference file keeps at quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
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
    // The window stays where the window manager put it.
    sleep(1);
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

}  // namespace
