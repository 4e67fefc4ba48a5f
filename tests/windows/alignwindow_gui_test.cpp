// The Align window in the real program on the X display: two layers show as
// two rows, and a name dragged above the first row with xdotool makes that
// layer the reference, which Save > Sequence Alignment then lists first.
// Each drag also comes as a flick, all at once: it acts as the slow one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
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

// The residue numbers of the ATOM records of a PDB file, each once.
std::vector<int> ResidueNumbers(const std::string &text) {
  std::vector<int> numbers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("ATOM", 0) != 0 || line.size() < 26) continue;
    const int n = atoi(line.substr(22, 4).c_str());
    if (numbers.empty() || numbers.back() != n) numbers.push_back(n);
  }
  return numbers;
}

// A drag whose press, moves and release reach the program together (a
// flick, a loaded machine, a far display) ends where the release is, as a
// slow one does: the residue range reaches the residue let go on, and a
// name dragged above the first row makes its layer the reference.
TEST(AlignWindowOnX, AFlickActsAsASlowDrag) {
  // The Align window: names take 90 pixels, a column 10; row 0 lies between
  // 22 and 32 pixels down.  il2 starts at Ser 4, so Leu 19 is column 15.
  constexpr int kRowV = 28, kLeu19H = 90 + 10 * 15 + 5, kMet23H = 90 + 10 * 19 + 5;
  struct Case {
    const char *name;
    std::vector<std::string> files;
    std::vector<std::pair<int, int>> points;
    short saveItem;           // of the Save menu, once the flick is done
    const char *saved;
    std::function<void(const std::string &)> check;  // of the saved file's text
  } cases[] = {
      {"Leu 19 to Met 23 selected", {"il2.pdb"}, {{kLeu19H, kRowV}, {(kLeu19H + kMet23H) / 2, kRowV}, {kMet23H, kRowV}},
       3, "picked.pdb",
       [](const std::string &text) {
         EXPECT_EQ((std::vector<int>{19, 20, 21, 22, 23}), ResidueNumbers(text)) << "the residues saved as selected";
       }},
      {"the second layer made the reference", {"1ubq.pdb", "1tii.pdb"}, {{40, 38}, {40, 25}, {40, 5}}, 10,
       "aligned.txt",
       [](const std::string &text) { EXPECT_EQ((std::vector<std::string>{"1tii", "1ubq"}), RowNames(text)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = ScratchFolder("alignwindow_gui"), user = ScratchFolder("alignwindow_gui_user");
    std::vector<std::string> args;
    for (const std::string &name : c.files) {
      std::ifstream in(FixturePath(name));
      std::ofstream(folder + "/" + name) << in.rdbuf();
      args.push_back(folder + "/" + name);
    }
    InitDefaults();
    loadLogFlags &= ~1u;
    alignWindowWasOpen = 1;
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    ProgramRun run = StartCelvane(user, args, folder);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
    WaitForProgramIdle();
    DismissSplash();
    const std::string align = FindWindowNamed("Align");
    ASSERT_NE(align, "") << "the Align window did not open after the load";

    FlickIn(run, align, c.points);

    ChooseSubMenuItem(kFileMenu, 16, kSaveMenu, c.saveItem);
    ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
    ASSERT_TRUE(SaveFromChooser(c.saved)) << "no Save chooser";
    WaitForProgramIdle();
    EXPECT_EQ(QuitFromFileMenu(run), 0);
    c.check(ReadWholeFile(folder + "/" + c.saved));
  }
}

}  // namespace
