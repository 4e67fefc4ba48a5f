// Where the real program's windows open at their default places, as the X
// server shows them (a window manager's frames included), on a 1280 x 1024
// screen without a window manager and under twm, and on a larger screen:
// the load logs keep off the tool window (whose prompt line shows results
// and requests), the menu bar and the Control Panel's header; Layers Infos,
// Cavities and the Ramachandran plot keep off the tool window, the menu bar,
// the Control Panel and each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Menus.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_WINDOW_PLACES_DISPLAY";
constexpr short kRamaItem = 6, kCavitiesItem = 8, kComputeSurfaceItem = 2;
// The Control Panel's header below its content's top: layer menu, check
// boxes, column titles.
constexpr int kPanelHeader = 66;

struct Desk {
  const char *test;    // the test that runs it
  const char *server;  // the Xvfb's screen
  bool twm;
};

struct Shown {
  std::string title;
  WindowPlace frame;
};

bool Meet(const WindowPlace &a, const WindowPlace &b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Shown &s) {
  std::ostringstream out;
  out << s.title << " (" << s.frame.x << "," << s.frame.y << " " << s.frame.width << "x" << s.frame.height << ")";
  return out.str();
}

Shown Frame(const std::string &title) {
  const std::string id = FindWindowNamed(title);
  EXPECT_NE(id, "") << title << " did not open";
  return Shown{title, id.empty() ? WindowPlace{} : FramePlaceOf(id)};
}

void OpenFromWindowMenu(short item, const char *title) {
  ChooseMenuItem(kWindowMenu, item);
  EXPECT_TRUE(WaitUntil([&] { return WindowShown(title); }, 60)) << title << " did not open";
}

void CheckDesk(const Desk &desk) {
  if (!getenv(kOwnDisplay)) {
    EXPECT_EQ(RunOnOwnDisplay(kOwnDisplay, (std::string("WindowPlacesOnX.") + desk.test).c_str(), desk.server), 0);
    return;
  }
  const std::string folder = ScratchFolder("windowplaces_gui"), user = ScratchFolder("windowplaces_gui_user");
  std::vector<std::string> files;
  for (const char *name : {"a", "b", "c"}) {
    std::ifstream in(FixturePath("1ubq.pdb"));
    files.push_back(folder + "/" + name + ".pdb");
    std::ofstream(files.back()) << in.rdbuf();
  }
  std::unique_ptr<TwmRun> wm;
  if (desk.twm) {
    wm.reset(new TwmRun(folder));
    ASSERT_GT(wm->pid, 0) << "twm did not start";
  }

  // A new user's settings: every load shows its log; the Control Panel and
  // Layers Infos open with the layers.
  InitDefaultsForThisDisplay();
  ASSERT_NE(loadLogFlags & 1u, 0u);
  controlPanelWasOpen = 1;
  layersInfoWasOpen = 1;
  ProgramRun run = StartWithSettings(user, files, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  std::vector<Shown> logs;
  for (int n = 1; n <= 3; n++) logs.push_back(Frame(user + "/inputlog" + std::to_string(n) + ".txt"));
  OpenFromWindowMenu(kRamaItem, "Ramachandran Plot");
  // Cavities lists those of the current layer's surface.
  ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
  WaitForProgramIdle();
  OpenFromWindowMenu(kCavitiesItem, "Surface Infos");
  WaitForProgramIdle();

  const Shown tools = Frame("Celvane"), panel = Frame("Control Panel");
  const std::vector<Shown> auxiliary = {Frame("Layers Infos"), Frame("Surface Infos"), Frame("Ramachandran Plot"),
                                        panel};
  // The header ends 66 below the panel's content, which is inside its frame.
  const std::string panelId = FindWindowNamed("Control Panel");
  Shown header = panel;
  header.title = "the Control Panel's header";
  header.frame.height = PlaceOf(panelId).y + kPanelHeader - panel.frame.y;

  std::vector<Shown> all = logs;
  all.insert(all.end(), auxiliary.begin(), auxiliary.end());
  all.push_back(tools);
  for (const Shown &s : all) EXPECT_GE(s.frame.y, GetMBarHeight()) << Describe(s) << " reaches into the menu bar";
  for (const Shown &log : logs) {
    EXPECT_FALSE(Meet(log.frame, tools.frame)) << Describe(log) << " covers " << Describe(tools);
    EXPECT_FALSE(Meet(log.frame, header.frame)) << Describe(log) << " covers " << Describe(header);
  }
  for (size_t i = 0; i < auxiliary.size(); i++) {
    EXPECT_FALSE(Meet(auxiliary[i].frame, tools.frame)) << Describe(auxiliary[i]) << " covers " << Describe(tools);
    for (size_t j = i + 1; j < auxiliary.size(); j++)
      EXPECT_FALSE(Meet(auxiliary[i].frame, auxiliary[j].frame))
          << Describe(auxiliary[i]) << " and " << Describe(auxiliary[j]) << " overlap";
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST(WindowPlacesOnX, WithoutAWindowManager) {
  CheckDesk({"WithoutAWindowManager", "-screen 0 1280x1024x24 +extension GLX", false});
}

TEST(WindowPlacesOnX, UnderTwmWithTitleBars) {
  CheckDesk({"UnderTwmWithTitleBars", "-screen 0 1280x1024x24 +extension GLX", true});
}

TEST(WindowPlacesOnX, UnderTwmOnALargerScreen) {
  CheckDesk({"UnderTwmOnALargerScreen", "-screen 0 1600x1200x24 +extension GLX", true});
}

}  // namespace
