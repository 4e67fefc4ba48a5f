// The Select and Edit menus in the real program on the X display: Return
// with nothing selected empties the view and Edit > Undo brings it back; a
// drag in the view is undone by Edit > Undo at the menu's first opening;
// Neighbors of Selected aa… selects the residues gemmi finds around Tyr 59
// of ubiquitin, read back through Save > Selected Residues Only….
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/windowwatch.h"

namespace {

constexpr short kSelectNeighbours = 17, kSelectGroupKind = 7, kGroupKindTyr = 19;
constexpr short kFileSave = 16, kSaveSelectedResidues = 3;

class SelectOnX : public testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("select_gui");
    user = ScratchFolder("select_gui_user");
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
    // No note about the load's log; the neighbour dialog offers to select
    // the groups within 6 A.
    InitDefaults();
    loadLogFlags &= ~1u;
    neighbourAction = 2;
    neighbourRadius = 6;
    neighbourAllLayers = 0;
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
    tools = FindWindowNamed("Celvane");
    ASSERT_NE(tools, "") << "the tool window did not appear";
    WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
    DismissSplash();
    view = GraphicWindow();
    ASSERT_NE(view, "") << "the 3D view did not appear";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  void KeyInView(const std::string &key) {
    KeysIn(view, 5, 5, "key " + key);
    WaitForProgramIdle();
  }
  std::string folder, user, tools, view;
  ProgramRun run;
};

TEST_F(SelectOnX, ReturnWithNothingSelectedIsUndoneAndReturnAfterSelectAllShowsAll) {
  const int drawn = ReadViewContent(SettledView(view)).pixels;
  ASSERT_GT(drawn, 500) << "the molecule is not drawn";
  KeyInView("Return");  // nothing is selected: every group is hidden
  EXPECT_LT(ReadViewContent(SettledView(view)).pixels, drawn / 20);
  ChooseMenuItem(kEditMenu, 1);
  EXPECT_NEAR(ReadViewContent(SettledView(view)).pixels, drawn, drawn / 50) << "Undo did not bring the view back";
  KeyInView("Return");
  ChooseMenuItem(kSelectMenu, 2);
  KeyInView("Return");
  EXPECT_NEAR(ReadViewContent(SettledView(view)).pixels, drawn, drawn / 50) << "Select All and Return show all";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The turn a drag in the view makes is an undo step the Edit menu offers as
// soon as it opens: after a drag undone (Undo then shown off), a second
// drag is undone by Undo chosen at the menu's first opening.
TEST_F(SelectOnX, ADragInTheViewIsUndoneAtTheEditMenusFirstOpening) {
  int x = 0, y = 0;
  ASSERT_TRUE(PointOnViewBeside(view, {tools, FindWindowNamed("Control Panel")}, &x, &y)) << "the windows cover the view";
  const WindowPlace place = PlaceOf(view);
  const int h = x - place.x, v = y - place.y;
  const WindowImage first = SettledView(view);
  ASSERT_GT(ReadViewContent(first).pixels, 500) << "the molecule is not drawn";
  DragIn(view, {{h, v}, {h + 30, v + 10}, {h + 60, v + 20}});
  ASSERT_GT(PixelsChanged(first, SettledView(view)), 200) << "the drag did not turn the molecule";
  ChooseMenuItem(kEditMenu, 1);
  const WindowImage before = SettledView(view);
  ASSERT_LT(PixelsChanged(first, before), 20) << "Undo did not turn the molecule back";

  DragIn(view, {{h, v}, {h, v + 30}, {h + 10, v + 60}});
  ASSERT_GT(PixelsChanged(before, SettledView(view)), 200) << "the second drag did not turn the molecule";
  ChooseMenuItem(kEditMenu, 1);
  EXPECT_LT(PixelsChanged(before, SettledView(view)), 20) << "Undo did not turn the second drag back";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST_F(SelectOnX, NeighboursOfTheSelectedTyrosineAreSavedAsSelectedResidues) {
  ChooseSubMenuItem(kSelectMenu, kSelectGroupKind, kGroupKindMenu, kGroupKindTyr);
  ChooseMenuItem(kSelectMenu, kSelectNeighbours);
  // The dialog shows the preferences' radius and action: Return is OK.
  const std::string dialog = FindWindowNamed("Display Radius");
  ASSERT_NE(dialog, "") << "no neighbour dialog";
  KeysIn(dialog, 60, 60, "key Return");
  WaitForProgramIdle();
  ChooseSubMenuItem(kFileMenu, kFileSave, kSaveMenu, kSaveSelectedResidues);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("near59.pdb")) << "no Save chooser";
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                              "/tests/model/neighbours_peer.py --no-water " + FixturePath("1ubq.pdb") + " 6 A:59",
                          &out))
      << out;
  std::set<std::string> want, saved;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) want.insert(line);
  std::ifstream file(folder + "/near59.pdb");
  ASSERT_TRUE(file.good()) << "nothing saved";
  for (std::string line; std::getline(file, line);)
    if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) {
      std::string number = line.substr(22, 4);
      number.erase(0, number.find_first_not_of(' '));
      saved.insert(std::string(1, line[21] == ' ' ? '_' : line[21]) + ":" + number);
    }
  EXPECT_EQ(want, saved);
}

}  // namespace
