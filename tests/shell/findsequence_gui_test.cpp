// Edit > Find Sequence… in the real program on the X display: the hit is
// selected and both the Control Panel and the Align window scroll so that
// it stands in their middle, where the user sees it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

constexpr short kFindSequence = 10, kFindNext = 11;
// The Control Panel's rows: the first band from y 68, 12 high; the chain,
// structure and name columns at x 3..65 (red when the group is selected).
constexpr int kFirstRowTop = 68, kRowHeight = 12;
// The Align window's columns: the first at x 90, 10 wide.
constexpr int kFirstColumn = 90, kColumnWidth = 10;
// Selected residues in the Align window are boxed in this colour (8 bits a
// channel as X shows it): no other pixel of the window has it.
constexpr unsigned char kBoxR = 0x30, kBoxG = 0x9e, kBoxB = 0x00;

// The row bands of the panel with red (selected) text.
std::set<int> RedRows(const WindowImage &panel) {
  std::set<int> rows;
  for (int y = kFirstRowTop; y < panel.height - 16; y++)
    if (CountColour(panel, 3, y, 65, y + 1, 255, 0, 0) > 0) rows.insert((y - kFirstRowTop) / kRowHeight);
  return rows;
}

// The columns of the Align window with a selection box.
std::set<int> BoxedColumns(const WindowImage &align) {
  std::set<int> columns;
  for (int x = kFirstColumn - 2; x < align.width; x++)
    if (CountColour(align, x, 0, x + 1, align.height, kBoxR, kBoxG, kBoxB) > 0)
      columns.insert((x - kFirstColumn + 2) / kColumnWidth);
  return columns;
}

class FindSequenceOnX : public testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("findsequence_gui");
    user = ScratchFolder("findsequence_gui_user");
    std::ifstream in(FixturePath("1a0q.pdb"));
    std::ofstream(folder + "/1a0q.pdb") << in.rdbuf();
    InitDefaultsForThisDisplay();
    loadLogFlags &= ~1u;
    controlPanelWasOpen = 1;
    alignWindowWasOpen = 1;
    alignBlackBackground = 1;
    alignSelectionColourBlack = {kBoxR * 257, kBoxG * 257, kBoxB * 257};
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    run = StartCelvane(user, {folder + "/1a0q.pdb"}, folder);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
    // Some side chains of 1a0q lack atoms: the load says so once the
    // windows are drawn, after the splash.
    ASSERT_TRUE(ClickSplashAway()) << "the splash stayed";
    ASSERT_TRUE(WaitUntil(AnswerAlert, 30)) << "no note about the incomplete side chains";
    panel = FindWindowNamed("Control Panel");
    align = FindWindowNamed("Align");
    ASSERT_NE(panel, "") << "the Control Panel did not open after the load";
    ASSERT_NE(align, "") << "the Align window did not open after the load";
    // The load is over once the panel has drawn its rows.
    const WindowImage rows = WaitForImage(
        panel, [](const WindowImage &i) { return CountColour(i, 3, kFirstRowTop, 65, kFirstRowTop + 120, 0, 0, 0) > 50; });
    ASSERT_GT(CountColour(rows, 3, kFirstRowTop, 65, kFirstRowTop + 120, 0, 0, 0), 50) << "the panel shows no rows";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  std::string folder, user, panel, align;
  ProgramRun run;
};

TEST_F(FindSequenceOnX, TheHitStandsInTheMiddleOfTheControlPanelAndTheAlignWindow) {
  const int visibleRows = (PlaceOf(panel).height - 78) / 12 + 1;
  const int visibleColumns = (PlaceOf(align).width - 90) / 10;
  ASSERT_TRUE(RedRows(CaptureWindow(panel)).empty()) << "something is selected before the search";

  ChooseMenuItem(kEditMenu, kFindSequence);
  const std::string dialog = FindWindowNamed("Find Sequence");
  ASSERT_NE(dialog, "") << "no Find Sequence dialog";
  // W N S G occurs once in 1a0q: heavy chain 154-157, far below the rows
  // and columns shown at the start.
  ClickIn(dialog, 200, 42);
  KeysIn(dialog, 200, 42, "type --delay 50 WNSG");
  KeysIn(dialog, 200, 42, "key Return");

  const WindowImage p = WaitForImage(panel, [](const WindowImage &i) { return RedRows(i).size() == 4; });
  const std::set<int> rows = RedRows(p);
  ASSERT_EQ(rows.size(), 4u) << "the Control Panel does not show the four residues found";
  EXPECT_EQ(*rows.rbegin() - *rows.begin(), 3) << "the rows shown are not one run";
  EXPECT_NEAR(*rows.begin(), visibleRows / 2, 1) << "the hit is not in the middle of the panel";

  const WindowImage a = WaitForImage(align, [](const WindowImage &i) { return BoxedColumns(i).size() == 4; });
  const std::set<int> columns = BoxedColumns(a);
  ASSERT_EQ(columns.size(), 4u) << "the Align window does not show the four residues found";
  EXPECT_EQ(*columns.rbegin() - *columns.begin(), 3);
  EXPECT_NEAR(*columns.begin(), visibleColumns / 2, 1) << "the hit is not in the middle of the Align window";

  // Find Next comes back to the same, only, hit and keeps it in view.
  ChooseMenuItem(kEditMenu, kFindNext);
  WaitForProgramIdle();
  EXPECT_EQ(RedRows(WaitForImage(panel, [](const WindowImage &i) { return RedRows(i).size() == 4; })), rows);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
