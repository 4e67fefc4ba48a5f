// The edit mark of a layer follows what changed it: the fits and the
// transformation that move a layer among the others mark it, so File > Quit
// asks before the moved layer is lost; a minimisation that cannot start
// (its energy is no number) says so once, writes no report and leaves the
// layer unmarked, so Quit asks nothing; and colouring by the force-field
// energy of such a layer says why once.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "HeadlessTest.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace {

constexpr short kQuitItem = 19, kMinimiseItem = 7, kForceFieldColourItem = 17;

class EditMarks : public testing::Test {
 protected:
  std::string folder;
  std::unique_ptr<KeepWorkingFolder> workingFolder;
  void SetUp() override {
    workingFolder = std::make_unique<KeepWorkingFolder>();
    folder = StartMenuSession("editmarks");
  }
  void TearDown() override {
    quitRequested = 0;
    CloseAllLayers();
    workingFolder.reset();
  }
  // Three alanines whose atoms all lie on one spot: no energy can be computed.
  void LoadStackedPeptide() {
    std::string pdb;
    int serial = 1;
    for (int r = 1; r <= 3; r++)
      for (const char *name : {" N  ", " CA ", " C  ", " O  ", " CB "})
        pdb += PdbAtom(false, serial++, name, "ALA", 'A', r, 1.0, 1.0, 1.0);
    WriteWholeFile(folder + "/stacked.pdb", pdb);
    ASSERT_EQ(LoadForTest(folder + "/stacked.pdb"), 1);
    controlLayer = 0;
  }
  // File > Quit with Cancel ready for "Save changes?": whether it asked.
  bool QuitAsks() {
    HeadlessAnswerAlert(kSaveChangesCancel);
    ChooseMenuCommand(kFileMenu, kQuitItem);
    // Cancelled, the program goes on; not asked, it quits.
    const bool asked = quitRequested == 0;
    quitRequested = 0;
    HeadlessReset();
    return asked;
  }
};

std::string Joined(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &l : lines) out += l + "\n";
  return out;
}

TEST_F(EditMarks, AMinimisationThatCannotStartAlertsOnceAndLeavesTheLayerUnmarked) {
  LoadStackedPeptide();
  for (uint32_t g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  // Two passes ticked, the report asked for.
  for (int p = 0; p < 2; p++) {
    emSchedule[p].enabled = 1;
    emSchedule[p].method = 1;
    emSchedule[p].steps = 10;
  }
  emTerms |= 0x80;
  const std::vector<std::string> windows = TextWindowTitles();
  ResetHeadlessDialogs();
  ChooseMenuCommand(kToolsMenu, kMinimiseItem);
  const std::vector<std::string> messages = MessagesBesidesLoadLogs();
  ASSERT_EQ(messages.size(), 1u) << Joined(messages);
  EXPECT_EQ(messages[0].rfind("Minimization cannot start", 0), 0u) << messages[0];
  EXPECT_EQ(TextWindowTitles(), windows) << "a report was opened";
  EXPECT_FALSE(layerTable[0].modified);
  EXPECT_FALSE(QuitAsks());
}

TEST_F(EditMarks, ColouringByTheEnergyOfALayerWithoutOneSaysWhyOnce) {
  LoadStackedPeptide();
  ResetHeadlessDialogs();
  HeadlessAnswerDialog(1);  // the force-field terms, as they are
  ChooseMenuCommand(kColorMenu, kForceFieldColourItem);
  const std::vector<std::string> messages = MessagesBesidesLoadLogs();
  ASSERT_EQ(messages.size(), 1u) << Joined(messages);
  EXPECT_NE(messages[0].find("not a finite number"), std::string::npos) << messages[0];
}

struct Move {
  const char *name;
  short item;  // of the Tools menu
};

class EditMarksOfMoves : public EditMarks, public testing::WithParamInterface<Move> {};

TEST_P(EditMarksOfMoves, MarkTheLayerTheyMoveAndQuitAsks) {
  const std::string copy = FixtureWithoutHetatms("1ubq.pdb", folder);
  ASSERT_EQ(LoadForTest(copy), 1);
  ASSERT_EQ(LoadForTest(copy), 1);
  // The second copy turned a little away from the first, every residue of
  // both selected.
  RotateLayerZ(1, 0.05);
  for (short l : {0, 1})
    for (uint32_t g = 0; g < layerTable[l].groupCount; g++) layerTable[l].groups[g]->flags |= kGroupSelected;
  ASSERT_FALSE(layerTable[1].modified);
  referenceLayer = 0;
  controlLayer = 1;
  // A turn of 90 degrees about z for Apply Transformation.
  const double turn[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
  std::copy(turn, turn + 12, transformMatrix);
  matrixAllLayers = 0;
  const Point3D before = GroupAtoms(layerTable[1].groups[10])[1];
  HeadlessAnswerDialog(1);  // the fit's or the matrix's dialog: OK
  ChooseMenuCommand(kToolsMenu, GetParam().item);
  const Point3D after = GroupAtoms(layerTable[1].groups[10])[1];
  ASSERT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y) + std::abs(after.z - before.z), 0.01)
      << "the layer did not move";
  EXPECT_TRUE(layerTable[1].modified);
  EXPECT_FALSE(layerTable[0].modified);
  EXPECT_TRUE(QuitAsks());
}

INSTANTIATE_TEST_SUITE_P(Tools, EditMarksOfMoves,
                         testing::Values(Move{"FitMolecules", 10}, Move{"ImproveFit", 11}, Move{"MagicFit", 12},
                                         Move{"IterativeMagicFit", 13}, Move{"ApplyTransformation", 18}),
                         [](const testing::TestParamInfo<Move> &info) { return std::string(info.param.name); });

}  // namespace
