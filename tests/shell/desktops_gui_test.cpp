// The real program under each desktop's window manager (twm with title bars,
// openbox, fluxbox, metacity, icewm and xfwm4, each on an Xvfb of its own,
// each a test of its own), driven as a user does: a click beside a dialog,
// an alert or the Open chooser (each with a title) leaves it in front of
// every other window of the program with the keyboard (under twm with the
// pointer gone to the desktop), and when Esc closes it the keyboard is back
// where it was;
// opening and closing a window and an alert leaves the other windows (the 3D
// view among them) stacked as they were; keys reach the 3D view under the
// pointer whichever window has the keyboard, a held key acting at each of
// its repeats; a click on a menu title leaves
// the menu open for the next click, which chooses, and Esc closes it; Esc
// over the view ends a pick back in the tool mode chosen before it, and Esc
// that closes a menu over the view is the menu's alone; another program's
// window in front keeps its place and the keyboard after a dialog of ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Menus.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
#include "toolbox/menus/menus_internal.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_DESKTOPS_DISPLAY";
constexpr char kServer[] = "-screen 0 1280x1024x24 +extension GLX";
constexpr short kOpenItem = 1, kCloseItem = 11, kAddCTerminalOxygensItem = 5, kHBondThresholdItem = 19;
constexpr short kToolbarItem = 1, kLayerInfosItem = 4, kAlignItem = 3, kRamachandranItem = 6;
// The bottom-right corner of the screen: the desktop, off every window.
constexpr int kDesktopX = 1270, kDesktopY = 1015;

// This test again in a process on a display of its own, where the window
// manager can take the screen; true in that inner run.
bool InOwnProcess() { return InOwnDisplayProcess(kOwnDisplay, kServer); }

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The program's windows shown now: its Toolbox windows and the 3D view.
std::vector<std::string> ProgramWindows() {
  std::vector<std::string> ids;
  std::istringstream in(Shell("xdotool search --onlyvisible --classname '^window$'"));
  for (std::string id; in >> id;) ids.push_back(id);
  std::istringstream views(Shell("xdotool search --onlyvisible --name '^Celvane accellerated with OpenGL$'"));
  for (std::string id; views >> id;) ids.push_back(id);
  return ids;
}

bool Shows(const std::string &window) {
  const std::vector<std::string> shown = ProgramWindows();
  return std::find(shown.begin(), shown.end(), window) != shown.end();
}

// The window of the program that came up since before ("" when none did
// within two minutes).
std::string NewWindowSince(const std::vector<std::string> &before) {
  std::string shown;
  WaitUntil([&] {
    for (const std::string &id : ProgramWindows())
      if (std::find(before.begin(), before.end(), id) == before.end()) shown = id;
    return !shown.empty();
  }, 120.0);
  return shown;
}

bool Inside(const WindowPlace &w, int x, int y) {
  return x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height;
}

// A point of the area that no window of the program stacked above `window`
// covers with its frame, the nearest to its middle (a title bar's ends hold
// the window manager's buttons); false when there is none.
bool UncoveredPoint(const std::string &window, const WindowPlace &area, int *x, int *y) {
  const std::vector<std::string> order = StackingOf(ProgramWindows());
  const auto at = std::find(order.begin(), order.end(), window);
  if (at == order.end()) return false;
  std::vector<WindowPlace> above;
  for (auto w = at + 1; w != order.end(); ++w) above.push_back(FramePlaceOf(*w));
  for (int row = 0; row < 9; row++) {
    const int py = area.y + area.height * (5 + Outwards(row)) / 10;
    for (int col = 0; col < 15; col++) {
      const int px = area.x + area.width * (10 + Outwards(col)) / 20;
      bool covered = false;
      for (const WindowPlace &o : above) covered |= Inside(o, px, py);
      if (!covered) {
        *x = px;
        *y = py;
        return true;
      }
    }
  }
  return false;
}

// A point of the screen that no window of the program covers with its
// frame, the nearest to the bottom-right corner: the bare desktop (a tall
// Control Panel may reach the corner itself).
struct ScreenPoint {
  int x, y;
};
ScreenPoint BareDesktopPoint() {
  std::vector<WindowPlace> frames;
  for (const std::string &w : ProgramWindows()) frames.push_back(FramePlaceOf(w));
  for (int y = kDesktopY; y > 0; y -= 20)
    for (int x = kDesktopX; x > 0; x -= 20) {
      bool covered = false;
      for (const WindowPlace &f : frames) covered |= Inside(f, x, y);
      if (!covered) return {x, y};
    }
  ADD_FAILURE() << "the program's windows cover the screen";
  return {kDesktopX, kDesktopY};
}

// A click on the bare desktop once the window manager has seen the pointer arrive.
void ClickOnBareDesktop() {
  const ScreenPoint p = BareDesktopPoint();
  ClickAt(p.x, p.y);
}

// A point on the window's content where nothing of the program covers it,
// as the windows stand when asked.
std::function<bool(int *, int *)> OnContent(const std::string &window) {
  return [window](int *x, int *y) { return UncoveredPoint(window, PlaceOf(window), x, y); };
}

// A click on the window's content where nothing of the program covers it.
void ClickOnContent(const std::string &window) { ClickOn(window, OnContent(window)); }

// The program on the fixtures under the window manager, the splash gone.
struct Desktop {
  std::string folder, user;
  WindowManagerRun wm;
  ProgramRun run;
  Desktop(const char *tag, WindowManagerKind manager)
      : folder(ScratchFolder(tag)), user(ScratchFolder(std::string(tag) + "_user")), wm(manager, folder) {}
};

std::string Tag(const char *what, WindowManagerKind manager) {
  return std::string(what) + "_" + WindowManagerWord(manager);
}

void StartOn(Desktop *d, bool withFile) {
  ASSERT_GT(d->wm.pid, 0) << "the window manager did not start";
  Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + d->folder + "/1ubq.pdb'");
  // A new user's start: the load log, the Control Panel beside the view.
  InitDefaultsForThisDisplay();
  controlPanelWasOpen = 1;
  d->run = StartWithSettings(d->user, withFile ? std::vector<std::string>{d->folder + "/1ubq.pdb"}
                                               : std::vector<std::string>{},
                             d->folder);
  ASSERT_GT(d->run.pid, 0) << "no tool window, or the splash stayed";
  WaitForProgramIdle();
}

class DesktopsOnX : public testing::TestWithParam<WindowManagerKind> {};

std::string ManagerName(const testing::TestParamInfo<WindowManagerKind> &p) { return WindowManagerWord(p.param); }

// Under the manager, the user clicks into the 3D view (it gets the
// keyboard, and comes to the front under a desktop that raises what is
// clicked) and brings up what open brings up; then clicks beside it, on the
// 3D view or on a load log's title bar: the window manager raises what was
// clicked, the program raises its dialog again.  The dialog stands above
// every other window of the program as X stacks them, Esc (under twm, with
// the pointer gone to the desktop) closes it, and the keyboard is where it
// was before.  With restful, the program also comes to rest with the dialog
// up after the first click: raised and given the keyboard once, nothing
// goes on answering the window manager.
void CheckClickBeside(WindowManagerKind manager, const char *tag, const std::function<void()> &open, bool restful) {
  const bool twm = manager == WindowManagerKind::kTwm;
  Desktop d(Tag(tag, manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "no 3D view";
  const std::vector<std::string> logs = LoadLogWindows();
  ASSERT_EQ(logs.size(), 1u) << "no load log";
  ChooseMenuItem(kBuildMenu, kAddCTerminalOxygensItem);  // the layer is edited: Delete asks first
  WaitForProgramIdle();

  const struct {
    const char *name;
    std::function<void()> click;
  } targets[] = {
      {"a click on the 3D view", [&] { ClickOnContent(view); }},
      {"a click on a load log's title bar", [&] { ClickOnTitleBar(logs[0]); }},
  };
  for (const auto &target : targets) {
    SCOPED_TRACE(target.name);
    ASSERT_NO_FATAL_FAILURE(ClickOnContent(view));
    WaitForProgramIdle();
    const std::string focus = KeyboardFocus();
    const std::vector<std::string> before = ProgramWindows();
    open();
    const std::string dialog = NewWindowSince(before);
    ASSERT_NE(dialog, "") << "it did not come up";
    // Titled for the desktop's frames and task bars (an alert with the program's name).
    EXPECT_NE(Shell("xdotool getwindowname " + dialog), "\n") << "it has no title";
    WaitForProgramIdle();
    ASSERT_NO_FATAL_FAILURE(target.click());
    WaitForProgramIdle();
    EXPECT_TRUE(WaitUntil([&] { return FrontmostOf(ProgramWindows()) == dialog; }, 10.0))
        << "window " << FrontmostOf(ProgramWindows()) << " stands in front of it";
    if (twm) {
      EXPECT_TRUE(PointerArrivesAt(kDesktopX, kDesktopY));
    }
    if (restful && &target == &targets[0]) EXPECT_TRUE(ProgramComesToRest(d.run, d.wm.pid));
    Shell("xdotool key Escape");
    const bool closed = WaitUntil([&] { return !Shows(dialog); }, 30.0);
    EXPECT_TRUE(closed) << "Esc did not reach it";
    if (!closed) {
      KeysOnceActivated(dialog, "key Escape");
      ASSERT_TRUE(WaitUntil([&] { return !Shows(dialog); }, 30.0)) << "it stayed";
    }
    WaitForProgramIdle();
    EXPECT_TRUE(WaitUntil([&] { return KeyboardFocus() == focus; }, 10.0))
        << "the keyboard went to " << KeyboardFocus() << ", not back to " << focus;
  }
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

// A test for each kind of modal window: all six clicks in one test, each
// waiting for the program and the window manager, outlast a test's time on
// a loaded machine.  A dialog (Prefs menu):
TEST_P(DesktopsOnX, AClickBesideADialogLeavesItInFrontWithTheKeyboard) {
  if (!InOwnProcess()) return;
  CheckClickBeside(GetParam(), "desktops_modal", [] { ChooseMenuItem(kPrefsMenu, kHBondThresholdItem); }, true);
}

// the "Save changes?" alert of Delete over the view on an edited layer:
TEST_P(DesktopsOnX, AClickBesideAnAlertLeavesItInFrontWithTheKeyboard) {
  if (!InOwnProcess()) return;
  CheckClickBeside(GetParam(), "desktops_alert", [] { Shell("xdotool key Delete"); }, false);
}

// the Open chooser, by its key equivalent over the view: a menu let go of
// over another window would give that window the keyboard under twm.
TEST_P(DesktopsOnX, AClickBesideTheOpenChooserLeavesItInFrontWithTheKeyboard) {
  if (!InOwnProcess()) return;
  CheckClickBeside(GetParam(), "desktops_chooser",
                   [] { Shell("xdotool keydown alt keydown o keyup o keyup alt"); }, false);
}

// The user brings the 3D view to the front with a click on its title bar,
// then opens Layers Infos (Wind menu) and closes it (File > Close), and
// presses Delete over the view on an edited layer and answers Esc: the new
// window comes up in front, and every other window keeps its place in the
// stack (but the alert's owner, the tool window, which window managers
// raise along with the alert).
TEST_P(DesktopsOnX, OpeningAndClosingWindowsLeavesTheOthersStackedAsTheyWere) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_stack", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  const std::string view = GraphicWindow(), tools = FindWindowNamed("Celvane");
  ASSERT_NE(view, "") << "no 3D view";
  ChooseMenuItem(kBuildMenu, kAddCTerminalOxygensItem);
  WaitForProgramIdle();
  ASSERT_NO_FATAL_FAILURE(ClickOnTitleBar(view));
  WaitForProgramIdle();
  const std::vector<std::string> shown = ProgramWindows();
  const std::vector<std::string> order = StackingOf(shown);
  ASSERT_EQ(order.size(), shown.size());

  ChooseMenuItem(kWindowMenu, kLayerInfosItem);
  const std::string infos = NewWindowSince(shown);
  ASSERT_NE(infos, "") << "Layers Infos did not open";
  WaitForProgramIdle();
  std::vector<std::string> now = ProgramWindows();
  EXPECT_EQ(FrontmostOf(now), infos) << "the new window is not in front";
  EXPECT_EQ(StackingOf(shown), order) << "opening Layers Infos restacked the other windows";

  ChooseMenuItem(kFileMenu, kCloseItem);
  ASSERT_TRUE(WaitUntil([&] { return !Shows(infos); }, 30.0)) << "File > Close left Layers Infos";
  WaitForProgramIdle();
  EXPECT_EQ(StackingOf(shown), order) << "closing Layers Infos restacked the other windows";

  KeysOn(view, OnContent(view), "key Delete");
  const std::string alert = NewWindowSince(shown);
  ASSERT_NE(alert, "") << "Delete asked nothing";
  WaitForProgramIdle();
  Shell("xdotool key Escape");
  ASSERT_TRUE(WaitUntil([&] { return !Shows(alert); }, 30.0)) << "Esc did not close the alert";
  WaitForProgramIdle();
  auto withoutTools = [&](std::vector<std::string> windows) {
    windows.erase(std::remove(windows.begin(), windows.end(), tools), windows.end());
    return windows;
  };
  EXPECT_EQ(withoutTools(StackingOf(shown)), withoutTools(order)) << "the alert restacked the other windows";
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

// The user clicks the Control Panel's title bar (under most desktops it
// takes the keyboard) and rests the pointer on the 3D view, with the
// server's key repeat on as a desktop has it (0.5 s, then 30 a second):
// Right steps the view's centre along the chain, tapped three times (each
// read and done before the next) and held, when each repeat steps it again
// while the key is down; = fits the view again after each.
TEST_P(DesktopsOnX, KeysReachTheViewUnderThePointer) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_keys", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  SetKeyRepeat(500, 33);
  const std::string view = GraphicWindow(), panel = FindWindowNamed("Control Panel");
  ASSERT_NE(view, "") << "no 3D view";
  ASSERT_NE(panel, "") << "no Control Panel";
  ASSERT_NO_FATAL_FAILURE(ClickOnTitleBar(panel));
  WaitForProgramIdle();
  ASSERT_TRUE(PointerArrivesOn(view, OnContent(view)));
  ASSERT_TRUE(WaitUntil([&] { return KeysReach(view); }, 120.0)) << "keys do not reach the view";
  WaitForProgramIdle();
  const ViewContent fitted = ReadViewContent(SettledView(view));
  ASSERT_GT(fitted.pixels, 0) << "the view shows nothing";
  auto shiftOf = [&](const ViewContent &c) {
    return std::abs(c.middleX - fitted.middleX) + std::abs(c.middleY - fitted.middleY);
  };

  const struct {
    const char *name;
    std::function<void()> keys;  // with the view fitted; its centre moves
  } rows[] = {
      {"Right tapped three times",
       [&] {
         for (int i = 0; i < 3; i++) {
           Shell("xdotool key Right");
           WaitForProgramIdle();
         }
         EXPECT_GT(shiftOf(ReadViewContent(SettledView(view))), 10) << "Right did not move the view's centre";
       }},
      {"Right held",
       [&] {
         // Let go once the view has shown its centre at two places while
         // the key was down: the press alone acts nowhere, so each came
         // from a repeat.
         std::set<std::pair<int, int>> centres;
         Shell("xdotool keydown Right");
         const bool stepped = WaitUntil([&] {
           const ViewContent now = ReadViewContent(CaptureWindow(view));
           if (now.pixels > 0 && shiftOf(now) > 0) centres.insert({now.middleX, now.middleY});
           return centres.size() >= 2;
         }, 60.0);
         Shell("xdotool keyup Right");
         WaitForProgramIdle();
         EXPECT_TRUE(stepped) << "held Right showed the view's centre at " << centres.size()
                              << " new places while down";
       }},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    row.keys();
    Shell("xdotool key equal");
    WaitForProgramIdle();
    EXPECT_LE(shiftOf(ReadViewContent(SettledView(view))), 4) << "= did not fit the view again";
  }
  EXPECT_EQ(QuitFromFileMenu(d.run), 0);
}

// The program's menu bar laid out in this process as the program lays it
// out, so that its titles and pull-downs can be found on the screen.
void LayOutProgramMenus() {
  UseProgramDialogs();
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
}

bool MenuShown(const Rect &menu) {
  for (const ScreenArea &a : OverrideWindows())
    if (a.left == menu.left && a.top == menu.top) return true;
  return false;
}

// A click on File opens its menu, which stays open; a second click on
// Open… opens the chooser.  A click on File again, and Esc closes the menu;
// once more, the pointer over Edit opens Edit's menu in place of File's, and
// a click on the desktop closes it.
TEST_P(DesktopsOnX, AClickOpensAMenuUntilTheNextClick) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_menus", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, false));
  LayOutProgramMenus();
  Rect file{}, edit{};
  ASSERT_TRUE(tbmenu::MenuTitleRect(kFileMenu, &file) && tbmenu::MenuTitleRect(kEditMenu, &edit));
  Rect fileMenu = tbmenu::PullDownRect(ProgramMenu(kFileMenu), file);
  Rect editMenu = tbmenu::PullDownRect(ProgramMenu(kEditMenu), edit);
  OnProgramMenuBar(&file, &fileMenu);
  OnProgramMenuBar(&edit, &editMenu);
  auto middle = [](const Rect &r) { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); };

  ASSERT_TRUE(ClickMenuTitle(kFileMenu)) << "a click on File opened nothing";
  WaitForProgramIdle();
  EXPECT_TRUE(MenuShown(fileMenu)) << "the File menu closed by itself";
  ClickOpenMenuItem(kFileMenu, kOpenItem);
  EXPECT_TRUE(WaitUntil([] { return WindowShown("Open"); }, 30.0)) << "a click on Open… opened no chooser";
  EXPECT_FALSE(MenuShown(fileMenu)) << "the menu stayed open";
  WaitForProgramIdle();
  Shell("xdotool key Escape");
  EXPECT_TRUE(WaitUntil([] { return !WindowShown("Open"); }, 30.0)) << "the chooser stayed";
  WaitForProgramIdle();

  ASSERT_TRUE(ClickMenuTitle(kFileMenu)) << "a click on File opened nothing";
  WaitForProgramIdle();
  Shell("xdotool key Escape");
  EXPECT_TRUE(WaitUntil([&] { return !MenuShown(fileMenu); }, 20.0)) << "Esc left the menu open";
  WaitForProgramIdle();

  ASSERT_TRUE(ClickMenuTitle(kFileMenu)) << "a click on File opened nothing";
  Shell("xdotool mousemove " + middle(edit));
  EXPECT_TRUE(WaitUntil([&] { return MenuShown(editMenu) && !MenuShown(fileMenu); }, 20.0))
      << "the pointer on Edit did not open its menu in place of File's";
  ClickAt(kDesktopX, kDesktopY);
  EXPECT_TRUE(WaitUntil([&] { return !MenuShown(editMenu); }, 20.0)) << "a click off the menus left Edit's open";
  WaitForProgramIdle();
  EXPECT_TRUE(ProgramComesToRest(d.run, d.wm.pid));
  EXPECT_EQ(QuitFromFileMenu(d.run), 0);
}

// The tool window's buttons (window coordinates): the three tool modes
// (rotate, translate, zoom) and the distance tool, the first pick tool.
constexpr int kModeButtonsH[] = {57, 89, 121};
constexpr int kDistanceButtonH = 159, kToolButtonsV = 19;

// The tool window's strip of mode and pick-tool buttons as drawn.
std::vector<unsigned char> ToolButtons(const std::string &tools) {
  const WindowImage image = CaptureWindow(tools);
  std::vector<unsigned char> strip;
  if (image.width < 176 || image.height < 36) return strip;
  for (int y = 3; y < 35; y++) strip.insert(strip.end(), image.At(41, y), image.At(175, y) + 3);
  return strip;
}

// A menu of the bar whose pull-down drops over the 3D view where nothing of
// the program covers it: its id, its pull-down and a point on both; false
// when none does.
bool MenuOverView(const std::string &view, short *menuId, Rect *menu, int *x, int *y) {
  const WindowPlace place = PlaceOf(view);
  Rect title{};
  for (short id : {kFileMenu, kEditMenu, kSelectMenu, kBuildMenu, kToolsMenu, kDisplayMenu, kColorMenu, kPrefsMenu,
                   kModellingMenu, kWindowMenu}) {
    if (!tbmenu::MenuTitleRect(id, &title)) continue;
    *menu = tbmenu::PullDownRect(ProgramMenu(id), title);
    OnProgramMenuBar(&title, menu);
    const int left = std::max<int>(menu->left + 4, place.x), right = std::min<int>(menu->right - 4, place.x + place.width);
    const int top = std::max<int>(menu->top + 4, place.y), bottom = std::min<int>(menu->bottom - 4, place.y + place.height);
    if (left < right && top < bottom && UncoveredPoint(view, WindowPlace{left, top, right - left, bottom - top}, x, y)) {
      *menuId = id;
      return true;
    }
  }
  return false;
}

// In each tool mode, the user lights the distance tool (a pick pending) and
// presses Esc with the pointer on the 3D view: the pick ends, and the mode
// chosen before it is lit again (a click on a tool button raises the view,
// and a desktop that gives a raised window the keyboard moves it from the
// tool window to the view and back: no suspend or resume of the program).
// Then the distance tool again, a menu that drops over the view opened by a
// click, the pointer resting on it there, and Esc, tapped (0.3 s) and then
// held past the server's repeat delay (0.5 s, then 30 a second): the menu
// closes and the pick stays, until Esc over the view.  Then, once, Esc held
// as long in the H-bond threshold dialog with the pointer on the view, and
// a click on the bare desktop (under openbox the keyboard goes to its own
// window): each leaves the pick, until Wind > Toolbar brings the tool
// window forward with the keyboard and Esc is pressed over the view.
TEST_P(DesktopsOnX, EscEndsAPickOverTheViewNotThroughAMenu) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_pick", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  LayOutProgramMenus();
  SetKeyRepeat(500, 33);
  const std::string view = GraphicWindow(), tools = FindWindowNamed("Celvane");
  ASSERT_NE(view, "") << "no 3D view";
  ASSERT_NE(tools, "") << "no tool window";
  // Keys with the pointer on the view where nothing of the program covers it.
  auto keysOverView = [&](const std::string &steps) { KeysOn(view, OnContent(view), steps); };
  auto escOverView = [&] {
    keysOverView("key Escape");
    WaitForProgramIdle();
  };
  for (int mode : kModeButtonsH) {
    SCOPED_TRACE("the mode button at " + std::to_string(mode));
    ClickAndWaitForProgram(tools, mode, kToolButtonsV);
    const std::vector<unsigned char> chosen = ToolButtons(tools);
    ClickAndWaitForProgram(tools, kDistanceButtonH, kToolButtonsV);
    const std::vector<unsigned char> picking = ToolButtons(tools);
    ASSERT_FALSE(picking == chosen) << "the distance tool did not light";
    ASSERT_NO_FATAL_FAILURE(escOverView());
    EXPECT_TRUE(ToolButtons(tools) == chosen) << "Esc over the view did not end the pick in the mode chosen before";

    ClickAndWaitForProgram(tools, kDistanceButtonH, kToolButtonsV);
    ASSERT_TRUE(ToolButtons(tools) == picking) << "the distance tool did not light again";
    for (const char *hold : {"0.3", "1.5"}) {
      SCOPED_TRACE(std::string("Esc held ") + hold + " s over the menu");
      short id = 0;
      Rect menu{};
      int x = 0, y = 0;
      ASSERT_TRUE(MenuOverView(view, &id, &menu, &x, &y)) << "no menu drops over the view";
      ASSERT_TRUE(ClickMenuTitle(id)) << "a click on the title opened nothing";
      Shell("xdotool mousemove " + At(x, y));
      WaitForProgramIdle();
      Shell(std::string("xdotool keydown Escape sleep ") + hold + " keyup Escape");
      EXPECT_TRUE(WaitUntil([&] { return !MenuShown(menu); }, 20.0)) << "Esc left the menu open";
      WaitForProgramIdle();
      EXPECT_TRUE(ToolButtons(tools) == picking) << "Esc that closed the menu ended the pick";
    }
    ASSERT_NO_FATAL_FAILURE(escOverView());
    EXPECT_TRUE(ToolButtons(tools) == chosen) << "Esc over the view did not end the pick in the mode chosen before";
  }
  const std::vector<unsigned char> chosen = ToolButtons(tools);
  const struct {
    const char *name;
    std::function<void()> act;  // with the pick pending; the pick stays
  } steps[] = {
      {"Esc held 1.5 s in the H-bond threshold dialog",
       [&] {
         const char *kTitle = "H-bond detection threshold";
         ChooseMenuItem(kPrefsMenu, kHBondThresholdItem);
         ASSERT_NE(FindWindowNamed(kTitle), "") << "no dialog";
         WaitForProgramIdle();
         keysOverView("keydown Escape sleep 1.5 keyup Escape");
         EXPECT_TRUE(WaitUntil([&] { return !WindowShown(kTitle); }, 30.0)) << "Esc did not close the dialog";
       }},
      {"a click on the bare desktop",
       [&] { ClickOnBareDesktop(); }},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.name);
    ClickAndWaitForProgram(tools, kDistanceButtonH, kToolButtonsV);
    const std::vector<unsigned char> picking = ToolButtons(tools);
    ASSERT_FALSE(picking == chosen) << "the distance tool did not light";
    ASSERT_NO_FATAL_FAILURE(step.act());
    WaitForProgramIdle();
    EXPECT_TRUE(ToolButtons(tools) == picking) << "it ended the pick";
    ChooseMenuItem(kWindowMenu, kToolbarItem);
    WaitForProgramIdle();
    ASSERT_NO_FATAL_FAILURE(escOverView());
    EXPECT_TRUE(ToolButtons(tools) == chosen) << "Esc over the view did not end the pick in the mode chosen before";
  }
  EXPECT_EQ(QuitFromFileMenu(d.run), 0);
}

// A file the program cannot read chosen in File > Open…: the message alert
// that comes straight after the chooser has gone holds the keyboard, and
// Return typed with the pointer on the bare desktop answers it.
TEST_P(DesktopsOnX, AnAlertStraightAfterAChooserHoldsTheKeyboard) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_alertafter", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  std::ofstream(d.folder + "/broken.pdb") << "This is no structure.\n";
  ChooseMenuItem(kFileMenu, kOpenItem);
  ASSERT_TRUE(OpenFromChooser(d.folder, "broken.pdb")) << "the chooser did not open broken.pdb";
  std::string alert;
  ASSERT_TRUE(WaitUntil([&] { return !(alert = MessageAlertWindow()).empty(); }, 60.0)) << "no message about the file";
  WaitForProgramIdle();
  EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(alert); }, 10.0))
      << "the alert does not hold the keyboard: it is with " << KeyboardFocus();
  const ScreenPoint desktop = BareDesktopPoint();
  KeysAt(desktop.x, desktop.y, "", "key Return");
  const bool answered = WaitUntil([&] { return !WindowViewable(alert); }, 30.0);
  EXPECT_TRUE(answered) << "Return did not reach the alert";
  if (!answered) ASSERT_TRUE(AnswerAlert()) << "the alert stayed";
  WaitForProgramIdle();
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, DesktopsOnX, testing::ValuesIn(kDesktopWindowManagers), ManagerName);

// Under openbox a click on the bare desktop gives the keyboard to the
// manager's own window; under twm the keyboard follows the pointer there,
// onto the root.  The user holds Alt and W over the 3D view, lets Alt go,
// clicks the desktop and lets W go there; then presses W again, brings the
// pointer back on the view, clicks there and lets W go: that W is no
// Alt-W, and no window closes.  The server's key repeat is off, so that no
// repeat of W reaches the view before the click.
class DesktopClickOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(DesktopClickOnX, AKeyPressedBeforeADesktopClickIsNoAltKeyAfterIt) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_altw", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  SetKeyRepeat(0, 0);
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "no 3D view";
  ChooseMenuItem(kWindowMenu, kRamachandranItem);
  ASSERT_NE(FindWindowNamed("Ramachandran Plot"), "") << "no Ramachandran Plot";
  WaitForProgramIdle();
  ChooseMenuItem(kWindowMenu, kAlignItem);
  const std::string align = FindWindowNamed("Align");
  ASSERT_NE(align, "") << "no Align window";
  WaitForProgramIdle();
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(align); }, 10.0)) << "the Align window did not take the keyboard";
  std::vector<std::string> before = ProgramWindows();
  std::sort(before.begin(), before.end());
  KeysOn(view, OnContent(view), "keydown alt keydown w keyup alt");
  WaitForProgramIdle();
  ClickOnBareDesktop();
  Shell("xdotool keyup w keydown w");
  ClickOn(view, OnContent(view));
  Shell("xdotool keyup w");
  WaitForProgramIdle();
  std::vector<std::string> after = ProgramWindows();
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "a window closed";
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, DesktopClickOnX,
                         testing::Values(WindowManagerKind::kOpenbox, WindowManagerKind::kTwm), ManagerName);

// Under a window manager that frames windows, while the H-bond threshold
// dialog runs, the user clicks into another program's window (xev) and
// types there: the keys reach it, and the dialog does not take the keyboard
// back from it.
class AnotherProgramOnX : public testing::TestWithParam<WindowManagerKind> {};

// Another program's window (xev, named celvane_other) over the middle of
// the window; its process id.
std::string XevOverTheMiddleOf(const std::string &window) {
  const WindowPlace middle = PlaceOf(window);
  return Shell("xev -name celvane_other -geometry 300x200+" + std::to_string(middle.x + middle.width / 2 - 150) + "+" +
               std::to_string(middle.y + middle.height / 2 - 100) + " >/dev/null 2>&1 & echo $!");
}

TEST_P(AnotherProgramOnX, KeysTypedIntoAnotherProgramBesideADialogStayThere) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_other", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  const char *kTitle = "H-bond detection threshold";
  ChooseMenuItem(kPrefsMenu, kHBondThresholdItem);
  const std::string dialog = FindWindowNamed(kTitle);
  ASSERT_NE(dialog, "") << "no dialog";
  WaitForProgramIdle();
  const std::string typed = d.folder + "/xev.txt";
  const std::string xev =
      Shell("xev -name celvane_other -geometry 300x200+900+650 >'" + typed + "' 2>&1 & echo $!");
  const std::string other = FindWindowNamed("celvane_other");
  ASSERT_NE(other, "") << "no xev window";
  WaitForProgramIdle();
  ClickIn(other, 150, 100);
  EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(other); }, 10.0)) << "the click did not give xev the keyboard";
  Shell("xdotool type --delay 50 qz");
  WaitForProgramIdle();
  EXPECT_TRUE(WaitUntil([&] { return Shell("cat '" + typed + "'").find("keysym 0x7a, z") != std::string::npos; },
                        10.0))
      << "the keys typed did not reach xev";
  EXPECT_TRUE(KeyboardWithin(other)) << "the dialog took the keyboard back: it went to " << KeyboardFocus();
  EXPECT_TRUE(WindowShown(kTitle)) << "the keys closed the dialog";
  Shell("kill " + xev);
  ASSERT_TRUE(WaitUntil([&] { return !WindowShown("celvane_other"); }, 30.0)) << "xev stayed";
  KeysOnceActivated(dialog, "key Escape");
  EXPECT_TRUE(WaitUntil([&] { return !WindowShown(kTitle); }, 30.0)) << "Esc did not close the dialog";
  WaitForProgramIdle();
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

// Another program's window (xev) in front over the 3D view, with the
// keyboard; a click on the program's menu bar brings up a dialog (the H-bond
// threshold dialog, the Open chooser), which takes the keyboard and stands
// in front of xev, and which Esc closes: the keyboard goes
// back to xev, and X stacks the program's windows below it again as they
// stood, whatever the window manager raised with the dialog (its owner,
// the tool window), so that what is typed next goes where the user sees it.
TEST_P(AnotherProgramOnX, ADialogOverAnotherProgramLeavesItInFrontWithTheKeyboard) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_otherfront", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  const std::string view = GraphicWindow(), tools = FindWindowNamed("Celvane");
  ASSERT_NE(view, "") << "no 3D view";
  const std::string xev = XevOverTheMiddleOf(view);
  const std::string other = FindWindowNamed("celvane_other");
  ASSERT_NE(other, "") << "no xev window";
  WaitForProgramIdle();
  ClickIn(other, 150, 100);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(other); }, 10.0)) << "the click did not give xev the keyboard";
  std::vector<std::string> windows = ProgramWindows();
  windows.push_back(other);
  const std::vector<std::string> before = StackingOf(windows);
  ASSERT_EQ(FrontmostOf({other, view}), other) << "xev is not in front of the view";
  const struct {
    const char *name;
    short menu, item;
    const char *title;
  } dialogs[] = {{"the H-bond threshold dialog", kPrefsMenu, kHBondThresholdItem, "H-bond detection threshold"},
                 {"the Open chooser", kFileMenu, kOpenItem, "Open"}};
  for (const auto &dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    ChooseMenuItem(dialog.menu, dialog.item);
    const std::string shown = FindWindowNamed(dialog.title);
    ASSERT_NE(shown, "") << "it did not come up";
    WaitForProgramIdle();
    ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(shown); }, 10.0)) << "it did not take the keyboard";
    // Holding the keyboard, it is in front of xev.
    EXPECT_TRUE(WaitUntil([&] { return FrontmostOf({other, shown}) == shown; }, 10.0))
        << "it holds the keyboard under xev";
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(shown); }, 30.0)) << "Esc did not close it";
    WaitForProgramIdle();
    EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(other); }, 10.0))
        << "the keyboard went to " << KeyboardFocusDescribed() << ", not back to xev";
    EXPECT_TRUE(WaitUntil([&] { return StackingOf(windows) == before; }, 10.0))
        << "X stacks the windows (back to front) " << testing::PrintToString(StackingOf(windows)) << ", before "
        << testing::PrintToString(before) << " (xev is " << other << ")";
  }
  Shell("kill " + xev);
  ASSERT_TRUE(WaitUntil([&] { return !WindowShown("celvane_other"); }, 30.0)) << "xev stayed";
  WaitForProgramIdle();
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

// Esc goes down in the Ramachandran Plot and comes up while another
// program's window (xev) has the keyboard for a moment the program does
// not see: stopped meanwhile, it finds the keyboard back with the plot (as
// when Esc closes a dialog and the window manager holds the keyboard until
// the window behind takes it).  The next Esc, in the Open chooser, is a new
// press and closes the chooser: it is no repeat of a press the plot took.
TEST_P(AnotherProgramOnX, EscLetGoWhileAnotherWindowHadTheKeyboardIsNoHeldKeyAfter) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_letgo", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  // No repeats while Esc is held: the program is seen at rest before it is stopped.
  SetKeyRepeat(0, 0);
  const std::string xev = Shell("xev -name celvane_other -geometry 300x200+900+650 >/dev/null 2>&1 & echo $!");
  const std::string other = FindWindowNamed("celvane_other");
  ASSERT_NE(other, "") << "no xev window";
  WaitForProgramIdle();
  ChooseMenuItem(kWindowMenu, kRamachandranItem);
  const std::string plot = FindWindowNamed("Ramachandran Plot");
  ASSERT_NE(plot, "") << "no Ramachandran Plot";
  WaitForProgramIdle();
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";
  const std::string back = KeyboardFocus();
  Shell("xdotool keydown Escape");
  WaitForProgramIdle();
  kill(d.run.pid, SIGSTOP);
  Shell("xdotool windowfocus --sync " + other + " keyup Escape windowfocus --sync " + back);
  kill(d.run.pid, SIGCONT);
  WaitForProgramIdle();

  ChooseMenuItem(kFileMenu, kOpenItem);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no Open chooser";
  WaitForProgramIdle();
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(chooser); }, 10.0)) << "the chooser does not hold the keyboard";
  Shell("xdotool key Escape");
  ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(chooser); }, 30.0)) << "Esc did not close the chooser";
  WaitForProgramIdle();
  Shell("kill " + xev);
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

// Another program's window (xev) over the middle of the 3D view; the
// Ramachandran Plot opened, xev clicked, then the plot's title clicked: the
// plot is in front with the keyboard.  The plot minimized, the window
// manager gives the keyboard where it chooses (openbox: back to xev): the
// window X shows in front of the others is the one with the keyboard, so
// that what is typed next goes where the user sees it.
TEST_P(AnotherProgramOnX, AfterTheFrontWindowIsMinimizedTheKeyboardIsWithTheWindowInFront) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  Desktop d(Tag("desktops_otherminimized", manager).c_str(), manager);
  ASSERT_NO_FATAL_FAILURE(StartOn(&d, true));
  const std::string view = GraphicWindow(), tools = FindWindowNamed("Celvane");
  ASSERT_NE(view, "") << "no 3D view";
  const std::string xev = XevOverTheMiddleOf(view);
  const std::string other = FindWindowNamed("celvane_other");
  ASSERT_NE(other, "") << "no xev window";
  WaitForProgramIdle();
  ChooseMenuItem(kWindowMenu, kRamachandranItem);
  const std::string plot = FindWindowNamed("Ramachandran Plot");
  ASSERT_NE(plot, "") << "no Ramachandran Plot";
  WaitForProgramIdle();
  ClickIn(other, 150, 100);
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(other); }, 10.0)) << "the click did not give xev the keyboard";
  ASSERT_NO_FATAL_FAILURE(ClickOnTitleBar(plot));
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";
  WaitForProgramIdle();
  std::vector<std::string> windows = ProgramWindows();
  windows.push_back(other);
  Shell("xdotool windowminimize " + plot);
  ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(plot); }, 30.0)) << "the plot was not minimized";
  WaitForProgramIdle();
  std::vector<std::string> shown;
  for (const std::string &w : windows)
    if (WindowViewable(w)) shown.push_back(w);
  const std::string front = FrontmostOf(shown);
  // The view stands for the tool window.
  auto keyed = [&] {
    return front == view || front == tools ? KeyboardWithin(view) || KeyboardWithin(tools) : KeyboardWithin(front);
  };
  EXPECT_TRUE(WaitUntil(keyed, 10.0)) << "X shows " << (front == other ? std::string("xev") : front)
                                      << " in front, the keyboard is with " << KeyboardFocusDescribed()
                                      << " (xev is " << other << ")";
  Shell("kill " + xev);
  ASSERT_TRUE(WaitUntil([&] { return !WindowShown("celvane_other"); }, 30.0)) << "xev stayed";
  WaitForProgramIdle();
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(d.run, &questions), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, AnotherProgramOnX,
                         testing::Values(WindowManagerKind::kOpenbox, WindowManagerKind::kMetacity), ManagerName);

}  // namespace
