// Text windows in the real program on the X display: a load shows its log,
// the tool window's help icon its help text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

// Pixels of the window in the colour (r, g, b).
int CountColour(const WindowImage &image, int r, int g, int b) {
  int n = 0;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) {
      const unsigned char *p = image.At(x, y);
      n += p[0] == r && p[1] == g && p[2] == b;
    }
  return n;
}

TEST(TextWindowsOnX, ALoadShowsItsLogAndTheHelpIconItsHelpText) {
  const std::string user = ScratchFolder("gui_textwindows_user");
  const std::string folder = ScratchFolder("gui_textwindows");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  WaitForProgramIdle();
  DismissSplash();
  // The log, titled with its path: its '/' lines are red.
  const std::string log = FindWindowNamed(user + "/inputlog1.txt");
  ASSERT_NE(log, "") << "no window with the load's log";
  WaitForProgramIdle();
  const WindowImage image = CaptureWindow(log);
  EXPECT_GT(CountColour(image, 255, 0, 0), 200) << "the log's '/' lines in red";
  EXPECT_GT(CountColour(image, 0, 0, 0), 200) << "the first lines in black";
  ASSERT_TRUE(CloseLoadLogWindow());
  // The help icon at the tool window's top right.
  ClickIn(tools, 446, 7);
  EXPECT_NE(FindWindowNamed(std::string(CELVANE_SOURCE_DIR) + "/_stuff_/DispWnd.hlp"), "")
      << "the help text did not open";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
