// Where the windows open on the headless host's 1280 x 1024 screen, with the
// classic frame it reports (a 19-pixel title bar, a 1-pixel border): at
// their default places the load log keeps off the tool window, the menu bar
// and the Control Panel's header, and the auxiliary windows off the tool
// window, the Control Panel and each other; where the others leave no room,
// a report or the plot covers them rather than the tool window, and on a
// narrow screen the Control Panel opens below the tool window; a place the
// user saved is kept even where it covers them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "Menus.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "prefs/preffile.h"
#include "support/layer_state.h"
#include "toolbox/menus/menus_internal.h"
#include "windows/alignwindow.h"
#include "windows/cavitieswindow.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "windows/layersinfos.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/toolwindow.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

namespace {

struct FramedWindow {
  const char *name;
  Rect frame;
};

Rect ContentOf(WindowPtr w) {
  Rect r;
  GetWindowContentBounds(w, &r);
  return r;
}

// The frame the headless host stands for: the title bar over the content
// and a 1-pixel border.
FramedWindow FrameOfWindow(const char *name, WindowPtr w) {
  Rect content = ContentOf(w);
  return FramedWindow{name, Rect{short(content.top - kTitleBarHeight), short(content.left - 1),
                                 short(content.bottom + 1), short(content.right + 1)}};
}

bool FramesMeet(const Rect &a, const Rect &b) {
  Rect common;
  return SectRect(&a, &b, &common);
}

std::string Where(const FramedWindow &w) {
  return std::string(w.name) + " at " + std::to_string(w.frame.left) + "," + std::to_string(w.frame.top) + " to " +
         std::to_string(w.frame.right) + "," + std::to_string(w.frame.bottom);
}

struct ScreenSize {
  short width, height;
};

class WindowPlaces : public testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("windowplaces");
    SetScreenDefaults(1280, 1024);
    controlPanelWasOpen = 1;
    layersInfoWasOpen = 0;
    loadLogFlags |= 1u;
  }
  void TearDown() override {
    for (WindowSlot *s : {&layersInfoSlot, &edmInfoSlot, &cavitiesSlot, &ramaWindowSlot, &controlPanelSlot,
                          &alignWindowSlot})
      DisposeWindowRef(s);
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
  }
  // Each window closed and the defaults of a screen width x height.
  void StartAfreshOn(short width, short height) {
    TearDown();
    SetUp();
    SetScreenDefaults(width, height);
  }
  // A load (its log, the tool window, the Control Panel) and then the
  // auxiliary windows, each at its slot's place.
  void OpenAll() {
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_NE(toolbarSlot.window, nullptr);
    ASSERT_NE(controlPanelSlot.window, nullptr);
    ASSERT_NE(textWindows[0].window, nullptr) << "no load log";
    OpenLayersInfos();
    OpenRamaWindow(0);
    OpenCavitiesWindow(0);
    OpenEdmInfo();
  }
};

TEST_F(WindowPlaces, AtTheirDefaultsWindowsOpenClearOfTheToolWindowThePanelAndEachOther) {
  OpenAll();
  const FramedWindow tools = FrameOfWindow("the tool window", toolbarSlot.window);
  const FramedWindow log = FrameOfWindow("the load log", textWindows[0].window);
  FramedWindow header = FrameOfWindow("the Control Panel's header", controlPanelSlot.window);
  header.frame.bottom = short(ContentOf(controlPanelSlot.window).top + 66);
  const std::vector<FramedWindow> auxiliary = {
      FrameOfWindow("Layers Infos", layersInfoSlot.window), FrameOfWindow("the Ramachandran plot", ramaWindowSlot.window),
      FrameOfWindow("Cavities", cavitiesSlot.window), FrameOfWindow("EDM Infos", edmInfoSlot.window),
      FrameOfWindow("the Control Panel", controlPanelSlot.window)};
  const Rect menuBar = {0, 0, GetMBarHeight(), 1280};
  EXPECT_FALSE(FramesMeet(log.frame, tools.frame)) << Where(log);
  EXPECT_FALSE(FramesMeet(log.frame, header.frame)) << Where(log);
  EXPECT_FALSE(FramesMeet(log.frame, menuBar)) << Where(log);
  for (size_t i = 0; i < auxiliary.size(); i++) {
    EXPECT_FALSE(FramesMeet(auxiliary[i].frame, tools.frame)) << Where(auxiliary[i]) << " covers " << Where(tools);
    // The panel (the last) is docked under the bar; a window manager's
    // frame around it is the X host's to keep below the bar.
    if (i + 1 < auxiliary.size()) EXPECT_FALSE(FramesMeet(auxiliary[i].frame, menuBar)) << Where(auxiliary[i]);
    EXPECT_LE(auxiliary[i].frame.bottom, 1024) << Where(auxiliary[i]);
    for (size_t j = i + 1; j < auxiliary.size(); j++)
      EXPECT_FALSE(FramesMeet(auxiliary[i].frame, auxiliary[j].frame))
          << Where(auxiliary[i]) << " and " << Where(auxiliary[j]);
  }
  // A second log keeps off them too: the plot stands where its step below
  // the first would be.
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_NE(textWindows[1].window, nullptr);
  const FramedWindow second = FrameOfWindow("the second log", textWindows[1].window);
  EXPECT_FALSE(FramesMeet(second.frame, tools.frame)) << Where(second);
  for (const FramedWindow &a : auxiliary)
    EXPECT_FALSE(FramesMeet(second.frame, a.frame)) << Where(second) << " covers " << Where(a);
  // Layers Infos grown by the load stays clear of the tool window.
  EXPECT_FALSE(FramesMeet(FrameOfWindow("Layers Infos", layersInfoSlot.window).frame, tools.frame));
}

// With nothing in the way each further log opens a step below the last.
TEST_F(WindowPlaces, LogsStepBelowEachOtherWhereNothingIsInTheWay) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_NE(textWindows[1].window, nullptr);
  EXPECT_EQ(ContentOf(textWindows[1].window).top, ContentOf(textWindows[0].window).top + 16);
  EXPECT_EQ(ContentOf(textWindows[1].window).left, ContentOf(textWindows[0].window).left + 16);
}

// On a large and a small screen every window at its default place has its
// frame on the screen, a short report whose first line is wider than the
// screen too; Layers Infos stays where it is while a load grows it.
TEST_F(WindowPlaces, AtTheirDefaultsFramesLieOnTheScreen) {
  const std::string folder = ScratchFolder("windowplaces_report");
  const std::string report = folder + "/report.E";
  {
    std::ofstream out(report);
    out << std::string(222, '=') << "\n";
    for (int i = 1; i <= 20; i++) out << "residue " << i << "    1.0    2.0    3.0\n";
  }
  // The last: a desktop whose task bar keeps the screen's bottom 30 rows
  // (icewm's), which the windows' frames leave free.
  const struct Screen {
    short width, height, taskBar;
  } screens[] = {{1280, 1024, 0}, {1024, 768, 0}, {1280, 1024, 30}};
  for (const Screen &screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", task bar " +
                 std::to_string(screen.taskBar));
    TearDown();
    SetUp();
    SetScreenDefaults(screen.width, screen.height);
    const Rect workArea = {0, 0, short(screen.height - screen.taskBar), screen.width};
    HeadlessSetWorkArea(screen.taskBar ? &workArea : nullptr);
    OpenAll();
    const Rect layersBefore = ContentOf(layersInfoSlot.window);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(OpenTextWindow(report.c_str()), 0);
    ASSERT_NE(textWindows[2].window, nullptr) << "the report is the third text window";
    const Rect layersAfter = ContentOf(layersInfoSlot.window);
    EXPECT_EQ(layersAfter.top, layersBefore.top) << "Layers Infos moved while it grew";
    EXPECT_EQ(layersAfter.left, layersBefore.left) << "Layers Infos moved while it grew";
    EXPECT_GT(layersAfter.bottom - layersAfter.top, layersBefore.bottom - layersBefore.top);
    const std::vector<FramedWindow> all = {
        FrameOfWindow("the tool window", toolbarSlot.window), FrameOfWindow("the first log", textWindows[0].window),
        FrameOfWindow("the second log", textWindows[1].window), FrameOfWindow("the report", textWindows[2].window),
        FrameOfWindow("Layers Infos", layersInfoSlot.window),
        FrameOfWindow("the Ramachandran plot", ramaWindowSlot.window), FrameOfWindow("Cavities", cavitiesSlot.window),
        FrameOfWindow("EDM Infos", edmInfoSlot.window),
        FrameOfWindow("the Control Panel", controlPanelSlot.window)};
    for (const FramedWindow &w : all) {
      EXPECT_GE(w.frame.left, 0) << Where(w);
      EXPECT_GE(w.frame.top, 0) << Where(w);
      EXPECT_LE(w.frame.right, screen.width) << Where(w);
      EXPECT_LE(w.frame.bottom, workArea.bottom) << Where(w);
    }
    HeadlessSetWorkArea(nullptr);
  }
}

// A panel's strip along the top of the screen that appears after the
// windows came up (the Xfce panel starting with the program): the menu bar
// moves down below it, and the next fit puts every title bar below the
// bar, the other windows still clear of the tool window.
TEST_F(WindowPlaces, APanelsStripAppearingLaterHasEveryTitleBarFittedBelowTheMovedMenuBar) {
  OpenAll();
  const Rect strip = {27, 0, 1024, 1280};
  HeadlessSetWorkArea(&strip);
  tbmenu::FollowWorkArea(false);
  ASSERT_EQ(GetMBarHeight(), 47) << "the menu bar did not follow the work area";
  RefitWindowsToNewFrames();
  const FramedWindow tools = FrameOfWindow("the tool window", toolbarSlot.window);
  const std::vector<FramedWindow> all = {
      tools, FrameOfWindow("the load log", textWindows[0].window),
      FrameOfWindow("Layers Infos", layersInfoSlot.window),
      FrameOfWindow("the Ramachandran plot", ramaWindowSlot.window), FrameOfWindow("Cavities", cavitiesSlot.window),
      FrameOfWindow("EDM Infos", edmInfoSlot.window), FrameOfWindow("the Control Panel", controlPanelSlot.window)};
  for (const FramedWindow &w : all) {
    EXPECT_GE(w.frame.top, GetMBarHeight()) << Where(w) << " has its title bar under the menu bar";
    if (w.name != tools.name) EXPECT_FALSE(FramesMeet(w.frame, tools.frame)) << Where(w) << " lies over " << Where(tools);
  }
  HeadlessSetWorkArea(nullptr);
  tbmenu::FollowWorkArea(false);
}

// With Layers Infos, the plot and the Align window filling the room below
// the tool window, a report (an energy report's width and length) opens
// below the tool window, shorter, rather than over its buttons and prompt
// line, and clear of the Control Panel's header where there is a place for
// that: on a large and a small screen, and on one so narrow that the panel
// opens below the tool window (the report goes below the panel's header).
TEST_F(WindowPlaces, AReportOpensBelowTheToolWindowWhereTheOthersFillTheRoom) {
  const std::string report = ScratchFolder("windowplaces_filled") + "/report.E";
  {
    std::ofstream out(report);
    out << "//" << std::string(220, '-') << "\n";
    for (int i = 1; i <= 300; i++) out << "ALA " << i << std::string(180, ' ') << "1.000   2.000   3.000   4.000\n";
  }
  const ScreenSize screens[] = {{1280, 1024}, {1024, 768}, {800, 600}};
  for (const ScreenSize &screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    StartAfreshOn(screen.width, screen.height);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    OpenLayersInfos();
    OpenRamaWindow(0);
    OpenAlignWindow(0);
    ASSERT_NE(alignWindowSlot.window, nullptr);
    ASSERT_EQ(OpenTextWindow(report.c_str()), 0);
    ASSERT_NE(textWindows[1].window, nullptr) << "the report is the second text window";
    const FramedWindow shown = FrameOfWindow("the report", textWindows[1].window),
                       tools = FrameOfWindow("the tool window", toolbarSlot.window);
    FramedWindow header = FrameOfWindow("the Control Panel's header", controlPanelSlot.window);
    header.frame.bottom = short(ContentOf(controlPanelSlot.window).top + 66);
    EXPECT_FALSE(FramesMeet(shown.frame, tools.frame)) << Where(shown) << " covers " << Where(tools);
    EXPECT_FALSE(FramesMeet(shown.frame, header.frame)) << Where(shown) << " covers " << Where(header);
    EXPECT_GE(shown.frame.top, GetMBarHeight()) << Where(shown) << " reaches into the menu bar";
    EXPECT_LE(shown.frame.bottom, screen.height) << Where(shown);
  }
}

// Where no place is clear of the auxiliary windows and the Control Panel
// (a tall plot, Layers Infos across the screen's middle, a log low on the
// left), the plot keeps clear of the tool window and the load log before it
// keeps clear of the tool window alone: beside the log rather than over it.
TEST_F(WindowPlaces, WhereTheOthersLeaveNoRoomThePlotKeepsClearOfTheLogAndTheToolWindow) {
  SetScreenDefaults(1024, 768);
  textWindows[0].savedTop = 380;
  textWindows[0].savedLeft = 2;
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_NE(textWindows[0].window, nullptr) << "no load log";
  const FramedWindow log = FrameOfWindow("the load log", textWindows[0].window);
  layersInfoSlot.savedTop = 300;
  layersInfoSlot.savedLeft = short(log.frame.right + 100);
  OpenLayersInfos();
  ramaWindowSlot.rect = {0, 0, 360, 360};
  OpenRamaWindow(0);
  ASSERT_NE(ramaWindowSlot.window, nullptr);
  const FramedWindow plot = FrameOfWindow("the plot", ramaWindowSlot.window),
                     tools = FrameOfWindow("the tool window", toolbarSlot.window),
                     layers = FrameOfWindow("Layers Infos", layersInfoSlot.window);
  // The case as meant: the plot has no place clear of Layers Infos.
  ASSERT_TRUE(FramesMeet(plot.frame, layers.frame)) << Where(plot) << " and " << Where(layers);
  EXPECT_FALSE(FramesMeet(plot.frame, tools.frame)) << Where(plot) << " covers " << Where(tools);
  EXPECT_FALSE(FramesMeet(plot.frame, log.frame)) << Where(plot) << " covers " << Where(log);
  EXPECT_GE(plot.frame.top, GetMBarHeight()) << Where(plot);
  EXPECT_LE(plot.frame.bottom, 768) << Where(plot);
}

// Layers Infos opened where a large plot (at a place the user gave) leaves
// no room clear of the others covers the plot, below the tool window,
// rather than the tool window.
TEST_F(WindowPlaces, AnInfoWindowWithNoRoomClearOfTheOthersKeepsOffTheToolWindow) {
  SetScreenDefaults(1024, 768);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ramaWindowSlot.savedTop = 150;
  ramaWindowSlot.savedLeft = 4;
  ramaWindowSlot.rect = {0, 0, 600, 700};
  OpenRamaWindow(0);
  OpenLayersInfos();
  ASSERT_NE(layersInfoSlot.window, nullptr);
  const FramedWindow layers = FrameOfWindow("Layers Infos", layersInfoSlot.window),
                     tools = FrameOfWindow("the tool window", toolbarSlot.window),
                     plot = FrameOfWindow("the plot", ramaWindowSlot.window);
  EXPECT_FALSE(FramesMeet(layers.frame, tools.frame)) << Where(layers) << " covers " << Where(tools);
  EXPECT_GE(layers.frame.top, GetMBarHeight()) << Where(layers);
  // The case as meant: no place clear of the plot.
  EXPECT_TRUE(FramesMeet(layers.frame, plot.frame)) << Where(layers) << " and " << Where(plot);
}

// On a screen narrower than the tool window and the Control Panel side by
// side, the panel at its default place opens below the tool window, on the
// screen, rather than over the tool window's right end (its help and Front
// buttons); where they fit side by side it stays docked under the menu bar.
TEST_F(WindowPlaces, TheControlPanelKeepsOffTheToolWindowOnANarrowScreen) {
  const ScreenSize screens[] = {{640, 480}, {800, 600}, {1280, 1024}};
  short dockedTop = 0;
  for (const ScreenSize &screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    StartAfreshOn(screen.width, screen.height);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_NE(controlPanelSlot.window, nullptr);
    const FramedWindow panel = FrameOfWindow("the Control Panel", controlPanelSlot.window),
                       tools = FrameOfWindow("the tool window", toolbarSlot.window);
    EXPECT_FALSE(FramesMeet(panel.frame, tools.frame)) << Where(panel) << " covers " << Where(tools);
    EXPECT_LE(panel.frame.bottom, screen.height) << Where(panel);
    EXPECT_LE(panel.frame.right, screen.width) << Where(panel);
    dockedTop = ContentOf(controlPanelSlot.window).top;
  }
  EXPECT_EQ(dockedTop, GetMBarHeight()) << "the panel left its place under the menu bar on a wide screen";
}

// A place kept from a larger screen is brought back onto this one, frame
// and all; the window keeps its size where it fits.
TEST_F(WindowPlaces, StoredPlacesOffTheScreenAreBroughtBack) {
  SetScreenDefaults(1024, 768);
  for (WindowSlot *s : {&layersInfoSlot, &ramaWindowSlot, &textWindows[0], &controlPanelSlot, &edmInfoSlot}) {
    s->savedTop = 1150;
    s->savedLeft = 1500;
  }
  OpenAll();
  const std::vector<FramedWindow> all = {
      FrameOfWindow("the load log", textWindows[0].window), FrameOfWindow("Layers Infos", layersInfoSlot.window),
      FrameOfWindow("the Ramachandran plot", ramaWindowSlot.window), FrameOfWindow("EDM Infos", edmInfoSlot.window),
      FrameOfWindow("the Control Panel", controlPanelSlot.window)};
  for (const FramedWindow &w : all) {
    EXPECT_GE(w.frame.left, 0) << Where(w);
    EXPECT_GE(w.frame.top, GetMBarHeight()) << Where(w);
    EXPECT_LE(w.frame.right, 1024) << Where(w);
    EXPECT_LE(w.frame.bottom, 768) << Where(w);
  }
  EXPECT_EQ(ContentOf(ramaWindowSlot.window).right - ContentOf(ramaWindowSlot.window).left, 300);
  EXPECT_EQ(ContentOf(ramaWindowSlot.window).bottom - ContentOf(ramaWindowSlot.window).top, 300);
}

// A preference file saved on a larger screen, read on a smaller one: each
// window opens on this screen, frame and all, at the size it was saved with
// where that fits, not at its default place; and the file saved again keeps
// the places and sizes as the user gave them.
TEST_F(WindowPlaces, PlacesSavedOnALargerScreenOpenOnThisOneAndAreSavedAsTheyWere) {
  const std::string folder = ScratchFolder("windowplaces_prefs");
  // Layers Infos takes its size from what it lists, Align its height.
  struct Saved {
    const char *name;
    WindowSlot *slot;
    short top, left, width, height;
    bool sized;
  } const saved[] = {{"the tool window", &toolbarSlot, 1000, 900, 670, 55, true},
                     {"Align", &alignWindowSlot, 1100, 700, 600, 0, true},
                     {"the Control Panel", &controlPanelSlot, 300, 1400, 185, 700, true},
                     {"Layers Infos", &layersInfoSlot, 900, 1300, 250, 60, false},
                     {"the Ramachandran plot", &ramaWindowSlot, 800, 1250, 320, 320, true}};
  SetScreenDefaults(1600, 1200);
  for (const Saved &s : saved) {
    s.slot->savedTop = s.top;
    s.slot->savedLeft = s.left;
    s.slot->rect.right = s.width;
    s.slot->rect.bottom = s.height;
  }
  ASSERT_EQ(WritePreferences((folder + "/larger.prf").c_str()), 0);

  SetScreenDefaults(1024, 768);
  ASSERT_EQ(ReadPreferences((folder + "/larger.prf").c_str()), 0);
  OpenAll();
  OpenAlignWindow(0);
  ASSERT_NE(alignWindowSlot.window, nullptr);
  for (const Saved &s : saved) {
    const FramedWindow w = FrameOfWindow(s.name, s.slot->window);
    EXPECT_GE(w.frame.left, 0) << Where(w);
    EXPECT_GE(w.frame.top, GetMBarHeight()) << Where(w);
    EXPECT_LE(w.frame.right, 1024) << Where(w);
    EXPECT_LE(w.frame.bottom, 768) << Where(w);
  }
  const Rect align = ContentOf(alignWindowSlot.window), tools = ContentOf(toolbarSlot.window);
  EXPECT_EQ(align.right - align.left, 600) << "Align did not keep its width";
  EXPECT_GT(align.left, 4) << "Align opened at its default place";
  EXPECT_EQ(tools.right - tools.left, kToolWindowWidth) << "the tool window was cut though it fits";
  EXPECT_EQ(ContentOf(ramaWindowSlot.window).right - ContentOf(ramaWindowSlot.window).left, 320);

  ASSERT_EQ(WritePreferences((folder + "/again.prf").c_str()), 0);
  SetScreenDefaults(1600, 1200);
  ASSERT_EQ(ReadPreferences((folder + "/again.prf").c_str()), 0);
  for (const Saved &s : saved) {
    EXPECT_EQ(s.slot->savedTop, s.top) << s.name;
    EXPECT_EQ(s.slot->savedLeft, s.left) << s.name;
    if (s.sized) EXPECT_EQ(s.slot->rect.right, s.width) << s.name;
    if (s.sized && s.slot != &alignWindowSlot) EXPECT_EQ(s.slot->rect.bottom, s.height) << s.name;
  }
}

// Places the user gave (or the preference file kept) stand, also over the
// tool window.
TEST_F(WindowPlaces, SavedPlacesAreKeptWhereTheyCoverOtherWindows) {
  layersInfoSlot.savedTop = 52;  // 32 below the frame's top: content at 20
  layersInfoSlot.savedLeft = 100;
  ramaWindowSlot.savedTop = 60;
  ramaWindowSlot.savedLeft = 40;
  textWindows[0].savedTop = 50;
  textWindows[0].savedLeft = 30;
  OpenAll();
  EXPECT_EQ(ContentOf(layersInfoSlot.window).top, 20);
  EXPECT_EQ(ContentOf(layersInfoSlot.window).left, 100);
  EXPECT_EQ(ContentOf(ramaWindowSlot.window).top, 60);
  EXPECT_EQ(ContentOf(ramaWindowSlot.window).left, 40);
  EXPECT_EQ(ContentOf(textWindows[0].window).top, 50);
  EXPECT_EQ(ContentOf(textWindows[0].window).left, 30);
}

}  // namespace
