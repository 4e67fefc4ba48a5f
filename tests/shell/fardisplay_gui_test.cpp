// The real program on a display far away (forwarded over a long link, each
// of the X server's answers 50 ms late), under each desktop's window manager,
// driven as a user does: how many times the start and each action ask the
// server something and wait for the answer, counted by a proxy in front of
// the test's server and kept as a table in the test's output.  The start
// shows the splash within the waits of ten seconds at that delay, a click
// on a menu title made right after the one that dismissed the splash opens
// its menu, and a click on a menu title, the Esc that closes the menu, a
// menu item, a click in a window behind another, a key over the 3D view
// and over the tool window, a dialog opened and one closed each act within
// those of one second: no request per event, per window or per glyph.
// Each step does what the user sees it do: the key over the view centres
// the next group, and once the dialog has gone the windows stand as before
// it, the keyboard with the load log in front (where the click brought it
// there), which File > Close then closes.  Left at rest with the pointer
// off its windows, the Open chooser up or not, it asks nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"
#include "support/xproxy.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_FAR_DISPLAY";
constexpr char kServer[] = "-screen 0 1280x1024x24 +extension GLX";
constexpr int kReplyDelayMs = 50;
// The goals at 50 ms a wait: the splash within 10 s, an action within 1 s.
constexpr long kStartWaits = 150, kActionWaits = 20;
constexpr short kOpenItem = 1, kCloseItem = 11, kToolbarItem = 1;

// What one step cost: the waits for answers, the answers and the requests.
struct Cost {
  std::string step;
  long waits, replies, requests;
};

// The screen's bottom right corner, for xdotool: the root window, off
// every window of the program.
std::string ScreenCorner() {
  std::istringstream size(Shell("xdotool getdisplaygeometry"));
  int width = 0, height = 0;
  size >> width >> height;
  return std::to_string(width - 3) + " " + std::to_string(height - 3);
}

class FarDisplayOnX : public testing::TestWithParam<WindowManagerKind> {
 protected:
  // Runs the step, the pointer then back on the menu bar, until done says
  // it has acted and everything has rested; its cost into the table.
  void Step(const std::string &name, const std::function<void()> &act, const std::function<bool()> &done) {
    const long waits = proxy->Waits(), replies = proxy->Replies(), requests = proxy->Requests();
    act();
    RestOnMenuBar();
    EXPECT_TRUE(WaitUntil(done, 120.0)) << name << ": the program did not act";
    AwaitRest(*proxy);
    costs.push_back({name, proxy->Waits() - waits, proxy->Replies() - replies, proxy->Requests() - requests});
  }
  // The program left at rest with the pointer off its windows (the
  // screen's corner, where no event tells it where the pointer is): it
  // asks the server nothing, and sends it nothing at all unless it has
  // something to draw (a caret blinking); then the pointer back on the
  // menu bar.
  void Rest(const std::string &name, bool drawing) {
    const long waits = proxy->Waits(), replies = proxy->Replies(), requests = proxy->Requests();
    Shell("xdotool mousemove " + ScreenCorner());
    // Three seconds since the pointer left, none of them with a question
    // (with nothing to draw, with a request).
    constexpr int kRestMs = 3000;
    const auto moved = std::chrono::steady_clock::now();
    const bool rested = WaitUntil(
        [&] {
          return std::chrono::steady_clock::now() - moved >= std::chrono::milliseconds(kRestMs) &&
                 (drawing ? proxy->UnansweredFor(kRestMs) : proxy->UnaskedFor(kRestMs));
        },
        60.0);
    costs.push_back({name, proxy->Waits() - waits, proxy->Replies() - replies, proxy->Requests() - requests});
    EXPECT_TRUE(rested) << name << ": the program kept " << (drawing ? "asking" : "sending requests");
    RestOnMenuBar();
    AwaitRest(*proxy);
  }
  // The table, then each row against its goal.
  void Report() {
    printf("\nThe program through a proxy, each answer %d ms late, under %s:\n\n", kReplyDelayMs,
           WindowManagerName(GetParam()));
    printf("| step | waits for an answer | answers | requests |\n|---|---|---|---|\n");
    for (const Cost &c : costs) printf("| %s | %ld | %ld | %ld |\n", c.step.c_str(), c.waits, c.replies, c.requests);
    printf("\n");
    for (size_t i = 0; i < costs.size(); i++)
      EXPECT_LE(costs[i].waits, i == 0 ? kStartWaits : kActionWaits) << costs[i].step;
  }
  std::unique_ptr<XProxy> proxy;  // in front of the test's own display
  std::vector<Cost> costs;
};

TEST_P(FarDisplayOnX, EachStepWaitsForFewAnswers) {
  if (!InOwnDisplayProcess(kOwnDisplay, kServer)) return;
  const std::string tag = std::string("far_gui_") + WindowManagerWord(GetParam());
  const std::string folder = ScratchFolder(tag), user = ScratchFolder(tag + "_user");
  const WindowManagerRun wm(GetParam(), folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(GetParam()) << " did not start";
  proxy = std::make_unique<XProxy>(kReplyDelayMs);
  ASSERT_NE(proxy->display, "") << "no display number free for the proxy";

  ProgramRun run;
  Step("the start, to the splash", [&] { run = StartCelvaneOn(proxy->display, user, {FixturePath("1ubq.pdb")}); },
       [] { return SplashShown(); });
  // The splash clicked away as the load log comes up and a menu title
  // clicked next, both before the program reads the first (busy as the log
  // comes up, it reads them together): the title's click, which X has
  // while the splash still holds the pointer, opens the menu all the same.
  ASSERT_TRUE(WaitUntil([&] { return proxy->PointerGrabs() > 0 && !LoadLogWindows().empty(); }, 120.0))
      << "the splash took no hold of the pointer, or no load log came";
  proxy->Hold(true);
  Shell("xdotool mousemove " + ScreenCorner() + " click 1 " + MenuTitleClickSteps(kFileMenu));
  proxy->Hold(false);
  ASSERT_TRUE(WaitUntil([] { return !SplashShown(); }, 120.0)) << "the splash stayed";
  EXPECT_TRUE(WaitUntil([] { return MenuTitleLit(kFileMenu); }, 120.0))
      << "the click on File's title right after the one on the splash was lost";
  Shell("xdotool key Escape");
  EXPECT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 120.0)) << "Esc left the File menu open";
  RestOnMenuBar();
  AwaitRest(*proxy);
  const std::string tools = FindWindowNamed("Celvane"), view = GraphicWindow(), log = LoadLogWindows().front();
  ASSERT_NE(view, "") << "no 3D view";

  Step("a click on a menu title (File)", [] { ClickMenuTitle(kFileMenu); }, [] { return MenuTitleLit(kFileMenu); });
  Step("Esc, which closes the menu", [] { Shell("xdotool key Escape"); }, [] { return !MenuTitleLit(kFileMenu); });
  Step("a menu item (Window > Toolbar: the tool window forward)", [] { ChooseMenuItem(kWindowMenu, kToolbarItem); },
       [&] { return FrontmostOf({log, tools}) == tools; });
  // Below the log's lines, where a click does nothing in the program (a
  // click on a line acts on what it names); twm brings no window forward
  // for a click in it.
  Step("a click in a window behind another (the load log)", [&] { ClickIn(log, 200, PlaceOf(log).height - 30); },
       [&] { return GetParam() == WindowManagerKind::kTwm || FrontmostOf({log, tools}) == log; });
  const WindowPlace content = PlaceOf(view);
  // The next group centred moves the picture.
  const WindowImage centred = SettledView(view);
  Step("a key over the 3D view (Right: the next group centred)",
       [&] { KeysIn(view, content.width / 2, content.height / 2, "key Right"); },
       [&] { return CaptureWindow(view).rgb != centred.rgb; });
  Step("a key over the tool window (Tab: the next tool)", [&] { KeysIn(tools, PlaceOf(tools).width - 30, 20, "key Tab"); },
       [] { return true; });
  // The dialog goes as it came: the frames stacked as before it, the
  // keyboard with the window in front, which File > Close closes.
  const std::vector<std::string> ours = {tools, view, log};
  const std::vector<std::string> before = StackingOf(ours);
  const std::string front = FrontmostOf({log, tools});
  Step("a dialog opened (File > Open)", [] { ChooseMenuItem(kFileMenu, kOpenItem); },
       [] { return WindowShown("Open"); });
  Rest("at rest, the Open chooser up, the pointer off the program's windows", true);
  Step("a dialog closed (Esc)", [] { Shell("xdotool key Escape"); }, [] { return !WindowShown("Open"); });
  EXPECT_TRUE(WaitUntil([&] { return StackingOf(ours) == before; }, 10.0))
      << "the windows do not stand as before the dialog";
  if (front == log) {
    EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(log); }, 10.0))
        << "the keyboard went to " << KeyboardFocusDescribed() << ", not to the load log in front";
    ChooseMenuItem(kFileMenu, kCloseItem);
    EXPECT_TRUE(WaitUntil([&] { return !WindowViewable(log); }, 30.0)) << "File > Close left the load log open";
    EXPECT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0)) << "the File menu stayed lit";
    WaitForProgramIdle();
    EXPECT_TRUE(WindowViewable(view)) << "File > Close closed the layer";
  }
  Rest("at rest, the pointer off the program's windows", false);
  Report();
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, FarDisplayOnX, testing::ValuesIn(kDesktopWindowManagers),
                         [](const testing::TestParamInfo<WindowManagerKind> &i) {
                           return WindowManagerWord(i.param);
                         });

}  // namespace
