// The edit mark of a layer follows what changed it: every command that moves
// atoms or layers (the fits, Apply Transformation, the three-pair
// superposition, Shake, Set Phi/Psi, a minimisation that moved, a loop, a
// mutation, a torsion turn, Add Residue, side-chain fixing) marks the layer,
// so File > Quit asks before the change is lost; commands that change
// nothing (an RMS, a fit or minimisation with nothing to act on, a dialog
// cancelled) leave it unmarked and Quit asks nothing.  A minimisation that
// cannot start (its energy is no number) says so once, writes no report and
// leaves the layer unmarked; colouring by the force-field energy of such a
// layer says why once.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include "Events.h"
#include "HeadlessTest.h"
#include "building/mutation.h"
#include "building/torsiontool.h"
#include "model/heldvalue.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/commands/textclicks.h"
#include "shell/drag.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "shell/startup.h"
#include "shell/tools/mutationtool.h"
#include "shell/tools/torsiontool.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "support/pdb_text.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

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

// Dravek > Load Raw Sequence to Model…, then Tools > Magic Fit… on it:
// threading builds every atom of the model on the reference's backbone, an
// edit that File > Quit asks about.  Without "Update Threading Display
// automatically" the fit still puts the reference's backbone on the model.
class MagicFitOfARawSequence : public EditMarks, public testing::WithParamInterface<bool> {};

TEST_P(MagicFitOfARawSequence, MarksTheModelAndQuitAsks) {
  constexpr short kLoadRawSequenceItem = 1, kMagicFitItem = 12;
  std::string sequence = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
  sequence[29] = 'F';  // I30F
  WriteWholeFile(folder + "/target.fasta", ">target\n" + sequence + "\n");
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  HeadlessAnswerFile((folder + "/target.fasta").c_str());
  ChooseMenuCommand(kModellingMenu, kLoadRawSequenceItem);
  ASSERT_EQ(lastLayerIndex, 1);
  ASSERT_TRUE(layerTable[1].flags & kLayerRawSequence);
  ASSERT_TRUE(modelServiceSettings && modelServiceSettings->updateThreading) << "threading follows the fit";
  HeldValue<uint8_t> threading(modelServiceSettings->updateThreading, uint8_t(GetParam()));
  // The sequence made the current layer, as a click on its name does.
  ASSERT_EQ(referenceLayer, 0);
  SetCurrentLayer(1, -1);
  ASSERT_FALSE(layerTable[1].modified);
  ChooseMenuCommand(kToolsMenu, kMagicFitItem);
  // Each model residue stands on its reference partner's backbone.
  const Layer &M = layerTable[1], &R = layerTable[0];
  int placed = 0;
  for (uint16_t g = 0, r = 0; g < M.groupCount; g++) {
    const Group *G = M.groups[g];
    if (G->code > 'Y' || IsMissing(GroupAtoms(G)[1])) continue;
    while (r < R.groupCount && (R.groups[r]->code > 'Y' || R.groups[r]->alignColumn != G->alignColumn)) r++;
    ASSERT_LT(r, R.groupCount) << "no partner for residue " << G->number;
    EXPECT_EQ(std::memcmp(&GroupAtoms(G)[1], &GroupAtoms(R.groups[r])[1], sizeof(Point3D)), 0) << G->number;
    placed++;
  }
  EXPECT_EQ(placed, 76);
  EXPECT_TRUE(layerTable[1].modified);
  EXPECT_FALSE(layerTable[0].modified);
  EXPECT_TRUE(QuitAsks());
}
INSTANTIATE_TEST_SUITE_P(Threading, MagicFitOfARawSequence, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "Threaded" : "BackboneOnly");
                         });

// ---- A table of the commands that move atoms or layers, and of some that
// change nothing: each is driven as the program calls it (the menu dispatch,
// the pick tools with the slot of each click filled as the pick dispatch
// fills it, the tool window's arrows, a click in a loop list).  Layer 1, a
// copy of layer 0 turned a little, is the current layer; every residue of
// both is selected.

constexpr short kFitMoleculesItem = 10, kRmsItem = 15, kApplyTransformationItem = 18, kShakeItem = 24;
constexpr short kBuildLoopItem = 1, kAddResidueItem = 9;

// The group of layer 1 whose residue number is number.
uint16_t MovedLayerResidue(const char *number) {
  const Layer &L = layerTable[1];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (std::strcmp(L.groups[g]->number, number) == 0 && !(L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo)))
      return g;
  ADD_FAILURE() << "no residue " << number;
  return 0;
}

PickSlot MovedLayerAtom(short layer, uint16_t g, int16_t a) {
  return PickSlot{layer, GroupAtoms(layerTable[layer].groups[g])[a], g, a};
}

void SelectOnlyResidues(short layer, int from, int to) {
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const int n = std::atoi(L.groups[g]->number);
    if (n >= from && n <= to) L.groups[g]->flags |= kGroupSelected;
    else L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  }
}

void ChooseFromToolsMenuWithOK(short item) {
  HeadlessAnswerDialog(1);  // the command's dialog: OK
  ChooseMenuCommand(kToolsMenu, item);
}

void FitMoleculesCommand() { ChooseFromToolsMenuWithOK(kFitMoleculesItem); }
void ImproveFitCommand() { ChooseFromToolsMenuWithOK(11); }
void MagicFitCommand() { ChooseFromToolsMenuWithOK(12); }
void IterativeMagicFitCommand() { ChooseFromToolsMenuWithOK(13); }
void ApplyTransformationCommand() { ChooseFromToolsMenuWithOK(kApplyTransformationItem); }
void ShakeCommand() { ChooseFromToolsMenuWithOK(kShakeItem); }

// Three atoms of layer 0 and their partners of layer 1, picked in turn.
void SuperposeByThreePairs() {
  SuperposeByThreePairsTool();
  const struct {
    short layer;
    uint16_t group;
    int16_t atom;
  } picks[] = {{0, 5, 1}, {1, 12, 1}, {0, 40, 1}, {1, 33, 3}, {0, 60, 2}, {1, 70, 0}};
  for (const auto &p : picks) {
    pickSlots[pickStage] = MovedLayerAtom(p.layer, p.group, p.atom);
    SuperposeByThreePairsTool();
  }
}

void SetPhiPsiHelix() { ChooseMenuCommand(kSetPhiPsiMenu, 1); }
void SetPhiPsiStrand() { ChooseMenuCommand(kSetPhiPsiMenu, 2); }
void SetPhiPsiOther() {
  HeadlessAnswerDialogText(5, "100");  // psi; phi and omega left empty
  HeadlessAnswerDialog(1);
  ChooseMenuCommand(kSetPhiPsiMenu, 3);
}

// One short steepest-descent pass over three residues.
void MinimiseThreeResidues() {
  SelectOnlyResidues(1, 20, 22);
  for (JobStep &pass : emSchedule) pass.enabled = 0;
  emSchedule[0] = JobStep{1, 3, 1};
  emTerms &= ~0x80;  // no report window
  ChooseMenuCommand(kToolsMenu, kMinimiseItem);
}

// Build > Build Loop…, the anchors Leu 8 and Thr 12 picked: the list opens
// with its first loop built; then its second line is clicked.
void BuildLoop() {
  ChooseMenuCommand(kBuildMenu, kBuildLoopItem);
  const uint16_t from = MovedLayerResidue("8"), to = MovedLayerResidue("12");
  pickSlots[pickStage] = MovedLayerAtom(1, from, 1);
  LoopAnchorPick(pickOption != 0);
  pickSlots[pickStage] = MovedLayerAtom(1, to, 1);
  ASSERT_EQ(0, LoopAnchorPick(pickOption != 0)) << "no loop list opened";
  for (short slot = 0; slot < kTextWindowCount; slot++)
    if (textWindows[slot].window && textFiles[slot].kind == kTextPhiPsiLoops && textFiles[slot].count > 1) {
      TextWindowClick(slot, 20, short(kLoopHeaderHeight + kTextLineHeight + 5));
      return;
    }
  ADD_FAILURE() << "no list of two loops or more";
}

// Lys 27 picked with the mutation tool (without the pop-up on this host its
// own type is built from the rotamers), then the tool clicked again: Accept.
void MutateLys27() {
  MutateTool(true, -1);
  pickStage = 0;
  pickSlots[0] = MovedLayerAtom(1, MovedLayerResidue("27"), 1);
  MutateTool(true, -1);
  ASSERT_TRUE(mutationActive);
  HeadlessAnswerAlert(1);
  MutateTool(true, -1);
}

// The torsion tool on Lys 27: the tool window's arrow held for a few ticks
// (x, y in the tool window), then the tool clicked again: Accept.
void TurnTorsionOfLys27(short x, short y) {
  TorsionTool();
  pickStage = 0;
  pickSlots[0] = MovedLayerAtom(1, MovedLayerResidue("27"), 1);
  TorsionTool();
  ASSERT_TRUE(torsionToolActive);
  HeadlessMouseDown(Point{y, x});
  EventRecord press;
  // The press itself has been handled (the events queued before it with it).
  while (GetNextEvent(everyEvent, &press) && press.what != mouseDown) {
  }
  HeadlessSchedule(TickCount() + 10, HeadlessInput{HeadlessInput::kMouseUp, Point{y, x}, 0, 0, 0});
  ASSERT_EQ(0, TorsionArrowClick(x, y));
  HeadlessAnswerAlert(1);
  TorsionTool();
}
void TurnChi1() { TurnTorsionOfLys27(488, 5); }
void TurnPhi() { TurnTorsionOfLys27(425, 40); }
void TurnPsi() { TurnTorsionOfLys27(425, 50); }

// Build > Add Residue, the C of the last residue picked.
void AddResidueAfterGly76() {
  ChooseMenuCommand(kBuildMenu, kAddResidueItem);
  pickSlots[pickStage] = MovedLayerAtom(1, MovedLayerResidue("76"), 2);
  AddResidueTool();
}

void QuickFixSidechainsCommand() { ChooseMenuCommand(kFixSidechainsMenu, 1); }
void ExhaustiveFixSidechainsCommand() {
  SelectOnlyResidues(1, 20, 22);
  ChooseMenuCommand(kFixSidechainsMenu, 2);
}

// Commands that change nothing.
void CalculateRms() { ChooseFromToolsMenuWithOK(kRmsItem); }
void FitWithNothingSelected() {
  SelectOnlyResidues(1, 0, -1);
  ChooseFromToolsMenuWithOK(kFitMoleculesItem);
}
void MinimiseWithNothingSelected() {
  SelectOnlyResidues(1, 0, -1);
  ChooseMenuCommand(kToolsMenu, kMinimiseItem);
}
void ShakeCancelled() {
  HeadlessAnswerDialog(2);  // Cancel
  ChooseMenuCommand(kToolsMenu, kShakeItem);
}
void SetPhiPsiOtherCancelled() {
  HeadlessAnswerDialogText(5, "100");
  HeadlessAnswerDialog(2);
  ChooseMenuCommand(kSetPhiPsiMenu, 3);
}

struct Move {
  const char *name;
  void (*command)();
  bool moves;  // false: the command changes nothing
};

void PrintTo(const Move &m, std::ostream *os) { *os << m.name; }

class EditMarksOfMoves : public EditMarks, public testing::WithParamInterface<Move> {
 protected:
  void TearDown() override {
    EndPickMode();
    EditMarks::TearDown();
  }
};

// The atoms of a layer as text (their names, coordinates and records, the
// bonds and hydrogens), without the group and layer lines that hold the
// selection and the alignment.
std::string AtomsOfLayer(short layer) {
  std::string out;
  for (const std::string &line : TextLines(DumpLayerText(layer)))
    if (line.rfind("group ", 0) != 0 && line.rfind("layer ", 0) != 0) out += line + "\n";
  return out;
}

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
  const std::string before = AtomsOfLayer(1), reference = AtomsOfLayer(0);
  GetParam().command();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(AtomsOfLayer(0) == reference) << "the reference layer changed";
  EXPECT_FALSE(layerTable[0].modified);
  if (GetParam().moves) {
    ASSERT_TRUE(AtomsOfLayer(1) != before) << "the layer did not change";
    EXPECT_TRUE(layerTable[1].modified);
    EXPECT_TRUE(QuitAsks());
  } else {
    ASSERT_TRUE(AtomsOfLayer(1) == before) << "the layer changed";
    EXPECT_FALSE(layerTable[1].modified);
    EXPECT_FALSE(QuitAsks());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, EditMarksOfMoves,
    testing::Values(Move{"FitMolecules", FitMoleculesCommand, true}, Move{"ImproveFit", ImproveFitCommand, true},
                    Move{"MagicFit", MagicFitCommand, true},
                    Move{"IterativeMagicFit", IterativeMagicFitCommand, true},
                    Move{"ApplyTransformation", ApplyTransformationCommand, true},
                    Move{"SuperposeByThreePairs", SuperposeByThreePairs, true}, Move{"Shake", ShakeCommand, true},
                    Move{"SetPhiPsiHelix", SetPhiPsiHelix, true}, Move{"SetPhiPsiStrand", SetPhiPsiStrand, true},
                    Move{"SetPhiPsiOther", SetPhiPsiOther, true},
                    Move{"MinimisationThatMoved", MinimiseThreeResidues, true}, Move{"BuildLoop", BuildLoop, true},
                    Move{"Mutation", MutateLys27, true}, Move{"TorsionChi1", TurnChi1, true},
                    Move{"TorsionPhi", TurnPhi, true}, Move{"TorsionPsi", TurnPsi, true},
                    Move{"AddResidue", AddResidueAfterGly76, true},
                    Move{"QuickFixSidechains", QuickFixSidechainsCommand, true},
                    Move{"ExhaustiveFixSidechains", ExhaustiveFixSidechainsCommand, true},
                    Move{"CalculateRms", CalculateRms, false},
                    Move{"FitWithNothingSelected", FitWithNothingSelected, false},
                    Move{"MinimisationWithNothingSelected", MinimiseWithNothingSelected, false},
                    Move{"ShakeCancelled", ShakeCancelled, false},
                    Move{"SetPhiPsiOtherCancelled", SetPhiPsiOtherCancelled, false}),
    [](const testing::TestParamInfo<Move> &info) { return std::string(info.param.name); });

}  // namespace
