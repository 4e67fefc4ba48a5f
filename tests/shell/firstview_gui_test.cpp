// What a new user sees first, on the real program under Xvfb: once the
// splash has gone (a click outside it), the structure given on the command
// line, or opened from File > Open into an empty workspace, is drawn in the
// middle of the 3D view and fills it, without '=' or the fit button.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

// File > Open PDB File… and the first row of the open chooser's list.
constexpr short kOpenItem = 1;
constexpr int kFirstRowH = 60, kFirstRowV = 61;

void CopyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream(to, std::ios::binary) << in.rdbuf();
}

// The molecule is drawn, in the middle of the view, and fills a good part of it.
void ExpectMoleculeInView(const std::string &view) {
  const WindowImage image = SettledView(view);
  ASSERT_GT(image.width, 100) << "the 3D view could not be read";
  const ViewContent c = ReadViewContent(image);
  // Carbon, oxygen and nitrogen at least, not only the background.
  EXPECT_GE(c.colours, 3) << "colours besides the background";
  EXPECT_GT(c.pixels, image.width * image.height / 100) << "pixels of the molecule";
  EXPECT_NEAR(c.middleX, image.width / 2, image.width / 6) << "the molecule is not in the middle";
  EXPECT_NEAR(c.middleY, image.height / 2, image.height / 6) << "the molecule is not in the middle";
  EXPECT_TRUE(c.width > image.width / 2 || c.height > image.height / 2)
      << "the molecule does not fill the view: " << c.width << " x " << c.height;
  EXPECT_LE(c.width, image.width);
}

class FirstViewOnX : public testing::Test {
 protected:
  void SetUp() override {
    user = ScratchFolder("firstview_gui_user");
    folder = ScratchFolder("firstview_gui_files");
    CopyFile(FixturePath("1ubq.pdb"), folder + "/1ubq.pdb");
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  void Quit() { EXPECT_EQ(QuitFromFileMenu(run), 0); }
  std::string user, folder;
  ProgramRun run;
};

TEST_F(FirstViewOnX, AFileGivenOnTheCommandLineIsInTheViewOnceTheSplashHasGone) {
  run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  ASSERT_TRUE(DismissSplash()) << "the splash stayed after a click outside it";
  ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the load's log";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  ExpectMoleculeInView(view);
  Quit();
}

TEST_F(FirstViewOnX, AFileOpenedFromTheFileMenuIntoAnEmptyWorkspaceIsInTheView) {
  run = StartCelvane(user, {}, folder);  // the chooser lists this folder: 1ubq.pdb alone
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  ASSERT_TRUE(DismissSplash()) << "the splash stayed after a click outside it";
  ChooseMenuItem(kFileMenu, kOpenItem);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ASSERT_TRUE(DoubleClickUntilGone(chooser, kFirstRowH, kFirstRowV)) << "the chooser stayed";
  ASSERT_TRUE(CloseLoadLogWindow()) << "no window with the load's log";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  ExpectMoleculeInView(view);
  Quit();
}

}  // namespace
