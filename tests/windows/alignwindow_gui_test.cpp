// The Align window in the real program on the X display: two layers show as
// two rows, and a name dragged above the first row with xdotool makes that
// layer the reference, which Save > Sequence Alignment then lists first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

// The names heading the rows of the first block of an alignment file.
std::vector<std::string> RowNames(const std::string &text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!names.empty()) break;
      continue;
    }
    names.push_back(line.substr(0, line.find(' ')));
  }
  return names;
}

TEST(AlignWindowOnX, ANameDraggedToTheTopBecomesTheReference) {
  const std::string folder = ScratchFolder("alignwindow_gui"), user = ScratchFolder("alignwindow_gui_user");
  for (const char *name : {"1ubq.pdb", "1tii.pdb"}) {
    std::ifstream in(FixturePath(name));
    std::ofstream(folder + "/" + name) << in.rdbuf();
  }
  InitDefaults();
  loadLogFlags &= ~1u;
  alignWindowWasOpen = 1;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb", folder + "/1tii.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();
  DismissSplash();
  const std::string align = FindWindowNamed("Align");
  ASSERT_NE(align, "") << "the Align window did not open after the load";

  // Row 1's name (baseline 42) pressed, dragged above row 0, released.
  DragIn(align, {{40, 38}, {40, 25}, {40, 5}});

  ChooseSubMenuItem(kFileMenu, 16, kSaveMenu, 10);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("aligned.txt")) << "no Save chooser";
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  const std::vector<std::string> names = RowNames(ReadWholeFile(folder + "/aligned.txt"));
  EXPECT_EQ((std::vector<std::string>{"1tii", "1ubq"}), names);
}

}  // namespace
