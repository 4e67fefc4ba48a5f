// Where the real program's windows open at their default places, as the X
// server shows them (a window manager's frames included), on a 1280 x 1024
// screen without a window manager and under twm, and on a larger screen:
// the load logs keep off the tool window (whose prompt line shows results
// and requests), the menu bar and the Control Panel's header; Layers Infos,
// Cavities and the Ramachandran plot keep off the tool window, the menu bar,
// the Control Panel and each other.  Under each desktop window manager, on
// a large and a small screen, every window's frame lies on the screen, the
// load logs and the Ramachandran plot keep clear of each other, and Layers
// Infos stays where it is while a load grows it.  Under each of them, with
// xfwm4 and its panel too, windows that open over windows already open: a
// load's log keeps clear of a report where the screen has room below it, the
// Align window stays where it is shown while a load adds a row to it, and the
// Ramachandran plot opened while an energy report covers the screen keeps
// clear of the tool window (its buttons and prompt line), the menu bar and,
// where it has room, the load logs; and with Layers Infos, the plot and the
// Align window open, an energy report keeps clear of the tool window.  On a
// 640 x 480 screen the Control Panel keeps clear of the tool window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Menus.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/desktops.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
#include "windows/windowslots.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_WINDOW_PLACES_DISPLAY";
constexpr char kDeskCase[] = "CELVANE_WINDOW_PLACES_DESK";
constexpr short kRamaItem = 6, kCavitiesItem = 8, kComputeSurfaceItem = 2, kAlignItem = 3, kLayersInfosItem = 4;
constexpr short kOpenPdbItem = 1, kOpenTextItem = 4, kComputeEnergyItem = 6;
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


// Fails for each side of the frame off the screen or in the menu bar.
void ExpectOnScreen(const Shown &s, int width, int height) {
  EXPECT_GE(s.frame.x, 0) << Describe(s) << " reaches off the left edge";
  EXPECT_GE(s.frame.y, GetMBarHeight()) << Describe(s) << " reaches into the menu bar";
  EXPECT_LE(s.frame.x + s.frame.width, width) << Describe(s) << " reaches off the right edge";
  EXPECT_LE(s.frame.y + s.frame.height, height) << Describe(s) << " reaches off the bottom";
}

// The bottom of the part of the screen the desktop leaves to windows: its
// work area (_NET_WORKAREA, a task bar taken off), or the screen's.
int UsableBottom(int screenHeight) {
  std::istringstream in(Shell("xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^.*= //p' | tr ',' ' '"));
  int x = 0, y = 0, width = 0, height = 0;
  if (in >> x >> y >> width >> height && height > 0 && y + height <= screenHeight) return y + height;
  return screenHeight;
}

// The file a user opens from File > item, chosen from folder.
void OpenFromFileMenu(short item, const std::string &folder, const std::string &name) {
  ChooseMenuItem(kFileMenu, item);
  EXPECT_TRUE(OpenFromChooser(folder, name)) << "no chooser, or no " << name << " in it";
}

// Three copies of 1ubq (a, b and c.pdb) and report.E, a short report whose
// first line (its column titles) is wider than the screen, as the energy
// reports' is.
void WriteDeskFiles(const std::string &folder) {
  for (const char *name : {"a", "b", "c"}) {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/" + name + ".pdb") << in.rdbuf();
  }
  std::ofstream report(folder + "/report.E");
  report << "//" << std::string(220, '-') << "\n";
  for (int i = 1; i <= 30; i++) report << "ALA " << i << "   1.000   2.000   3.000   4.000\n";
}

// A new user's settings (every load shows its log; the Control Panel and
// Layers Infos open with the layers), without the splash (whose dismissal
// is no business of these tests).
void NewUsersSettings() {
  InitDefaultsForThisDisplay();
  EXPECT_NE(loadLogFlags & 1u, 0u);
  controlPanelWasOpen = 1;
  layersInfoWasOpen = 1;
  showSplash = 0;
}

void CheckManagedDesk(const DesktopCase &desk) {
  const std::string folder = ScratchFolder("windowplaces_wm"), user = ScratchFolder("windowplaces_wm_user");
  WriteDeskFiles(folder);
  WindowManagerRun wm(desk.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(desk.manager) << " did not start";
  // Frames stay above a desktop's task bar (icewm's, fluxbox's).
  const int bottom = UsableBottom(desk.height);

  NewUsersSettings();
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/a.pdb", folder + "/b.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  std::vector<Shown> logs;
  for (int n = 1; n <= 2; n++) logs.push_back(Frame(user + "/inputlog" + std::to_string(n) + ".txt"));
  for (const Shown &s : {Frame("Celvane"), Frame("Control Panel"), Frame("Layers Infos"), logs[0], logs[1]})
    ExpectOnScreen(s, desk.width, bottom);

  // The plot keeps off the logs where the screen has room for it below
  // them or between them and the Control Panel; the next load's log keeps
  // off the plot.
  OpenFromWindowMenu(kRamaItem, "Ramachandran Plot");
  const Shown rama = Frame("Ramachandran Plot"), panel = Frame("Control Panel");
  ExpectOnScreen(rama, desk.width, bottom);
  int logsRight = 0, logsBottom = 0;
  for (const Shown &log : logs) {
    logsRight = std::max(logsRight, log.frame.x + log.frame.width);
    logsBottom = std::max(logsBottom, log.frame.y + log.frame.height);
  }
  const bool room =
      logsBottom + rama.frame.height <= bottom || logsRight + rama.frame.width <= panel.frame.x;
  if (room)
    for (const Shown &log : logs)
      EXPECT_FALSE(Meet(log.frame, rama.frame)) << Describe(log) << " and " << Describe(rama);
  // Cavities (of the current layer's surface) opens below Layers Infos,
  // where the layer's line will grow it.
  ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
  WaitForProgramIdle();
  OpenFromWindowMenu(kCavitiesItem, "Surface Infos");
  WaitForProgramIdle();
  const std::string layersId = FindWindowNamed("Layers Infos");
  const WindowPlace layersBefore = PlaceOf(layersId);
  OpenFromFileMenu(kOpenPdbItem, folder, "c.pdb");
  logs.push_back(Frame(user + "/inputlog3.txt"));
  ExpectOnScreen(logs.back(), desk.width, bottom);
  // ...where it has room for a log of the least height (50 rows and its
  // frame) below the plot.
  const int logFrame = logs[0].frame.height - PlaceOf(FindWindowNamed(logs[0].title)).height;
  if (room && rama.frame.y + rama.frame.height + logFrame + 50 <= bottom)
    EXPECT_FALSE(Meet(logs.back().frame, rama.frame)) << Describe(logs.back()) << " covers " << Describe(rama);
  // Layers Infos grew by the layer where it stood.
  EXPECT_TRUE(WaitUntil([&] { return PlaceOf(layersId).height > layersBefore.height; }, 60))
      << "Layers Infos did not grow";
  WaitForProgramIdle();
  const WindowPlace layersAfter = PlaceOf(layersId);
  EXPECT_EQ(layersAfter.x, layersBefore.x) << "Layers Infos moved while it grew";
  EXPECT_EQ(layersAfter.y, layersBefore.y) << "Layers Infos moved while it grew";

  OpenFromFileMenu(kOpenTextItem, folder, "report.E");
  const Shown report = Frame(folder + "/report.E");
  WaitForProgramIdle();
  for (const Shown &s : {Frame("Celvane"), Frame("Control Panel"), Frame("Layers Infos"), Frame("Surface Infos"), rama,
                         logs[0], logs[1], logs[2], report})
    ExpectOnScreen(s, desk.width, bottom);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// A test of its own for each window manager, both screens in it (twelve
// desks one after another outlast a test's time on a loaded machine): one
// program run on each screen, each on an X server of its own; the case to
// run goes to the inner run by its number.
class EachWindowManager : public testing::TestWithParam<WindowManagerKind> {
 protected:
  void RunOnBothScreens(const std::function<void(const DesktopCase &)> &check) {
    std::vector<DesktopCase> desks;
    for (const DesktopCase &d : EveryDesktop())
      if (d.manager == GetParam()) desks.push_back(d);
    const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(self->test_suite_name()) + "." + self->name();
    RunOnEachDesktop(kOwnDisplay, kDeskCase, filter.c_str(), desks, check);
  }
};

std::string ManagerWord(const testing::TestParamInfo<WindowManagerKind> &info) {
  return WindowManagerWord(info.param);
}

TEST_P(EachWindowManager, FramesLieOnTheScreen) { RunOnBothScreens(CheckManagedDesk); }

// Tools > Compute Energy with the terms as they are, answered with Return;
// the report's path (in the user's folder, named after the current layer)
// into *report once its window is up.
void ComputeEnergy(const std::string &user, std::string *report) {
  ChooseMenuItem(kToolsMenu, kComputeEnergyItem);
  const std::string terms = FindWindowNamed("Force Field Settings");
  ASSERT_NE(terms, "") << "no Force Field Settings dialog";
  ClickIn(terms, 150, 20);
  KeysIn(terms, 150, 20, "key Return");
  std::string name;
  ASSERT_TRUE(WaitUntil([&] { return !(name = Shell("ls '" + user + "' | grep '[.]E1$'")).empty(); }, 120))
      << "no energy report";
  *report = user + "/" + name.substr(0, name.find('\n'));
  ASSERT_NE(FindWindowNamed(*report), "") << "the energy report " << *report << " did not open";
  WaitForProgramIdle();
}

// Rows a window manager's frames may take beyond what they show (metacity's
// borders for resizing): room the program does not see as such.
constexpr int kUnseenBorders = 60;

void CheckWindowsOverWindows(const DesktopCase &desk) {
  const std::string folder = ScratchFolder("windowsoverwindows"),
                    user = ScratchFolder("windowsoverwindows_user");
  WriteDeskFiles(folder);
  WindowManagerRun wm(desk.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(desk.manager) << " did not start";
  const int bottom = UsableBottom(desk.height);

  // The Align window where an earlier run left it, dragged partly off the
  // left edge.
  NewUsersSettings();
  alignWindowSlot.savedLeft = -20;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/a.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  const Shown firstLog = Frame(user + "/inputlog1.txt");
  WaitForProgramIdle();

  // A report, then a load: its log goes below the report where it has room.
  OpenFromFileMenu(kOpenTextItem, folder, "report.E");
  const Shown report = Frame(folder + "/report.E");
  OpenFromFileMenu(kOpenPdbItem, folder, "b.pdb");
  const Shown secondLog = Frame(user + "/inputlog2.txt");
  WaitForProgramIdle();
  if (report.frame.y + report.frame.height + secondLog.frame.height + kUnseenBorders <= bottom)
    EXPECT_FALSE(Meet(secondLog.frame, report.frame)) << Describe(secondLog) << " covers " << Describe(report);

  // The Align window, opened on the screen, stays where it is shown while
  // the next load adds a row to it.
  OpenFromWindowMenu(kAlignItem, "Align");
  WaitForProgramIdle();
  const std::string align = FindWindowNamed("Align");
  const WindowPlace alignBefore = PlaceOf(align);
  OpenFromFileMenu(kOpenPdbItem, folder, "c.pdb");
  const Shown thirdLog = Frame(user + "/inputlog3.txt");
  EXPECT_TRUE(WaitUntil([&] { return PlaceOf(align).height > alignBefore.height; }, 60)) << "Align did not grow";
  WaitForProgramIdle();
  const WindowPlace alignAfter = PlaceOf(align);
  EXPECT_EQ(alignAfter.x, alignBefore.x) << "the Align window moved from " << alignBefore.x << " while it grew";
  if (alignBefore.y + alignAfter.height + (Frame("Align").frame.height - alignAfter.height) <= bottom)
    EXPECT_EQ(alignAfter.y, alignBefore.y) << "the Align window moved while it grew";

  // Tools > Compute Energy: its report covers the screen.  The plot opened
  // then keeps clear of the tool window, the menu bar and, where it has
  // room, the logs.
  std::string energy;
  ASSERT_NO_FATAL_FAILURE(ComputeEnergy(user, &energy));
  OpenFromWindowMenu(kRamaItem, "Ramachandran Plot");
  WaitForProgramIdle();
  const Shown rama = Frame("Ramachandran Plot"), tools = Frame("Celvane");
  EXPECT_FALSE(Meet(rama.frame, tools.frame)) << Describe(rama) << " covers " << Describe(tools);
  EXPECT_GE(rama.frame.y, GetMBarHeight()) << Describe(rama) << " reaches into the menu bar";
  const std::vector<Shown> logs = {firstLog, secondLog, thirdLog};
  int logsBottom = 0;
  for (const Shown &log : logs) logsBottom = std::max(logsBottom, log.frame.y + log.frame.height);
  if (logsBottom + rama.frame.height + kUnseenBorders <= bottom)
    for (const Shown &log : logs)
      EXPECT_FALSE(Meet(rama.frame, log.frame)) << Describe(rama) << " covers " << Describe(log);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST_P(EachWindowManager, WindowsOverWindows) { RunOnBothScreens(CheckWindowsOverWindows); }

INSTANTIATE_TEST_SUITE_P(WindowPlacesOnX, EachWindowManager, testing::ValuesIn(kDesktopWindowManagers),
                         ManagerWord);

// Layers Infos, the plot and the Align window fill the room below the tool
// window: the energy report then opens below the tool window, shorter,
// rather than over its buttons and prompt line.
void CheckReportBelowTheToolWindow(const DesktopCase &desk) {
  const std::string folder = ScratchFolder("reportbelowtools"), user = ScratchFolder("reportbelowtools_user");
  WriteDeskFiles(folder);
  WindowManagerRun wm(desk.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(desk.manager) << " did not start";
  const int bottom = UsableBottom(desk.height);
  NewUsersSettings();
  layersInfoWasOpen = 0;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/a.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  Frame(user + "/inputlog1.txt");
  WaitForProgramIdle();
  OpenFromWindowMenu(kLayersInfosItem, "Layers Infos");
  OpenFromWindowMenu(kRamaItem, "Ramachandran Plot");
  OpenFromWindowMenu(kAlignItem, "Align");
  WaitForProgramIdle();
  std::string energy;
  ASSERT_NO_FATAL_FAILURE(ComputeEnergy(user, &energy));
  const Shown report = Frame(energy), tools = Frame("Celvane");
  EXPECT_FALSE(Meet(report.frame, tools.frame)) << Describe(report) << " covers " << Describe(tools);
  ExpectOnScreen(report, desk.width, bottom);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// Under the managers where it covered the tool window.
class ReportsUnderManagers : public EachWindowManager {};

TEST_P(ReportsUnderManagers, AReportOpensBelowTheToolWindowWhereTheOthersFillTheRoom) {
  RunOnBothScreens(CheckReportBelowTheToolWindow);
}

INSTANTIATE_TEST_SUITE_P(WindowPlacesOnX, ReportsUnderManagers,
                         testing::Values(WindowManagerKind::kTwm, WindowManagerKind::kMetacity,
                                         WindowManagerKind::kIcewm),
                         ManagerWord);

// On a 640 x 480 screen under twm the Control Panel opens below the tool
// window rather than over its right end (its help and Front buttons).
TEST(WindowPlacesOnX, OnASmallScreenThePanelOpensBelowTheToolWindow) {
  constexpr int kWidth = 640, kHeight = 480;
  if (!getenv(kOwnDisplay)) {
    EXPECT_EQ(RunOnOwnDisplay(kOwnDisplay, "WindowPlacesOnX.OnASmallScreenThePanelOpensBelowTheToolWindow",
                              "-screen 0 640x480x24 +extension GLX"),
              0);
    return;
  }
  const std::string folder = ScratchFolder("panelbelowtools"), user = ScratchFolder("panelbelowtools_user");
  WriteDeskFiles(folder);
  WindowManagerRun wm(WindowManagerKind::kTwm, folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";
  NewUsersSettings();
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/a.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  WaitForProgramIdle();
  const Shown panel = Frame("Control Panel"), tools = Frame("Celvane");
  EXPECT_FALSE(Meet(panel.frame, tools.frame)) << Describe(panel) << " covers " << Describe(tools);
  ExpectOnScreen(panel, kWidth, kHeight);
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
