// The real program under the desktops' window managers, each run on an X
// server of its own: the 3D view linked under the tool window keeps the
// size it had when the tool window is dragged far down or off the screen's
// right edge and back (the molecule in sight all along), and a restart
// opens it at that size; the menu bar stands at the top of the desktop's
// work area, below a panel there.  Values a desktop states that no screen
// has (a work area off the screen or a pixel wide, frames wider than the
// screen) leave a view to work in, and nothing of them is saved.  A window
// manager started after the program fits the windows again; the tool window
// fits a 640 x 480 screen; the residue pop-up of the mutation tool lies in
// the work area, frame and all, above a task bar.  A view made smaller after
// it was grown taller than the screen is saved at the size the user gave,
// as is one made shorter by its top edge with its bottom at the screen's
// bottom edge (xfwm4 and its panel).  A larger screen's view,
// cut on a smaller one, stops left of the Control Panel (and grows while the
// panel is closed) and keeps its size.
#include <gtest/gtest.h>

#include <unistd.h>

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
#include "support/activity.h"
#include "support/celvanerun.h"
#include "support/desktops.h"
#include "support/fixtures.h"
#include "support/mutationpopup.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
#include "windows/windowslots.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_DESKTOP_FIT_DISPLAY";
constexpr char kCase[] = "CELVANE_DESKTOP_FIT_CASE";
// The tool window's mutation button, on its row of buttons.
constexpr int kMutationToolH = 382, kToolButtonsV = 20;
constexpr short kControlPanelItem = 2;  // in the Wind menu

std::string Server(int width, int height) {
  return "-screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x24 +extension GLX";
}

// Runs the test self once for each of count cases, each in a process of its
// own on an X server with the screen server(i) names; true in the inner run,
// whose case goes into *index.  The cases are those of one window manager
// unless manager(i) names each one's: once a case has failed, its manager's
// later cases are left out.
bool InnerRun(const char *self, size_t count, const std::function<std::string(size_t)> &server,
              const std::function<std::string(size_t)> &name, size_t *index,
              const std::function<WindowManagerKind(size_t)> &manager = nullptr) {
  return RunEachCase(kOwnDisplay, kCase, self, count, server, name,
                     manager ? manager : [](size_t) { return WindowManagerKind::kTwm; }, index);
}

// The same for a test of one case, on a screen of width x height.
bool InnerRunOn(const char *self, int width, int height, const std::string &name) {
  size_t index = 0;
  return InnerRun(self, 1, [&](size_t) { return Server(width, height); }, [&](size_t) { return name; }, &index);
}

std::string Describe(const WindowPlace &p) {
  std::ostringstream out;
  out << "(" << p.x << "," << p.y << " " << p.width << "x" << p.height << ")";
  return out.str();
}

// The part of the screen the desktop leaves to windows as it states it
// (_NET_WORKAREA), or the whole screen.
WindowPlace WorkArea(int width, int height) {
  WindowPlace a;
  if (StatedWorkArea(&a) && a.width > 0 && a.height > 0) return a;
  return WindowPlace{0, 0, width, height};
}

bool Inside(const WindowPlace &inner, const WindowPlace &outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Drags the window by its title bar by (dx, dy) in small steps, as a user
// does, and returns once the window stands still.  Held near the title's
// left end, the pointer stays off the screen's right edge, where desktops
// tile a window (metacity) or take it to the next workspace (fluxbox).
// A drag's step is followed once the window's frame has moved by the
// pointer's way from (x, y), or, where the manager holds the frame back (a
// screen edge's resistance, the menu bar) or resizes it, once what the test
// started has done with the step.
std::function<bool(int, int)> FollowedOrRested(const std::string &window, int x, int y, bool moves) {
  const WindowPlace frame = FramePlaceOf(window);
  auto step = std::make_shared<std::pair<int, int>>(x, y);
  auto watch = std::make_shared<std::unique_ptr<QuietWatch>>();
  return [=](int h, int v) {
    if (*step != std::make_pair(h, v) || !*watch) *step = {h, v}, watch->reset(new QuietWatch);
    const WindowPlace now = FramePlaceOf(window);
    const bool followed = moves ? now.x == frame.x + h - x && now.y == frame.y + v - y : now.y == frame.y + v - y;
    return followed || (*watch)->Quiet(0.5) || !(*watch)->Found();
  };
}

void DragByTitleBar(const std::string &window, int dx, int dy) {
  const WindowPlace content = PlaceOf(window), frame = FramePlaceOf(window);
  const int x = frame.x + std::min(60, frame.width / 3), y = frame.y + std::max(1, (content.y - frame.y) / 2);
  std::vector<std::pair<int, int>> path;
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; step++) path.push_back({x + dx * step / kSteps, y + dy * step / kSteps});
  if (!DragFrame(x, y, path, FollowedOrRested(window, x, y, true)))
    ADD_FAILURE() << "what the test started never rested after the title-bar press";
  WindowPlace last = PlaceOf(window);
  WaitUntil([&] {
    const WindowPlace now = PlaceOf(window);
    const bool still = now.x == last.x && now.y == last.y;
    last = now;
    return still;
  }, 10);
}

// Drags the window by its title bar until its content stands at (x, y):
// a window manager may lag behind a drag's last steps, and the user drags
// again.  False when it does not get there.
bool DragTo(const std::string &window, int x, int y) {
  for (int tries = 0; tries < 4; tries++) {
    const WindowPlace now = PlaceOf(window);
    if (now.x == x && now.y == y) return true;
    DragByTitleBar(window, x - now.x, y - now.y);
  }
  const WindowPlace now = PlaceOf(window);
  return now.x == x && now.y == y;
}

// The molecule as the view shows it once drawing has settled, and whether
// its drawing lies inside the view with a margin at each side.
struct Shown {
  ViewContent content;
  bool inside;
};
Shown MoleculeIn(const std::string &view) {
  const WindowImage image = SettledView(view);
  const ViewContent c = ReadViewContent(image);
  const bool inside = c.pixels > 0 && c.middleX - c.width / 2 > 0 && c.middleY - c.height / 2 > 0 &&
                      c.middleX + c.width / 2 < image.width - 1 && c.middleY + c.height / 2 < image.height - 1;
  return Shown{c, inside};
}

// A new user's settings on this display, without the splash and the load
// log, the 3D view linked under the tool window.
void NewUserSettings() {
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  controlPanelWasOpen = 0;
  layersInfoWasOpen = 0;
  linkToolAndGraphicWindow = 1;
  showSplash = 0;
}

// Starts the program on the structure and waits for the tool window, the 3D
// view and the end of the load.
ProgramRun StartOn(const std::string &user, const std::string &folder, std::string *tools, std::string *view) {
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  *tools = FindWindowNamed("Celvane");
  *view = GraphicWindow();
  WaitForProgramIdle();
  return run;
}

// A scratch folder holding the structure, and a user folder.
struct Folders {
  std::string folder, user;
};
Folders MakeFolders(const std::string &name) {
  Folders f = {ScratchFolder(name), ScratchFolder(name + "_user")};
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(f.folder + "/1ubq.pdb") << in.rdbuf();
  return f;
}

// A new user's settings written (the Control Panel open with panel), the
// program started on the structure as StartOn does.
ProgramRun StartNewUser(const Folders &f, bool panel, std::string *tools, std::string *view) {
  NewUserSettings();
  controlPanelWasOpen = panel ? 1 : 0;
  if (WritePreferences((f.user + "/Default.prf").c_str()) != 0) return ProgramRun{};
  return StartOn(f.user, f.folder, tools, view);
}

// Starts the program again on the folders: the view opens at size's width
// and height.  Quits.
void ExpectRestartOpensTheViewAt(const Folders &f, const WindowPlace &size) {
  std::string tools, view;
  ProgramRun run = StartOn(f.user, f.folder, &tools, &view);
  ASSERT_NE(view, "") << "no 3D view after the restart";
  EXPECT_TRUE(WaitUntil([&] {
    const WindowPlace v = PlaceOf(view);
    return v.width == size.width && v.height == size.height;
  }, 30)) << "the restart opened the view at " << Describe(PlaceOf(view)) << ", not " << Describe(size);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// Quits the program, then reads the preference file it wrote: the view's
// size saved is given's.
void QuitAndExpectTheViewSavedAt(ProgramRun &run, const Folders &f, const WindowPlace &given) {
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((f.user + "/Default.prf").c_str()), 0);
  EXPECT_EQ(graphicWindowSlot.rect.right, given.width) << "the view's width was not saved as the user gave it";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, given.height) << "the view's height was not saved as the user gave it";
}

// A drag of the window's frame with the button held straight down (or up)
// from (x, y) to row toY, in steps as a user's hand goes: each step once the
// frame's top has come after the pointer, or once what the test started has
// done with the step where the manager holds the frame back (a screen edge's
// resistance, the menu bar), and the button let go with the last, where the
// hand stops.
void DragDown(const std::string &window, int x, int y, int toY) {
  std::vector<std::pair<int, int>> path;
  constexpr int kSteps = 10;
  for (int step = 1; step <= kSteps; step++) path.push_back({x, y + (toY - y) * step / kSteps});
  const bool rested = DragFrame(x, y, path, FollowedOrRested(window, x, y, false));
  if (!rested) ADD_FAILURE() << "what the test started never rested in the drag down to row " << toY;
}

std::string DeskName(const DesktopCase &d) {
  return std::string(WindowManagerName(d.manager)) + " on " + std::to_string(d.width) + "x" + std::to_string(d.height);
}

void CheckViewKeepsItsSize(const DesktopCase &desk) {
  const Folders f = MakeFolders("desktopfit_view");
  const WindowManagerRun wm(desk.manager, f.folder);
  ASSERT_GT(wm.pid, 0) << "the window manager did not start";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  ASSERT_NE(tools, "") << "no tool window";
  ASSERT_NE(view, "") << "no 3D view";

  // The menu bar stands at the top of the work area, the windows' frames
  // below it.
  const WindowPlace area = WorkArea(desk.width, desk.height);
  int barTop = -1, barHeight = 0;
  for (const ScreenArea &a : OverrideWindows())
    if (a.left == 0 && a.width == desk.width) barTop = a.top, barHeight = a.height;
  EXPECT_EQ(barTop, area.y) << "the menu bar is not at the top of the work area";
  for (const std::string &w : {tools, view})
    EXPECT_GE(FramePlaceOf(w).y, barTop + barHeight) << Describe(FramePlaceOf(w)) << " reaches into the menu bar";

  const WindowPlace start = PlaceOf(tools), before = PlaceOf(view);
  const Shown first = MoleculeIn(view);
  ASSERT_TRUE(first.inside) << "the molecule is not in sight after the load";
  struct Away {
    const char *what;
    int dx, dy;
  } const aways[] = {{"far down", 0, desk.height - 180 - start.y}, {"off the right edge", desk.width - 160 - start.x, 0}};
  for (const Away &away : aways) {
    SCOPED_TRACE(away.what);
    DragByTitleBar(tools, away.dx, away.dy);
    const WindowPlace moved = PlaceOf(tools);
    ASSERT_TRUE(moved.x != start.x || moved.y != start.y) << "the drag did not move the tool window";
    EXPECT_TRUE(WaitUntil([&] {
      const WindowPlace v = PlaceOf(view);
      return v.width < before.width || v.height < before.height;
    }, 30)) << "the view kept " << Describe(PlaceOf(view)) << " with the tool window at " << Describe(moved);
    EXPECT_GT(MoleculeIn(view).content.pixels, 0) << "the smaller view shows nothing";
    // Back where it was, by the way it went.
    ASSERT_TRUE(DragTo(tools, start.x, start.y))
        << "the drag back left the tool window at " << Describe(PlaceOf(tools)) << ", not " << Describe(start);
    EXPECT_TRUE(WaitUntil([&] {
      const WindowPlace v = PlaceOf(view);
      return v.width == before.width && v.height == before.height;
    }, 30)) << "the view did not grow back to " << Describe(before) << ": " << Describe(PlaceOf(view));
    const Shown after = MoleculeIn(view);
    EXPECT_TRUE(after.inside) << "the molecule is not in sight in the view grown back";
    EXPECT_GE(after.content.pixels, first.content.pixels * 4 / 5) << "less of the molecule is drawn than before";
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  // The next start opens the view at that size.
  ExpectRestartOpensTheViewAt(f, before);
}

// A test of its own for each window manager, both screens in it: twelve
// desks one after another outlast a test's time on a loaded machine.
class ViewKeepsItsSize : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(ViewKeepsItsSize, WhenTheToolWindowGoesAwayAndComesBack) {
  std::vector<DesktopCase> desks;
  for (const DesktopCase &d : EveryDesktop())
    if (d.manager == GetParam()) desks.push_back(d);
  const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(self->test_suite_name()) + "." + self->name();
  size_t index = 0;
  if (!InnerRun(filter.c_str(), desks.size(), [&](size_t i) { return Server(desks[i].width, desks[i].height); },
                [&](size_t i) { return DeskName(desks[i]); }, &index))
    return;
  SCOPED_TRACE(DeskName(desks[index]));
  CheckViewKeepsItsSize(desks[index]);
}

INSTANTIATE_TEST_SUITE_P(DesktopFitOnX, ViewKeepsItsSize, testing::ValuesIn(kDesktopWindowManagers),
                         [](const testing::TestParamInfo<WindowManagerKind> &info) {
                           return WindowManagerWord(info.param);
                         });

// A window manager may send its answer to one of the program's asks again
// after the program has asked for another size (xfwm4 does on a loaded
// machine, the view following a drag of the tool window).  Such an answer
// is no size of the user's: the view grows back to its size once the tool
// window returns, and a restart opens it at that size.
TEST(DesktopFitOnX, AWindowManagersLateAnswerIsNoSizeOfTheUsers) {
  constexpr int kWidth = 1280, kHeight = 1024;
  if (!InnerRunOn("DesktopFitOnX.AWindowManagersLateAnswer*", kWidth, kHeight, "twm")) return;
  const Folders f = MakeFolders("desktopfit_late");
  const TwmRun wm(f.folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  // The size the new user's settings want; this screen may show less of it.
  const short wantedWidth = graphicWindowSlot.rect.right, wantedHeight = graphicWindowSlot.rect.bottom;
  ASSERT_NE(view, "") << "no 3D view";
  const WindowPlace start = PlaceOf(tools), before = PlaceOf(view);
  // Down in two steps, the view cut smaller at each.
  DragByTitleBar(tools, 0, kHeight - 500 - start.y);
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).height < before.height; }, 30)) << "the view was not cut";
  const WindowPlace first = PlaceOf(view);
  DragByTitleBar(tools, 0, 100);
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).height < first.height; }, 30)) << "the view was not cut again";
  WaitForProgramIdle();
  // The first answer once more.
  SendConfigureNotice(view, first.x, first.y, first.width, first.height);
  WaitForProgramIdle();
  ASSERT_TRUE(DragTo(tools, start.x, start.y)) << "the drag back left the tool window at " << Describe(PlaceOf(tools));
  EXPECT_TRUE(WaitUntil([&] {
    const WindowPlace v = PlaceOf(view);
    return v.width == before.width && v.height == before.height;
  }, 30)) << "the view did not grow back to " << Describe(before) << ": " << Describe(PlaceOf(view));
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((f.user + "/Default.prf").c_str()), 0);
  EXPECT_EQ(graphicWindowSlot.rect.right, wantedWidth) << "the view's width was saved as the late answer's";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, wantedHeight) << "the view's height was saved as the late answer's";
}

// Under metacity at 1600 x 900 the user grows the view's top edge past the
// top of the screen, then makes the view smaller and moves it down: that
// last size is the user's, the one saved, and the one a restart opens.
// The program's own fit of the view taller than the screen, which the
// window manager answered its own way, takes no later size of the user's
// for one of its asks.
TEST(DesktopFitOnX, TheSizeGivenAfterAViewTallerThanTheScreenIsTheOneSaved) {
  constexpr int kWidth = 1600, kHeight = 900;
  if (!InnerRunOn("DesktopFitOnX.TheSizeGivenAfterAViewTallerThanTheScreen*", kWidth, kHeight, "metacity")) return;
  const Folders f = MakeFolders("desktopfit_tall");
  const WindowManagerRun wm(WindowManagerKind::kMetacity, f.folder);
  ASSERT_GT(wm.pid, 0) << "metacity did not start";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  ASSERT_NE(view, "") << "no 3D view";
  // Grown up past the screen's top, as a drag of the top edge does: the
  // program asks to bring a view that tall up under the menu bar, which
  // metacity does its own way.
  Shell("xdotool windowsize " + view + " 1265 903 windowmove " + view + " 8 -3");
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).height > kHeight - 100; }, 30))
      << "the view did not grow: " << Describe(PlaceOf(view));
  WaitForProgramIdle();
  Shell("xdotool windowsize " + view + " 865 503");
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).width == 865 && PlaceOf(view).height == 503; }, 30))
      << "the view did not shrink: " << Describe(PlaceOf(view));
  WaitForProgramIdle();
  // Down by its title bar, held below the menu bar that covers the title's top.
  const WindowPlace small = PlaceOf(view);
  DragDown(view, small.x + 60, small.y - 4, small.y + 146);
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).y > small.y + 100; }, 30))
      << "the view was not moved down: " << Describe(PlaceOf(view));
  WaitForProgramIdle();
  const WindowPlace given = PlaceOf(view);
  ASSERT_NO_FATAL_FAILURE(QuitAndExpectTheViewSavedAt(run, f, given));
  EXPECT_EQ(graphicWindowSlot.savedLeft, given.x) << "the view's place was not saved as the user gave it";
  EXPECT_EQ(graphicWindowSlot.savedTop, given.y) << "the view's place was not saved as the user gave it";
  ExpectRestartOpensTheViewAt(f, given);
}

// Under xfwm4 with its panel at 1366 x 768 the view stands with its frame's
// bottom at the screen's bottom edge, and the user drags its top edge down:
// the smaller size, the bottom staying at that edge, is the user's, the one
// saved and the one a restart opens.  The frame at an edge of the room is
// no sign of a window manager's cut where the size the program asked had
// room there.
TEST(DesktopFitOnX, TheSizeGivenByTheTopEdgeAtTheScreensBottomIsTheOneSaved) {
  constexpr int kWidth = 1366, kHeight = 768;
  if (!InnerRunOn("DesktopFitOnX.TheSizeGivenByTheTopEdgeAtTheScreensBottom*", kWidth, kHeight, "xfwm4")) return;
  const Folders f = MakeFolders("desktopfit_topedge");
  const WindowManagerRun wm(WindowManagerKind::kXfwm4, f.folder);
  ASSERT_GT(wm.pid, 0) << "xfwm4 did not start";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  ASSERT_NE(view, "") << "no 3D view";
  WaitForProgramIdle();
  const WindowPlace frame = FramePlaceOf(view), before = PlaceOf(view);
  ASSERT_EQ(frame.y + frame.height, kHeight) << "the view's frame " << Describe(frame)
                                             << " does not reach the screen's bottom";
  // Its top edge, above the title bar, down by 100 rows.
  DragDown(view, frame.x + frame.width / 2, frame.y + 1, frame.y + 101);
  ASSERT_TRUE(WaitUntil([&] { return PlaceOf(view).height == before.height - 100; }, 30))
      << "the drag of the top edge left the view at " << Describe(PlaceOf(view)) << ", from " << Describe(before);
  WaitForProgramIdle();
  const WindowPlace given = PlaceOf(view), givenFrame = FramePlaceOf(view);
  ASSERT_EQ(givenFrame.y + givenFrame.height, kHeight) << "the bottom left the screen's bottom edge";
  ASSERT_NO_FATAL_FAILURE(QuitAndExpectTheViewSavedAt(run, f, given));
  ExpectRestartOpensTheViewAt(f, given);
}

// A user folder saved on a 1920 x 1080 screen, its view 1695 x 700 under the
// tool window, the Control Panel open right of it.  On 1366 x 768 the view
// is cut, and stops left of the Control Panel, as the default layout there
// does; with the panel closed it grows over the panel's place, and stops
// short of the panel again when it opens; the size saved at Quit is still
// the larger screen's, which shows it whole again, and a view sized over
// the panel there stays so.  Each
// screen runs on an X server of its own, the user folder handed from the
// first to the second.
constexpr char kLargerUser[] = "CELVANE_DESKTOP_FIT_LARGER_USER";
constexpr char kLargerFolder[] = "CELVANE_DESKTOP_FIT_LARGER_FOLDER";
constexpr short kLargerViewWidth = 1695, kLargerViewHeight = 700;
struct RunScreen {
  int width, height;
};
const RunScreen kSmallThenLarger[] = {{1366, 768}, {1920, 1080}};

void CheckLargerScreensFolder(WindowManagerKind manager, const RunScreen &screen, bool first) {
  const std::string user = getenv(kLargerUser) ? getenv(kLargerUser) : "";
  const std::string folder = getenv(kLargerFolder) ? getenv(kLargerFolder) : "";
  ASSERT_NE(user, "") << "no user folder handed down";
  const WindowManagerRun wm(manager, folder);
  ASSERT_GT(wm.pid, 0) << "the window manager did not start";
  if (first) {
    NewUserSettings();
    SetScreenDefaults(1920, 1080);
    controlPanelWasOpen = 1;
    graphicWindowSlot.rect = {0, 0, kLargerViewHeight, kLargerViewWidth};
    pictureWidth = kLargerViewWidth;
    pictureHeight = kLargerViewHeight;
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  }
  std::string tools, view;
  ProgramRun run = StartOn(user, folder, &tools, &view);
  ASSERT_NE(view, "") << "no 3D view";
  std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "no Control Panel";
  WaitForProgramIdle();
  if (first) {
    // Cut, and clear of the panel's content, reaching up to it.
    EXPECT_TRUE(WaitUntil([&] {
      const int right = PlaceOf(view).x + PlaceOf(view).width, panelLeft = PlaceOf(panel).x;
      return right <= panelLeft && right >= panelLeft - 20;
    }, 30)) << "the view " << Describe(PlaceOf(view)) << " lies over the Control Panel " << Describe(PlaceOf(panel))
            << " or stops far short of it";
    EXPECT_TRUE(Inside(FramePlaceOf(view), WindowPlace{0, 0, screen.width, screen.height}))
        << Describe(FramePlaceOf(view)) << " runs off the screen";
    // The panel closed, the view grows toward the size the user gave, over
    // where the panel stood; opened again, the view stops short of it again.
    const WindowPlace cut = PlaceOf(view);
    const int panelLeft = PlaceOf(panel).x;
    AskWindowManagerToClose(panel);
    ASSERT_TRUE(WaitUntil([] { return !WindowShown("Control Panel"); }, 30)) << "the Control Panel did not close";
    EXPECT_TRUE(WaitUntil([&] {
      const WindowPlace v = PlaceOf(view);
      return v.x + v.width > panelLeft && v.width <= kLargerViewWidth && v.height == cut.height;
    }, 30)) << "with the panel closed the view stayed at " << Describe(PlaceOf(view));
    ChooseMenuItem(kWindowMenu, kControlPanelItem);
    panel = FindWindowNamed("Control Panel");
    ASSERT_NE(panel, "") << "Wind > Control Panel opened no panel";
    EXPECT_TRUE(WaitUntil([&] {
      const int right = PlaceOf(view).x + PlaceOf(view).width, left = PlaceOf(panel).x;
      return right <= left && right >= left - 20;
    }, 30)) << "with the panel open again the view " << Describe(PlaceOf(view)) << " lies over it "
            << Describe(PlaceOf(panel)) << " or stops far short of it";
    WaitForProgramIdle();
  }
  // The size saved is the one the user gave, not the cut one.
  short savedWidth = kLargerViewWidth;
  if (!first) {
    EXPECT_TRUE(WaitUntil([&] {
      const WindowPlace v = PlaceOf(view);
      return v.width == kLargerViewWidth && v.height == kLargerViewHeight;
    }, 30)) << "the larger screen shows the view at " << Describe(PlaceOf(view));
    // Sized over the panel, with room for it: the view stays as it is.
    savedWidth = short(PlaceOf(panel).x + 100 - PlaceOf(view).x);
    Shell("xdotool windowsize " + view + " " + std::to_string(savedWidth) + " " + std::to_string(kLargerViewHeight));
    EXPECT_TRUE(WaitUntil([&] { return PlaceOf(view).width == savedWidth; }, 30))
        << "the view was not sized over the panel: " << Describe(PlaceOf(view));
    WaitForProgramIdle();
    EXPECT_EQ(PlaceOf(view).width, savedWidth) << "the view sized over the panel was cut";
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
  EXPECT_EQ(graphicWindowSlot.rect.right, savedWidth) << "the view's width was saved cut";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, kLargerViewHeight) << "the view's height was saved cut";
  EXPECT_EQ(pictureWidth, savedWidth) << "the view's width was saved cut";
  EXPECT_EQ(pictureHeight, kLargerViewHeight) << "the view's height was saved cut";
}

class LargerScreensFolder : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(LargerScreensFolder, FitsTheViewClearOfTheControlPanel) {
  const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(self->test_suite_name()) + "." + self->name();
  constexpr size_t kCount = sizeof kSmallThenLarger / sizeof kSmallThenLarger[0];
  if (!getenv(kOwnDisplay)) {
    const Folders f = MakeFolders("desktopfit_larger_" + WindowManagerWord(GetParam()));
    setenv(kLargerUser, f.user.c_str(), 1);
    setenv(kLargerFolder, f.folder.c_str(), 1);
  }
  size_t index = 0;
  const bool inner = InnerRun(filter.c_str(), kCount,
                              [](size_t i) { return Server(kSmallThenLarger[i].width, kSmallThenLarger[i].height); },
                              [](size_t i) {
                                return std::to_string(kSmallThenLarger[i].width) + "x" +
                                       std::to_string(kSmallThenLarger[i].height);
                              },
                              &index);
  if (!inner) {
    unsetenv(kLargerUser);
    unsetenv(kLargerFolder);
    return;
  }
  SCOPED_TRACE(std::string(WindowManagerName(GetParam())) + " on " + std::to_string(kSmallThenLarger[index].width));
  CheckLargerScreensFolder(GetParam(), kSmallThenLarger[index], index == 0);
}

INSTANTIATE_TEST_SUITE_P(DesktopFitOnX, LargerScreensFolder,
                         testing::ValuesIn(kDesktopWindowManagers),
                         [](const testing::TestParamInfo<WindowManagerKind> &info) {
                           return WindowManagerWord(info.param);
                         });

// What a desktop may state that no screen has, set as the desktop would.
struct Hostile {
  const char *what;
  const char *workArea;      // _NET_WORKAREA of the root, "" none
  const char *frameExtents;  // _NET_FRAME_EXTENTS of the tool window and the view, "" none
};
const Hostile kHostile[] = {
    {"a work area off the screen", "5000,5000,200,200", ""},
    {"a work area a pixel wide", "0,0,1,1", ""},
    {"a frame 2000 pixels wide at the left", "", "2000,0,0,0"},
    {"a title bar 2000 pixels high", "", "0,0,2000,0"},
};

void SetProperty(const std::string &window, const char *name, const char *value) {
  Shell(std::string("xprop ") + (window.empty() ? "-root" : "-id " + window) + " -f " + name + " 32c -set " + name +
        " '" + value + "'");
}

// The view's frame on the screen and at least 100 x 100 pixels.
void ExpectUsableView(const std::string &view, int width, int height) {
  const WindowPlace v = PlaceOf(view);
  EXPECT_GE(v.width, 100) << "view " << Describe(v);
  EXPECT_GE(v.height, 100) << "view " << Describe(v);
  EXPECT_TRUE(Inside(v, WindowPlace{0, 0, width, height})) << "view " << Describe(v) << " runs off the screen";
}

void CheckHostile(const Hostile &h) {
  constexpr int kWidth = 1280, kHeight = 1024;
  const Folders f = MakeFolders("desktopfit_hostile");
  // twm states neither, and leaves what another client states alone.
  const TwmRun wm(f.folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";
  if (*h.workArea) SetProperty("", "_NET_WORKAREA", h.workArea);
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  const short savedWidth = graphicWindowSlot.rect.right, savedHeight = graphicWindowSlot.rect.bottom;
  ASSERT_NE(view, "") << "no 3D view";
  ExpectUsableView(view, kWidth, kHeight);
  if (*h.frameExtents)
    for (const std::string &w : {tools, view}) SetProperty(w, "_NET_FRAME_EXTENTS", h.frameExtents);
  // A drag of the tool window: the view is placed under it again, reading
  // the frames and the work area anew.
  const WindowPlace viewBefore = PlaceOf(view);
  DragByTitleBar(tools, 0, 40);
  WaitUntil([&] { return PlaceOf(view).y != viewBefore.y; }, 20);
  WaitForProgramIdle();
  ExpectUsableView(view, kWidth, kHeight);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  // Nothing of it is kept for the next start.
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((f.user + "/Default.prf").c_str()), 0);
  EXPECT_EQ(graphicWindowSlot.rect.right, savedWidth) << "the view's size was saved cut";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, savedHeight) << "the view's size was saved cut";
  EXPECT_EQ(pictureWidth, savedWidth) << "the view's size was saved cut";
  EXPECT_EQ(pictureHeight, savedHeight) << "the view's size was saved cut";
}

TEST(DesktopFitOnX, HostileDesktopValuesLeaveAViewToWorkIn) {
  constexpr size_t kCount = sizeof kHostile / sizeof kHostile[0];
  size_t index = 0;
  if (!InnerRun("DesktopFitOnX.HostileDesktopValues*", kCount, [](size_t) { return Server(1280, 1024); },
                [](size_t i) { return std::string(kHostile[i].what); }, &index))
    return;
  SCOPED_TRACE(kHostile[index].what);
  CheckHostile(kHostile[index]);
}

// openbox started after the program: the windows get frames, and are
// fitted again, their title bars below the menu bar and their frames on the
// screen: the Control Panel, docked under the menu bar and made as tall as
// the screen held it without a frame, would end below the screen.
TEST(DesktopFitOnX, AWindowManagerStartedLaterGetsTheWindowsFitted) {
  constexpr int kWidth = 1280, kHeight = 1024;
  if (!InnerRunOn("DesktopFitOnX.AWindowManagerStartedLater*", kWidth, kHeight, "openbox")) return;
  const Folders f = MakeFolders("desktopfit_later");
  NewUserSettings();
  controlPanelWasOpen = 1;
  controlPanelSlot.savedTop = 32;  // kept 32 below the content's top: docked
  controlPanelSlot.rect.bottom = kHeight - 42;
  ASSERT_EQ(WritePreferences((f.user + "/Default.prf").c_str()), 0);
  std::string tools, view;
  ProgramRun run = StartOn(f.user, f.folder, &tools, &view);
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "no Control Panel";
  const WindowManagerRun wm(WindowManagerKind::kOpenbox, f.folder);
  ASSERT_GT(wm.pid, 0) << "openbox did not start";
  // Once openbox has framed the windows.
  WaitUntil([&] { return FramePlaceOf(panel).height > PlaceOf(panel).height; }, 30);
  const WindowPlace belowBar = {0, GetMBarHeight(), kWidth, kHeight - GetMBarHeight()};
  for (const std::string &w : {tools, panel, view})
    EXPECT_TRUE(WaitUntil([&] { return Inside(FramePlaceOf(w), belowBar); }, 30))
        << Describe(FramePlaceOf(w)) << " runs off the screen or into the menu bar";
  EXPECT_TRUE(ProgramComesToRest(run, wm.pid)) << "the program keeps working: a configure loop with the window manager";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// A window manager that takes over while a dialog is up (Prefs > H-bonds
// detection threshold): every window's title bar comes below the menu bar
// while the dialog runs, and stays there once it is gone.  twm states no
// frames, and the statements openbox left on the windows tell nothing.
struct Takeover {
  const char *what;
  WindowManagerKind first, then;
  bool replaces;  // the second replaces the first (--replace); else the first is stopped before
};
const Takeover kTakeovers[] = {
    {"openbox replacing metacity", WindowManagerKind::kMetacity, WindowManagerKind::kOpenbox, true},
    {"twm started after openbox was stopped", WindowManagerKind::kOpenbox, WindowManagerKind::kTwm, false},
};
constexpr short kHBondsThresholdItem = 19;
constexpr char kHBondsDialog[] = "H-bond detection threshold";

// The title bar of the window's frame (from the frame's top down to the
// content) lies in area.
bool TitleBarIn(const std::string &window, const WindowPlace &area) {
  const WindowPlace frame = FramePlaceOf(window), content = PlaceOf(window);
  return Inside(WindowPlace{frame.x, frame.y, frame.width, std::max(1, content.y - frame.y)}, area);
}

void CheckTakeover(const Takeover &t, int width, int height) {
  const Folders f = MakeFolders("desktopfit_takeover");
  std::unique_ptr<WindowManagerRun> first(new WindowManagerRun(t.first, f.folder));
  ASSERT_GT(first->pid, 0) << WindowManagerName(t.first) << " did not start";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, true, &tools, &view);
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(tools, "") << "no tool window";
  ASSERT_NE(panel, "") << "no Control Panel";
  ChooseMenuItem(kPrefsMenu, kHBondsThresholdItem);
  ASSERT_TRUE(WaitUntil([] { return WindowShown(kHBondsDialog); }, 60)) << "the dialog did not open";
  const std::string dialog = FindWindowNamed(kHBondsDialog);
  WaitForProgramIdle();
  if (!t.replaces) first.reset();
  const WindowManagerRun then(t.then, f.folder, t.replaces);
  ASSERT_GT(then.pid, 0) << WindowManagerName(t.then) << " did not start";
  const WindowPlace belowBar = {0, GetMBarHeight(), width, height - GetMBarHeight()};
  const struct {
    const char *name;
    std::string id;
  } windows[] = {{"the tool window", tools}, {"the Control Panel", panel}, {"the dialog", dialog}};
  for (const auto &w : windows)
    EXPECT_TRUE(WaitUntil([&] { return TitleBarIn(w.id, belowBar); }, 30))
        << "with the dialog up, " << w.name << " " << Describe(FramePlaceOf(w.id))
        << " has its title bar out of the screen below the menu bar";
  KeysIn(dialog, 20, 20, "key Escape");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown(kHBondsDialog); }, 30)) << "Esc did not close the dialog";
  WaitForProgramIdle();
  for (const auto &w : windows) {
    if (w.id == dialog) continue;
    EXPECT_TRUE(TitleBarIn(w.id, belowBar)) << "after the dialog, " << w.name << " " << Describe(FramePlaceOf(w.id))
                                            << " has its title bar out of the screen below the menu bar";
  }
  EXPECT_TRUE(ProgramComesToRest(run, then.pid)) << "the program keeps working: a configure loop with the window manager";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST(DesktopFitOnX, AWindowManagerTakingOverWhileADialogRunsGetsTheWindowsFitted) {
  constexpr int kWidth = 1280, kHeight = 1024;
  constexpr size_t kCount = sizeof kTakeovers / sizeof kTakeovers[0];
  size_t index = 0;
  if (!InnerRun("DesktopFitOnX.AWindowManagerTakingOver*", kCount, [](size_t) { return Server(kWidth, kHeight); },
                [](size_t i) { return std::string(kTakeovers[i].what); }, &index,
                [](size_t i) { return kTakeovers[i].then; }))
    return;
  SCOPED_TRACE(kTakeovers[index].what);
  CheckTakeover(kTakeovers[index], kWidth, kHeight);
}

// twm on a 640 x 480 screen: the tool window, 670 wide where there is room,
// fits the screen frame and all.
TEST(DesktopFitOnX, TheToolWindowFitsASmallScreen) {
  constexpr int kWidth = 640, kHeight = 480;
  if (!InnerRunOn("DesktopFitOnX.TheToolWindowFits*", kWidth, kHeight, "twm on 640x480")) return;
  const Folders f = MakeFolders("desktopfit_small");
  const TwmRun wm(f.folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  ASSERT_NE(tools, "") << "no tool window";
  const WindowPlace screen = {0, 0, kWidth, kHeight};
  EXPECT_TRUE(Inside(FramePlaceOf(tools), screen)) << Describe(FramePlaceOf(tools)) << " runs off the screen";
  EXPECT_TRUE(Inside(FramePlaceOf(view), screen)) << Describe(FramePlaceOf(view)) << " runs off the screen";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// Under fluxbox, whose tool bar takes the bottom of the screen, the
// mutation tool's pop-up opened over the lower half of the view lies in the
// work area, frame and all: every residue type can be reached.
TEST(DesktopFitOnX, TheResiduePopupLiesInTheWorkArea) {
  constexpr int kWidth = 1024, kHeight = 768;
  if (!InnerRunOn("DesktopFitOnX.TheResiduePopup*", kWidth, kHeight, "fluxbox on 1024x768")) return;
  const Folders f = MakeFolders("desktopfit_popup");
  const WindowManagerRun wm(WindowManagerKind::kFluxbox, f.folder);
  ASSERT_GT(wm.pid, 0) << "fluxbox did not start";
  const WindowPlace area = WorkArea(kWidth, kHeight);
  ASSERT_LT(area.y + area.height, kHeight) << "fluxbox keeps no strip at the bottom";
  std::string tools, view;
  ProgramRun run = StartNewUser(f, false, &tools, &view);
  ASSERT_NE(view, "") << "no 3D view";
  ClickIn(tools, kMutationToolH, kToolButtonsV);
  WaitForProgramIdle();
  // In front of whatever fluxbox put up at its start (its xmessage).
  Shell("xdotool windowraise " + view);
  WaitForProgramIdle();
  const std::string popup = ClickAtomsUntilMutationPopup(view, CaptureWindow(view));
  ASSERT_NE(popup, "") << "no click on the atoms opened the pop-up";
  WaitUntil([&] { return Inside(FramePlaceOf(popup), area); }, 10);
  EXPECT_TRUE(Inside(FramePlaceOf(popup), area))
      << "the pop-up " << Describe(FramePlaceOf(popup)) << " reaches out of the work area " << Describe(area);
  ChooseMutationRow(popup, 0);
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
