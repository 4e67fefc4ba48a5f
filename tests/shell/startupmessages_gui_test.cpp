// The messages of the loads the command line asks for, in the real program
// on the X display under each desktop window manager, on a large and a small
// screen: `celvane 1ubq.pdb mut.fasta` says "mut.fasta: File Ignored" once
// its windows are drawn (the 3D view with the molecule, the tool window and
// the Control Panel with what they show), not over a grey view and blank
// windows.  The windows behind the start-up's splash are drawn while it
// waits for its click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "support/celvanerun.h"
#include "support/desktops.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_STARTUP_MESSAGES_DISPLAY";
constexpr char kDeskCase[] = "CELVANE_STARTUP_MESSAGES_DESK";

void CheckDesk(const DesktopCase &desk) {
  const std::string folder = ScratchFolder("startupmessages"), user = ScratchFolder("startupmessages_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  }
  // A sequence, which the structure reader refuses.
  std::ofstream(folder + "/mut.fasta") << ">mut\nMQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQ\n";
  WindowManagerRun wm(desk.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(desk.manager) << " did not start";

  // A new user's settings with the Control Panel, without the splash and
  // the load log (nothing but the message over the windows).
  InitDefaultsForThisDisplay();
  controlPanelWasOpen = 1;
  showSplash = 0;
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb", folder + "/mut.fasta"}, folder);
  std::string alert;
  ASSERT_TRUE(WaitUntil([&] { return !(alert = MessageAlertWindow()).empty(); }, 120)) << "no message came up";
  // The windows as the screen shows them while the message is up.
  const WindowPlace over = FramePlaceOf(alert);
  const std::string tools = FindWindowNamed("Celvane"), panel = FindWindowNamed("Control Panel");
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "no 3D view";
  // The tool window is grey where it is drawn, as is the Control Panel's
  // header (its layer name and check boxes, 58 rows); both start white.
  const unsigned char white[3] = {255, 255, 255};
  const struct {
    std::string window;
    int rows;
    const char *name;
  } drawnGrey[] = {{tools, 1 << 14, "the tool window"}, {panel, 58, "the Control Panel's header"}};
  for (const auto &w : drawnGrey) {
    const PixelsOutside s = OutsideOf(CaptureWindow(w.window), PlaceOf(w.window), over, white, w.rows);
    EXPECT_GT(s.other, s.pixels / 2) << w.name << " is blank behind the message: " << s.other << " of " << s.pixels
                                     << " pixels drawn";
  }
  const WindowImage picture = CaptureWindow(view);
  unsigned char background[3];
  const PixelsOutside content =
      OutsideOf(picture, PlaceOf(view), over, CommonColour(picture, background), picture.height);
  EXPECT_GT(content.other, 2000) << "the 3D view shows no molecule behind the message: " << content.other
                                 << " pixels besides its background";
  EXPECT_TRUE(AnswerAlert());
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// A test of its own for each desktop window manager (one after another
// they outlast a test's time on a loaded machine), each screen on an X
// server of its own.
class EachWindowManager : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(EachWindowManager, ARefusedFileIsSaidOnceTheWindowsAreDrawn) {
  RunOnEachDesktopUnder(GetParam(), kOwnDisplay, kDeskCase, EveryDesktop(), CheckDesk);
}

constexpr char kSplashDisplay[] = "CELVANE_STARTUP_SPLASH_DISPLAY";
constexpr char kSplashCase[] = "CELVANE_STARTUP_SPLASH_DESK";

void CheckWindowsBehindSplash(const DesktopCase &desk) {
  const std::string folder = ScratchFolder("startupsplash"), user = ScratchFolder("startupsplash_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  }
  WindowManagerRun wm(desk.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(desk.manager) << " did not start";

  // A new user's first start: the splash, the Control Panel and the load log.
  InitDefaultsForThisDisplay();
  controlPanelWasOpen = 1;
  showSplash = 1;
  loadLogFlags |= 1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_TRUE(WaitUntil([] { return SplashShown(); }, 120)) << "no splash came up";
  const std::string tools = FindWindowNamed("Celvane"), panel = FindWindowNamed("Control Panel"),
                    log = FindWindowNamed(user + "/inputlog1.txt");
  ASSERT_NE(tools, "");
  ASSERT_NE(panel, "");
  ASSERT_NE(log, "");
  // The program waits for the click with nothing left to do.
  WaitForProgramIdle();
  const std::string splash = SplashWindow();
  ASSERT_NE(splash, "") << "the splash went by itself";
  const WindowPlace over = FramePlaceOf(splash);
  for (const WindowPart &part : StartUpWindowParts(tools, panel, log))
    EXPECT_TRUE(DrawnOutside(part, over)) << "while the splash waits";
  EXPECT_TRUE(ClickSplashAway());
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// On an X server of its own.
TEST_P(EachWindowManager, TheWindowsBehindTheSplashAreDrawnWhileItWaits) {
  RunOnEachDesktopUnder(GetParam(), kSplashDisplay, kSplashCase, {{GetParam(), 1280, 1024}},
                        CheckWindowsBehindSplash);
}

INSTANTIATE_TEST_SUITE_P(StartUpOnX, EachWindowManager, testing::ValuesIn(kDesktopWindowManagers),
                         [](const testing::TestParamInfo<WindowManagerKind> &info) {
                           return WindowManagerWord(info.param);
                         });

}  // namespace
