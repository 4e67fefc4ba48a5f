// The alignment of a reopened project: the force field gives every chain
// start an "HHT" pseudo-group in a column of its own, and a project file
// writes it as hydrogens of its residue.  A raw sequence loaded after the
// project is reopened meets the structure's residues exactly as one loaded
// before it was saved; and the chain starts of several layers share one
// column instead of each widening every row.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "HeadlessTest.h"
#include "building/aligncolumns.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/alignmentrows.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "windows/messages.h"

namespace {

const char kUbiquitinSequence[] =
    "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

constexpr short kMinimisationItem = 7, kSaveProjectItem = 2, kSaveAlignmentItem = 10, kLoadRawSequenceItem = 1,
                kCloseAllItem = 12;

class ReopenedAlignment : public testing::Test {
 protected:
  std::string folder;
  std::unique_ptr<KeepWorkingFolder> workingFolder;
  void SetUp() override {
    workingFolder = std::make_unique<KeepWorkingFolder>();
    folder = StartMenuSession("reopenedalignment");
    WriteWholeFile(folder + "/rawubq.seq", std::string(">rawubq\n") + kUbiquitinSequence + "\n");
  }
  void TearDown() override {
    CloseAllLayers();
    workingFolder.reset();
  }
  // Dravek > Load Raw Sequence to Model…, then Save > Sequence Alignment…:
  // the rows written.
  std::map<std::string, std::string> RawSequenceAlignment(const std::string &name) {
    HeadlessAnswerFile((folder + "/rawubq.seq").c_str());
    ChooseMenuCommand(kModellingMenu, kLoadRawSequenceItem);
    const std::string saved = folder + "/" + name;
    HeadlessAnswerFile(saved.c_str());
    ChooseMenuCommand(kSaveMenu, kSaveAlignmentItem);
    return AlignmentRows(ReadWholeFile(saved));
  }
};

bool IsResidueLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Columns where both rows hold a residue, and how many of them hold the
// same residue of ubiquitin (the raw sequence's own letter in both).
void ExpectResidueForResidue(const std::map<std::string, std::string> &rows) {
  ASSERT_EQ(rows.count("rawubq"), 1u);
  ASSERT_EQ(rows.count("1ubq"), 1u);
  const std::string &raw = rows.at("rawubq"), &structure = rows.at("1ubq");
  int shared = 0, same = 0;
  size_t residue = 0;
  for (size_t c = 0; c < raw.size(); c++) {
    if (!IsResidueLetter(raw[c])) continue;
    if (c < structure.size() && IsResidueLetter(structure[c])) {
      shared++;
      if (structure[c] == raw[c]) same++;
    }
    residue++;
  }
  EXPECT_EQ(residue, 76u);
  EXPECT_EQ(shared, 76) << raw << "\n" << structure;
  EXPECT_EQ(same, 76) << raw << "\n" << structure;
}

TEST_F(ReopenedAlignment, ARawSequenceMeetsTheSameResiduesBeforeTheSaveAndAfterTheReopen) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ComputeEnergyFromMenu(0);
  ASSERT_EQ(LoadForTest(FixturePath("il2.pdb")), 1);
  // An energy and a minimisation on the second layer, as a session does.
  ComputeEnergyFromMenu(1);
  for (uint32_t g = 0; g < layerTable[1].groupCount; g++) layerTable[1].groups[g]->flags |= kGroupSelected;
  ChooseMenuCommand(kToolsMenu, kMinimisationItem);
  ASSERT_TRUE(layerTable[0].groups[0]->flags & kGroupNTermPseudo) << "the force field adds the chain start";
  const std::string project = folder + "/project.pdb";
  HeadlessAnswerFile(project.c_str());
  ChooseMenuCommand(kSaveMenu, kSaveProjectItem);

  const std::map<std::string, std::string> before = RawSequenceAlignment("before.txt");
  ExpectResidueForResidue(before);

  HeadlessAnswerAlert(kSaveChangesDiscard);  // the minimised layer is in the project
  ChooseMenuCommand(kFileMenu, kCloseAllItem);
  ASSERT_EQ(lastLayerIndex, -1);
  ASSERT_EQ(LoadForTest(project), 2);
  const std::map<std::string, std::string> after = RawSequenceAlignment("after.txt");
  ExpectResidueForResidue(after);
  EXPECT_EQ(after, before) << "the reopened project aligns the sequence otherwise";
}

TEST_F(ReopenedAlignment, TheChainStartsOfTwoLayersShareTheirColumn) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("1a0q.pdb")), 1);
  ComputeEnergyFromMenu(1);
  ComputeEnergyFromMenu(0);
  ComputeEnergyFromMenu(1);
  // Each row: the "HHT" of its chain start, then its first residue.
  for (short layer : {0, 1}) {
    SCOPED_TRACE(layer);
    int16_t cursor = 0;
    EXPECT_EQ(AlignmentCharAt(layer, 0, &cursor), '<');
    const Group *first = layerTable[layer].groups[1];
    EXPECT_EQ(AlignmentCharAt(layer, 1, &cursor), char(first->code));
  }
  EXPECT_EQ(layerTable[0].groups[1]->alignColumn, layerTable[1].groups[1]->alignColumn);
}

}  // namespace
