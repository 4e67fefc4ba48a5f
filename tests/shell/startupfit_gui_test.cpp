// The real program as it starts beside a window manager, each case on an X
// server of its own: a manager that comes up with the program (started
// before it, or while the splash waits; the Xfce panel taking its strip of
// the screen before, while or after the windows come up), takes over from
// another, or frames the windows only after the program has placed them all
// on a guess (a manager too busy to answer, moving them as it frames them)
// gets the menu bar at the top of the work area, drawn whole, and
// every window fitted to its frames, each title bar below the menu bar and
// no window over the tool window, already while the splash waits and again
// once it has gone; the tool window shows its buttons.  The
// windows behind the start-up's question of how many models to load are
// drawn, and one click on a menu title opens its menu once it is answered;
// close requests a pager sends while the splash waits leave no
// window off the screen; and the 3D view keeps its picture beside the
// Stereo Display dialog, where the Prefs menu had been.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Menus.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/activity.h"
#include "support/celvanerun.h"
#include "support/desktops.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_STARTUP_FIT_DISPLAY";
constexpr char kCase[] = "CELVANE_STARTUP_FIT_CASE";
constexpr int kWidth = 1280, kHeight = 1024;

// Runs the test self once for each of count cases, each in a process of its
// own on a 1280 x 1024 X server; true in the inner run, whose case goes into
// *index.  Once a case has failed, the later ones of its window manager
// (manager(i)) are left out.
bool InnerRun(const char *self, size_t count, const std::function<std::string(size_t)> &name,
              const std::function<WindowManagerKind(size_t)> &manager, size_t *index) {
  const std::string server =
      "-screen 0 " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24 +extension GLX";
  return RunEachCase(kOwnDisplay, kCase, self, count, [&](size_t) { return server; }, name, manager, index);
}

// The same for a test of one case, under openbox.
bool InnerRunUnderOpenbox(const char *self) {
  size_t index = 0;
  return InnerRun(self, 1, [](size_t) { return std::string("under openbox"); },
                  [](size_t) { return WindowManagerKind::kOpenbox; }, &index);
}

std::string Describe(const WindowPlace &p) {
  std::ostringstream out;
  out << "(" << p.x << "," << p.y << " " << p.width << "x" << p.height << ")";
  return out.str();
}

bool Inside(const WindowPlace &inner, const WindowPlace &outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Meet(const WindowPlace &a, const WindowPlace &b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The title bar of the window's frame (the frame's top down to the content)
// lies in area.
bool TitleBarIn(const std::string &window, const WindowPlace &area) {
  const WindowPlace frame = FramePlaceOf(window), content = PlaceOf(window);
  return Inside(WindowPlace{frame.x, frame.y, frame.width, std::max(1, content.y - frame.y)}, area);
}

// The screen shows the tool window's buttons: its grey strips between the
// button groups whole, and the icons' black outlines on the buttons.
bool ToolButtonsShown(const std::string &tools) {
  const WindowImage image = CaptureWindow(tools);
  if (image.width < 431 || image.height < 36) return false;
  const int strips =
      CountColour(image, 35, 0, 41, 35, 192, 192, 192) + CountColour(image, 137, 0, 143, 35, 192, 192, 192);
  return strips == 2 * 6 * 35 && CountColour(image, 143, 3, 431, 35, 0, 0, 0) > 200;
}

// A scratch folder with the structures, and a user folder.
struct Folders {
  std::string folder, user;
};
Folders StructuresAndUser(const std::string &tag) {
  Folders f = {ScratchFolder(tag), ScratchFolder(tag + "_user")};
  for (const char *name : {"1ubq.pdb", "1d3z.pdb"}) {
    std::ifstream in(FixturePath(name));
    std::ofstream(f.folder + "/" + name) << in.rdbuf();
  }
  return f;
}

// A new user's first start: the splash, the Control Panel and the load log.
bool WriteNewUsersSettings(const Folders &f) {
  InitDefaultsForThisDisplay();
  showSplash = 1;
  controlPanelWasOpen = 1;
  loadLogFlags |= 1u;
  return WritePreferences((f.user + "/Default.prf").c_str()) == 0;
}

// A window manager process the test started, stopped at the end.
struct ManagerProcess {
  pid_t pid = -1;
  ~ManagerProcess() { StopProcess(pid); }
};

// A manager stopped (SIGSTOP) by the test, continued at the end whatever
// happened, so that it can be stopped in turn.
struct StoppedProcess {
  pid_t pid = -1;
  void Continue() {
    if (pid > 0) kill(pid, SIGCONT);
    pid = -1;
  }
  ~StoppedProcess() { Continue(); }
};

// The window manager's own process: the one launched, or under the shell
// that starts the Xfce desktop, its xfwm4.
pid_t ManagerItself(pid_t launched, WindowManagerKind kind) {
  if (kind != WindowManagerKind::kXfwm4 && kind != WindowManagerKind::kXfwm4Alone) return launched;
  std::istringstream found(Shell("pgrep -P " + std::to_string(launched) + " -x xfwm4"));
  pid_t pid = -1;
  found >> pid;
  return pid;
}

// Whether the X server answers a client within a few seconds (not held by a
// grab of a stopped process).
bool ServerAnswers() { return system("timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1") == 0; }

// Stops the manager as one too busy to answer, once it rests: stopped in
// the middle of its work it may hold the server grabbed, and no client would
// be answered (then it goes on, and is stopped at its next rest).
bool StopWhileResting(StoppedProcess *busy, pid_t pid) {
  for (int attempt = 0; attempt < 10; attempt++) {
    QuietWatch watch([pid] { return ActivityOf(pid); });
    if (!WaitUntil([&] { return watch.Quiet(1); }, 120)) return false;
    if (kill(pid, SIGSTOP) != 0) return false;
    busy->pid = pid;
    if (ServerAnswers()) return true;
    busy->Continue();
  }
  return false;
}

// How many windows, shown or not, X holds of that title (in any case).
size_t WindowsTitled(const std::string &name) {
  std::istringstream ids(Shell("xdotool search --name '^" + name + "$' 2>/dev/null"));
  size_t count = 0;
  for (std::string id; std::getline(ids, id);) count += !id.empty();
  return count;
}

// ---- Frames that appear with the start ----------------------------------

// How the window manager whose frames the windows get comes up.
enum class Arrives {
  kWhileTheSplashWaits,  // started after the program, its windows up
  kBefore,               // started before the program, as a desktop session does
  kReplacing,            // taking over from another once the start is over, no dialog up
  kBusy,                 // running before the program, but stopped: framing nothing until it has opened its windows
};
struct Arrival {
  const char *what;
  Arrives when;
  int aheadMs;  // kBefore: how long before the program
  bool everyManager;  // else only under the Xfce desktop: its panel takes its strip in its own time, and
                      // xfwm4 moves a window it frames late onto the screen
};
const Arrival kArrivals[] = {{"started while the splash waits", Arrives::kWhileTheSplashWaits, 0, true},
                             {"started right before the program", Arrives::kBefore, 0, true},
                             {"replacing another after the start", Arrives::kReplacing, 0, true},
                             {"started half a second before the program", Arrives::kBefore, 500, false},
                             {"started a second before the program", Arrives::kBefore, 1000, false},
                             {"busy until the program has opened its windows", Arrives::kBusy, 0, false}};

// The arrivals a manager is tried with: xfwm4 is not started to replace
// another, and comes with its panel, whose strip of the screen may appear
// before, while or after the program's windows do; without the panel, its
// compositor comes while the splash waits, the work area as it was.
std::vector<Arrival> ArrivalsOf(WindowManagerKind manager) {
  const bool panel = manager == WindowManagerKind::kXfwm4, alone = manager == WindowManagerKind::kXfwm4Alone;
  std::vector<Arrival> rows;
  for (const Arrival &a : kArrivals)
    if (alone ? a.when == Arrives::kWhileTheSplashWaits
              : (a.everyManager || panel) && !(panel && a.when == Arrives::kReplacing))
      rows.push_back(a);
  return rows;
}

// The menu bar stands at the top of the work area the desktop states, as
// X shows it, drawn whole; its bottom edge into *bottom.
testing::AssertionResult BarAtTheWorkAreasTop(int *bottom) {
  WindowPlace area = {0, 0, kWidth, kHeight};
  ScreenArea bar;
  bool shown = false;
  const bool placed = WaitUntil([&] {
    if (!StatedWorkArea(&area)) area = WindowPlace{0, 0, kWidth, kHeight};
    shown = ProgramMenuBar(&bar);
    return shown && bar.top == area.y && bar.width == kWidth;
  }, 30);
  if (!shown) return testing::AssertionFailure() << "no menu bar is shown";
  *bottom = bar.top + bar.height;
  if (!placed)
    return testing::AssertionFailure() << "the menu bar stands at " << bar.width << "x" << bar.height << "+"
                                       << bar.left << "+" << bar.top << ", the work area's top is " << area.y;
  if (!WaitUntil([] { return MenuBarShowsItsTitles(); }, 30))
    return testing::AssertionFailure() << "the menu bar at " << bar.top << " does not show its titles";
  return testing::AssertionSuccess();
}

// One of the program's windows at the start; the tool window comes first.
struct StartWindow {
  const char *name;
  std::string id;
};

// The menu bar stands at the top of the work area, drawn whole; each
// window's title bar lies on the screen below it, and no other window lies
// over the tool window.
void ExpectFitted(const StartWindow (&windows)[4], const char *when) {
  SCOPED_TRACE(when);
  const std::string &tools = windows[0].id;
  int barBottom = 0;
  EXPECT_TRUE(BarAtTheWorkAreasTop(&barBottom));
  const WindowPlace belowBar = {0, barBottom, kWidth, kHeight - barBottom};
  for (const StartWindow &w : windows)
    EXPECT_TRUE(WaitUntil([&] { return TitleBarIn(w.id, belowBar); }, 30))
        << w.name << " " << Describe(FramePlaceOf(w.id)) << " has its title bar out of the screen below the menu bar";
  for (const StartWindow &w : windows) {
    if (w.id == tools) continue;
    EXPECT_TRUE(WaitUntil([&] { return !Meet(FramePlaceOf(w.id), FramePlaceOf(tools)); }, 30))
        << w.name << " " << Describe(FramePlaceOf(w.id)) << " lies over the tool window "
        << Describe(FramePlaceOf(tools));
  }
}

void CheckArrival(WindowManagerKind then, const Arrival &a) {
  const Folders f = StructuresAndUser("startupfit_arrival");
  ASSERT_TRUE(WriteNewUsersSettings(f));
  ManagerProcess manager;
  StoppedProcess busy;
  ProgramRun run;
  if (a.when == Arrives::kBefore) {
    manager.pid = LaunchWindowManager(then, f.folder);
    ASSERT_GT(manager.pid, 0) << WindowManagerName(then) << " did not start";
    // The user's (or the session's) pace, not a wait for anything.
    if (a.aheadMs) usleep(useconds_t(a.aheadMs) * 1000);
  } else if (a.when == Arrives::kBusy) {
    manager.pid = StartWindowManager(then, f.folder);
    ASSERT_GT(manager.pid, 0) << WindowManagerName(then) << " did not start";
    const pid_t itself = ManagerItself(manager.pid, then);
    ASSERT_GT(itself, 0) << "no " << WindowManagerName(then) << " process";
    ASSERT_TRUE(StopWhileResting(&busy, itself)) << WindowManagerName(then) << " could not be stopped at a rest";
  } else if (a.when == Arrives::kReplacing) {
    // The other of the two.
    const WindowManagerKind first =
        then == WindowManagerKind::kOpenbox ? WindowManagerKind::kMetacity : WindowManagerKind::kOpenbox;
    manager.pid = StartWindowManager(first, f.folder);
    ASSERT_GT(manager.pid, 0) << WindowManagerName(first) << " did not start";
  }
  run = StartCelvane(f.user, {f.folder + "/1ubq.pdb"}, f.folder);
  if (a.when == Arrives::kBusy) {
    // The program has opened its windows, the splash last (X holds them,
    // not shown: the manager has not answered), and rests.
    ASSERT_TRUE(WaitUntil([&] {
      return WindowsTitled("Control Panel") >= 1 && WindowsTitled(f.user + "/inputlog1.txt") >= 1 &&
             WindowsTitled("Celvane accellerated with OpenGL") >= 2;
    }, 120)) << "the program did not open its windows";
    WaitForProgramIdle();
    busy.Continue();
  }
  ASSERT_TRUE(WaitUntil([] { return SplashShown(); }, 120)) << "no splash came up";
  const std::string tools = FindWindowNamed("Celvane"), panel = FindWindowNamed("Control Panel"),
                    log = FindWindowNamed(f.user + "/inputlog1.txt"), view = GraphicWindow();
  ASSERT_NE(tools, "") << "no tool window";
  ASSERT_NE(panel, "") << "no Control Panel";
  ASSERT_NE(log, "") << "no load log";
  ASSERT_NE(view, "") << "no 3D view";
  WaitForProgramIdle();
  if (a.when == Arrives::kWhileTheSplashWaits) {
    manager.pid = StartWindowManager(then, f.folder);
    ASSERT_GT(manager.pid, 0) << WindowManagerName(then) << " did not start";
    // Once it has framed the windows.
    WaitUntil([&] { return FramePlaceOf(log).height > PlaceOf(log).height; }, 30);
    WaitForProgramIdle();
  } else if (a.when == Arrives::kBefore && then == WindowManagerKind::kXfwm4) {
    // The panel takes its strip in its own time, maybe after the windows came up.
    ASSERT_TRUE(WaitUntil([] {
      WindowPlace area;
      return StatedWorkArea(&area) && area.y > 0;
    }, 60)) << "the panel took no strip of the screen";
    WaitForProgramIdle();
  }
  // Fitted already while the splash waits for its click: the windows around
  // it are what the user sees first.
  const StartWindow windows[] = {
      {"the tool window", tools}, {"the Control Panel", panel}, {"the load log", log}, {"the 3D view", view}};
  ExpectFitted(windows, "while the splash shows");
  ASSERT_TRUE(ClickSplashAway()) << "the splash stayed";
  WaitForProgramIdle();
  if (a.when == Arrives::kReplacing) {
    const pid_t replaced = manager.pid;
    manager.pid = StartWindowManager(then, f.folder, true);
    ASSERT_GT(manager.pid, 0) << WindowManagerName(then) << " did not take over";
    StopProcess(replaced);  // gone by itself: only reaped
    WaitForProgramIdle();
  }
  ExpectFitted(windows, "once the splash has gone");
  EXPECT_TRUE(WaitUntil([&] { return ToolButtonsShown(tools); }, 30)) << "the tool window's buttons are not shown";
  EXPECT_TRUE(ProgramComesToRest(run, manager.pid))
      << "the program keeps working: a configure loop with the window manager";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// A test of its own for each of the managers the windows come to, its
// arrivals in it.
class FramesThatAppearWithTheStart : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(FramesThatAppearWithTheStart, GetTheWindowsFitted) {
  const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(self->test_suite_name()) + "." + self->name();
  const WindowManagerKind then = GetParam();
  const std::vector<Arrival> arrivals = ArrivalsOf(then);
  size_t index = 0;
  if (!InnerRun(filter.c_str(), arrivals.size(),
                [&](size_t i) { return std::string(WindowManagerName(then)) + " " + arrivals[i].what; },
                [&](size_t) { return then; }, &index))
    return;
  SCOPED_TRACE(std::string(WindowManagerName(then)) + " " + arrivals[index].what);
  CheckArrival(then, arrivals[index]);
}

INSTANTIATE_TEST_SUITE_P(StartUpFitOnX, FramesThatAppearWithTheStart,
                         testing::Values(WindowManagerKind::kMetacity, WindowManagerKind::kOpenbox,
                                         WindowManagerKind::kXfwm4, WindowManagerKind::kXfwm4Alone),
                         [](const testing::TestParamInfo<WindowManagerKind> &info) {
                           return WindowManagerWord(info.param);
                         });

// ---- The windows behind the models question -------------------------------

constexpr char kModelsQuestion[] = "This File Contains More Than One Model";

// `celvane 1ubq.pdb 1d3z.pdb`: while the question of how many of 1d3z's
// models to load waits, the tool window, the first file's load log, the
// Control Panel's rows and the 3D view show what they hold, each where no
// window is in front of it.
TEST(StartUpFitOnX, TheWindowsBehindTheModelsQuestionAreDrawn) {
  if (!InnerRunUnderOpenbox("StartUpFitOnX.TheWindowsBehindTheModelsQuestion*")) return;
  const Folders f = StructuresAndUser("startupfit_models");
  ASSERT_TRUE(WriteNewUsersSettings(f));
  const WindowManagerRun wm(WindowManagerKind::kOpenbox, f.folder);
  ASSERT_GT(wm.pid, 0) << "openbox did not start";
  ProgramRun run = StartCelvane(f.user, {f.folder + "/1ubq.pdb", f.folder + "/1d3z.pdb"}, f.folder);
  ASSERT_TRUE(WaitUntil([] { return WindowShown(kModelsQuestion); }, 120)) << "no question came up";
  const std::string question = FindWindowNamed(kModelsQuestion);
  const std::string tools = FindWindowNamed("Celvane"), panel = FindWindowNamed("Control Panel"),
                    log = FindWindowNamed(f.user + "/inputlog1.txt"), view = GraphicWindow();
  ASSERT_NE(tools, "");
  ASSERT_NE(panel, "");
  ASSERT_NE(log, "");
  ASSERT_NE(view, "");
  WaitForProgramIdle();
  const WindowPlace over = FramePlaceOf(question), logFrame = FramePlaceOf(log), viewPlace = PlaceOf(view);
  // The view's molecule is looked for below the log.
  std::vector<WindowPart> parts = StartUpWindowParts(tools, panel, log);
  parts.push_back({view, std::max(0, logFrame.y + logFrame.height - viewPlace.y), 1 << 14, "the 3D view"});
  for (const WindowPart &part : parts) EXPECT_TRUE(DrawnOutside(part, over)) << "while the question waits";
  // One model of the second file, then the splash.
  KeysIn(question, 20, 20, "key Escape");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown(kModelsQuestion); }, 30)) << "Esc did not answer the question";
  EXPECT_TRUE(ClickSplashAway());
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// `celvane 1d3z.pdb` beside openbox and metacity: the question of how many
// models to load answered by a key (Esc: one, Return: as many as asked),
// the splash clicked away, one click on the File title opens the File menu.
TEST(StartUpFitOnX, OneClickOnATitleOpensItsMenuAfterTheModelsQuestion) {
  struct Case {
    WindowManagerKind manager;
    const char *key;
  };
  const Case kCases[] = {{WindowManagerKind::kOpenbox, "Escape"},
                         {WindowManagerKind::kOpenbox, "Return"},
                         {WindowManagerKind::kMetacity, "Escape"},
                         {WindowManagerKind::kMetacity, "Return"}};
  size_t index = 0;
  if (!InnerRun("StartUpFitOnX.OneClickOnATitleOpensItsMenuAfterTheModelsQuestion", 4,
                [&](size_t i) { return std::string(WindowManagerName(kCases[i].manager)) + " " + kCases[i].key; },
                [&](size_t i) { return kCases[i].manager; }, &index))
    return;
  const Case &c = kCases[index];
  SCOPED_TRACE(std::string(WindowManagerName(c.manager)) + ", the question answered with " + c.key);
  const Folders f = StructuresAndUser("startupfit_modelsclick");
  ASSERT_TRUE(WriteNewUsersSettings(f));
  const WindowManagerRun wm(c.manager, f.folder);
  ASSERT_GT(wm.pid, 0) << "the window manager did not start";
  ProgramRun run = StartCelvane(f.user, {f.folder + "/1d3z.pdb"}, f.folder);
  ASSERT_TRUE(WaitUntil([] { return WindowShown(kModelsQuestion); }, 120)) << "no question came up";
  KeysIn(FindWindowNamed(kModelsQuestion), 20, 20, "key " + std::string(c.key));
  ASSERT_TRUE(WaitUntil([] { return !WindowShown(kModelsQuestion); }, 30)) << c.key << " did not answer the question";
  ASSERT_TRUE(ClickSplashAway()) << "the splash stayed";
  WaitForProgramIdle();
  EXPECT_TRUE(ClickMenuTitle(kFileMenu)) << "one click on the File title opened nothing";
  Shell("xdotool key Escape");
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// ---- Close requests while the splash waits --------------------------------

// A pager's close of the Control Panel and of the load log while the splash
// waits (twm: the windows' own close messages) is acted on once the splash
// has gone, or not at all: every window stays on the screen, and the 3D
// view keeps its size.
TEST(StartUpFitOnX, CloseRequestsWhileTheSplashWaitsLeaveEveryWindowOnTheScreen) {
  const WindowManagerKind kManagers[] = {WindowManagerKind::kOpenbox, WindowManagerKind::kTwm};
  size_t index = 0;
  if (!InnerRun("StartUpFitOnX.CloseRequestsWhileTheSplashWaits*", 2,
                [&](size_t i) { return std::string(WindowManagerName(kManagers[i])); },
                [&](size_t i) { return kManagers[i]; }, &index))
    return;
  SCOPED_TRACE(WindowManagerName(kManagers[index]));
  const Folders f = StructuresAndUser("startupfit_closes");
  ASSERT_TRUE(WriteNewUsersSettings(f));
  const WindowManagerRun wm(kManagers[index], f.folder);
  ASSERT_GT(wm.pid, 0) << "the window manager did not start";
  ProgramRun run = StartCelvane(f.user, {f.folder + "/1ubq.pdb"}, f.folder);
  ASSERT_TRUE(WaitUntil([] { return SplashShown(); }, 120)) << "no splash came up";
  const std::string tools = FindWindowNamed("Celvane"), panel = FindWindowNamed("Control Panel"),
                    log = FindWindowNamed(f.user + "/inputlog1.txt"), view = GraphicWindow();
  ASSERT_NE(panel, "");
  ASSERT_NE(log, "");
  ASSERT_NE(view, "");
  WaitForProgramIdle();
  const WindowPlace viewBefore = PlaceOf(view);
  for (const std::string &w : {panel, log}) AskWindowManagerToClose(w);
  WaitForProgramIdle();
  ASSERT_TRUE(ClickSplashAway()) << "the splash stayed";
  WaitForProgramIdle();
  const WindowPlace screen = {0, 0, kWidth, kHeight};
  for (const std::string &w : {tools, view, panel, log}) {
    if (!WindowViewable(w)) continue;  // closed
    EXPECT_TRUE(WaitUntil([&] { return Inside(FramePlaceOf(w), screen); }, 30))
        << "window " << w << " " << Describe(FramePlaceOf(w)) << " runs off the screen";
  }
  EXPECT_TRUE(WaitUntil([&] {
    const WindowPlace v = PlaceOf(view);
    return v.width == viewBefore.width && v.height == viewBefore.height;
  }, 30)) << "the 3D view was " << Describe(viewBefore) << " and is " << Describe(PlaceOf(view));
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// ---- The view beside the Stereo Display dialog ------------------------------

constexpr short kStereoDisplayItem = 27;
constexpr char kStereoDialog[] = "Stereoscopic View Settings";

// Prefs > Stereo Display… chosen with the Prefs menu over the 3D view: while
// the dialog runs, the view shows its picture as before wherever the
// dialog is not in front of it (the menu's place left a block of the
// window's background there).
TEST(ViewBesideDialogsOnX, TheStereoDialogLeavesTheViewAsItIs) {
  if (!InnerRunUnderOpenbox("ViewBesideDialogsOnX.TheStereoDialogLeaves*")) return;
  const Folders f = StructuresAndUser("startupfit_stereo");
  // Nothing in front of the view: no splash, log or Control Panel.
  InitDefaultsForThisDisplay();
  showSplash = 0;
  controlPanelWasOpen = 0;
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((f.user + "/Default.prf").c_str()), 0);
  const WindowManagerRun wm(WindowManagerKind::kOpenbox, f.folder);
  ASSERT_GT(wm.pid, 0) << "openbox did not start";
  ProgramRun run = StartCelvane(f.user, {f.folder + "/1ubq.pdb"}, f.folder);
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "no 3D view";
  WaitForProgramIdle();
  const WindowImage before = SettledView(view);
  ASSERT_GT(ReadViewContent(before).pixels, 0) << "the view shows no molecule";
  ChooseMenuItem(kPrefsMenu, kStereoDisplayItem);
  ASSERT_TRUE(WaitUntil([] { return WindowShown(kStereoDialog); }, 60)) << "the dialog did not open";
  const std::string dialog = FindWindowNamed(kStereoDialog);
  WaitForProgramIdle();
  const WindowPlace over = FramePlaceOf(dialog), place = PlaceOf(view);
  const WindowImage during = CaptureWindow(view);
  ASSERT_EQ(during.width, before.width);
  ASSERT_EQ(during.height, before.height);
  const PixelsOutside beside = ChangedOutside(before, during, place, over);
  EXPECT_LT(beside.other, beside.pixels / 200)
      << beside.other << " of the " << beside.pixels << " pixels of the view beside the dialog are not as they were";
  KeysIn(dialog, 20, 20, "key Escape");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown(kStereoDialog); }, 30)) << "Esc did not close the dialog";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
