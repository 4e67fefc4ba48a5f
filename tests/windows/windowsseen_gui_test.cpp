// What the auxiliary windows show a user of the real program on the X
// display (1280 x 1024): Layers Infos opens whole on the screen and off the
// Control Panel's header, the panel's target list shows its longest item
// whole, the tool window names the view Display > View From turned to, and
// the Ramachandran plot's help icon leaves the hover text alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

constexpr short kViewFrom = 4, kViewTop = 2, kSelectAll = 2, kRamaItem = 6;
// The Control Panel's header: the layer menu, check boxes, column titles.
constexpr int kPanelHeader = 66;

bool Ink(const unsigned char *p) { return p[0] < 96 && p[1] < 96 && p[2] < 96; }

class WindowsOnX : public testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("windowsseen_gui");
    user = ScratchFolder("windowsseen_gui_user");
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
    InitDefaultsForThisDisplay();
    loadLogFlags &= ~1u;
  }
  void Start() {
    run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
    ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
    tools = FindWindowNamed("Celvane");
    ASSERT_NE(GraphicWindow(), "") << "the 3D view did not appear";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  std::string folder, user, tools;
  ProgramRun run;
};

TEST_F(WindowsOnX, LayersInfosOpensOnTheScreenAndOffTheControlPanelsHeader) {
  controlPanelWasOpen = 1;
  layersInfoWasOpen = 1;
  Start();
  const std::string panel = FindWindowNamed("Control Panel"), infos = FindWindowNamed("Layers Infos");
  ASSERT_NE(panel, "");
  ASSERT_NE(infos, "");
  std::istringstream size(Shell("xdotool getdisplaygeometry"));
  int screenWidth = 0, screenHeight = 0;
  size >> screenWidth >> screenHeight;
  // Frames as the screen shows them (the windows themselves without a
  // window manager).
  const WindowPlace p = FramePlaceOf(panel), i = FramePlaceOf(infos);
  ASSERT_GT(i.width, 300) << "Layers Infos is narrower than its columns";
  EXPECT_GE(i.x, 0);
  EXPECT_LE(i.x + i.width, screenWidth) << "columns of Layers Infos are off the screen";
  EXPECT_LE(i.y + i.height, screenHeight);
  // The frame and the panel's header do not meet.
  const int headerBottom = PlaceOf(panel).y + kPanelHeader;
  const bool apart = i.x + i.width <= p.x || i.x >= p.x + p.width || i.y + i.height <= p.y || i.y >= headerBottom;
  EXPECT_TRUE(apart) << "Layers Infos at " << i.x << "," << i.y << " " << i.width << "x" << i.height
                     << " covers the Control Panel's header at " << p.x << "," << p.y;
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The target list held open: the first item's text ends inside the list's
// frame, with room to spare.
TEST_F(WindowsOnX, TheControlPanelsTargetListShowsItsLongestItemWhole) {
  controlPanelWasOpen = 1;
  Start();
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "");
  PressIn(panel, 170, 60);
  // Off the list, so no item is inverted, with the button still held.
  MoveHeldIn(panel, 20, 300);
  const WindowImage image = WaitForImage(panel, [](const WindowImage &i) { return Ink(i.At(170, 50)); }, 120);
  ReleaseIn(panel, 20, 300);
  ASSERT_TRUE(image.width > 0 && Ink(image.At(170, 50))) << "the target list did not open";
  // The list's top edge: the run of ink along y 50 through x 170.
  int left = 170, right = 170;
  while (left > 0 && Ink(image.At(left - 1, 50))) left--;
  while (right + 1 < image.width && Ink(image.At(right + 1, 50))) right++;
  ASSERT_LT(right, image.width - 1) << "the list's frame runs off the window";
  // The first item's band, inside the frame.
  int lastInk = -1;
  for (int y = 53; y < 64; y++)
    for (int x = left + 2; x < right; x++)
      if (Ink(image.At(x, y))) lastInk = x > lastInk ? x : lastInk;
  ASSERT_GT(lastInk, left + 16) << "no text in the first item";
  EXPECT_LT(lastInk, right - 2) << "\"backbone + side\" runs into the list's right edge at " << right;
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The tool window's view name, x 432 on, y 22..36.
WindowImage ViewName(const std::string &tools) {
  WindowImage whole = CaptureWindow(tools), name;
  if (whole.width < 480) return name;
  name.width = 60;
  name.height = 14;
  for (int y = 22; y < 36; y++)
    for (int x = 432; x < 492; x++) name.rgb.insert(name.rgb.end(), whole.At(x, y), whole.At(x, y) + 3);
  return name;
}

TEST_F(WindowsOnX, AfterViewFromTopTheToolWindowNamesTheNewView) {
  Start();
  const WindowImage front = ViewName(tools);
  ASSERT_GT(front.width, 0) << "the tool window could not be read";
  ChooseFromSubMenu(kDisplayMenu, kViewFrom, kViewMenu, kViewTop);
  EXPECT_TRUE(WaitUntil([&] { return ViewName(tools).rgb != front.rgb; }, 10))
      << "the tool window still names the front view";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// On the plot's black background the help icon is a white sign on black:
// most of its 16 x 16 square stays black, as the plot around it.
TEST_F(WindowsOnX, TheRamachandranPlotsHelpIconIsASignNotAWhiteSquare) {
  ramaBlackBackground = 1;
  Start();
  ChooseMenuItem(kSelectMenu, kSelectAll);
  ChooseMenuItem(kWindowMenu, kRamaItem);
  const std::string plot = FindWindowNamed("Ramachandran Plot");
  ASSERT_NE(plot, "") << "Window > Ramachandran Plot gave no plot";
  const WindowImage image =
      WaitForImage(plot, [](const WindowImage &i) { return CountColour(i, 20, 20, 60, 60, 0, 0, 0) > 100; }, 10);
  ASSERT_GT(CountColour(image, 20, 20, 60, 60, 0, 0, 0), 100) << "the plot's background is not black";
  const int white = CountColour(image, 0, 0, 16, 16, 255, 255, 255);
  EXPECT_GT(white, 20) << "no help sign";
  EXPECT_LT(white, 128) << "the help icon is a white square";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
