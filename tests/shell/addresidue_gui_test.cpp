// Build > Add Residue and a raw sequence loaded afterwards, in the real
// program on the X display: ubiquitin from the command line, an alanine added
// at a drawn N or C atom, then Dravek > Load Raw Sequence to Model… reads
// ubiquitin's own sequence.  The alignment Save > Sequence Alignment… writes
// shows every residue of the sequence in the column of the same residue of
// the structure, the added alanine facing a gap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "shell/menubar.h"
#include "support/alignmentrows.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/mutationpopup.h"

namespace {

constexpr short kAddResidueItem = 9, kLoadRawSequenceItem = 1, kSaveItem = 16, kSaveAlignmentItem = 10,
                kAlignWindowItem = 3;
constexpr int kFirstRowH = 60, kFirstRowV = 61;  // the chooser's first file

const char kUbiquitin[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

bool Letter(char c) { return c >= 'A' && c <= 'Z'; }

TEST(AddResidueOnX, ARawSequenceLoadedAfterAnAddedResidueMeetsTheSameResidues) {
  const std::string user = ScratchFolder("addresidue_gui_user");
  const std::string work = ScratchFolder("addresidue_gui_files");
  const std::string models = ScratchFolder("addresidue_gui_model");
  WriteWholeFile(models + "/1ubq.pdb", ReadWholeFile(FixturePath("1ubq.pdb")));
  WriteWholeFile(work + "/rawubq.seq", std::string(">rawubq\n") + kUbiquitin + "\n");
  ProgramRun run = StartCelvane(user, {models + "/1ubq.pdb"}, work);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  ASSERT_TRUE(DismissSplash());
  ASSERT_TRUE(CloseLoadLogWindow());
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";

  // Drawn atoms are clicked, densest first, until an N or C is picked: the
  // pop-up of residue types then offers the new residue's type.
  ChooseMenuItem(kBuildMenu, kAddResidueItem);
  const std::string popup = ClickAtomsUntilMutationPopup(view, SettledView(view));
  ASSERT_NE(popup, "") << "no click on the drawn atoms added a residue";
  // ALA, the first row
  ASSERT_TRUE(ChooseMutationRow(popup, 0)) << "the pop-up stayed";

  ChooseMenuItem(kModellingMenu, kLoadRawSequenceItem);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_TRUE(CloseLoadLogWindow()) << "the sequence did not load";

  // The alignment is saved from the Align window.
  ChooseMenuItem(kWindowMenu, kAlignWindowItem);
  ASSERT_NE(FindWindowNamed("Align"), "") << "the Align window did not open";
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveAlignmentItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("aligned.txt")) << "no Save chooser";
  const std::string saved = work + "/aligned.txt";
  ASSERT_TRUE(WaitUntil([&] { return access(saved.c_str(), F_OK) == 0 && !FindWindowNamed("Celvane").empty(); }, 120));
  ASSERT_TRUE(WaitUntil([&] { return AlignmentRows(ReadWholeFile(saved)).count("rawubq") > 0; }, 120));
  WaitForExit(run, 0);  // the edited layer is not to be saved

  const std::string text = ReadWholeFile(saved);
  std::map<std::string, std::string> rows = AlignmentRows(text);
  const std::string &raw = rows["rawubq"], &structure = rows["1ubq"];
  std::string rawLetters, structureLetters;
  for (char c : raw)
    if (Letter(c)) rawLetters += c;
  for (char c : structure)
    if (Letter(c)) structureLetters += c;
  ASSERT_EQ(rawLetters, kUbiquitin) << text;
  ASSERT_EQ(structureLetters.size(), 77u) << text;
  // Where the alanine went: residues follow it that a slip would misplace.
  size_t added = 0;
  while (added < 76 && structureLetters[added] == kUbiquitin[added]) added++;
  ASSERT_LT(added, 76u) << "the residue was added at the chain end, where no later column can slip";
  EXPECT_EQ(structureLetters.substr(0, added) + structureLetters.substr(added + 1), kUbiquitin) << text;

  int shared = 0, differing = 0;
  for (size_t c = 0; c < raw.size() && c < structure.size(); c++) {
    if (!Letter(raw[c]) || !Letter(structure[c])) continue;
    shared++;
    if (raw[c] != structure[c]) differing++;
  }
  EXPECT_EQ(differing, 0) << "columns that hold different residues\n" << text;
  EXPECT_EQ(shared, 76) << text;
}

}  // namespace
