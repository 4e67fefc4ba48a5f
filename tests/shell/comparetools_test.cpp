// The Tools commands that compare and move layers (RMS, deviation into
// B-factors, shaking, symmetry), the Set Omega/Phi/Psi sub-menu, the
// three-pair superposition tool, the side-chain clash count and the
// Tyr-to-Lys check, on two layers of ubiquitin and small built chains.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Events.h"
#include "HeadlessTest.h"
#include "building/coordtools.h"
#include "building/fitrms.h"
#include "display/view.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "shell/commands/textclicks.h"
#include "shell/menus.h"
#include "shell/undo.h"
#include "shell/pendingservices.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "shell/pickstate.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

int rmsAtoms = -1;
double rmsShown = -1;
void NoteRMS(int atoms, double rms) {
  rmsAtoms = atoms;
  rmsShown = rms;
}

class CompareTools : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetLayerState("comparetools");
    ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
    ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
    shownMessages.clear();
    controlLayer = 1;
    referenceLayer = 0;
    redrawFlags = 0;
    currentEvent.modifiers = 0;
    rmsAtoms = -1;
    rmsShown = -1;
  }
  void TearDown() override {
    currentEvent.modifiers = 0;
    selectionRMSShown = savedShown;
    EndPickMode();
    CloseAllLayers();
  }
  void SelectAll(short l, bool on = true) {
    for (int g = 0; g < layerTable[l].groupCount; g++)
      layerTable[l].groups[g]->flags = on ? layerTable[l].groups[g]->flags | kGroupSelected
                                          : layerTable[l].groups[g]->flags & ~uint32_t(kGroupSelected);
  }
  std::vector<Point3D> Atoms(short l) {
    std::vector<Point3D> v;
    for (int g = 0; g < layerTable[l].groupCount; g++)
      for (int a = 0; a < layerTable[l].groups[g]->atomCount; a++) v.push_back(GroupAtoms(layerTable[l].groups[g])[a]);
    return v;
  }
  int FindTyr() {
    for (int g = 0; g < layerTable[0].groupCount; g++)
      if (layerTable[0].groups[g]->code == 'Y') return g;
    return -1;
  }
  void (*savedShown)(int, double) = selectionRMSShown;
};

TEST_F(CompareTools, CalculateRMSAsksTheOptionsAndReportsTheDeviation) {
  selectionRMSShown = NoteRMS;
  SelectAll(0);
  SelectAll(1);
  TranslateLayerX(1, 1.0);
  fitAtomSet = 0;
  HeadlessAnswerDialog(9);  // all atoms
  HeadlessAnswerDialog(1);
  HandleToolsMenu(15);
  EXPECT_EQ(3, fitAtomSet);
  EXPECT_NEAR(1.0, rmsShown, 1e-9);
  EXPECT_EQ(0, rmsLayerA);
  EXPECT_EQ(1, rmsLayerB);
  EXPECT_GT(rmsAtoms, 500);
  rmsShown = -1;
  HeadlessAnswerDialog(2);
  HandleToolsMenu(15);
  EXPECT_EQ(-1, rmsShown) << "Cancel computes nothing";
}

// With three layers and the current layer the reference itself, the RMS
// dialog of Fit Molecules, Magic Fit and Calculate RMS Deviation offers two
// different layers, as it does with two; a layer chosen in both pop-ups and
// OK is refused with a message, and no layer moves or is marked edited.
TEST_F(CompareTools, TheRmsDialogOffersTwoLayersAndRefusesALayerOntoItself) {
  ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
  ASSERT_EQ(2, lastLayerIndex);
  for (short l = 0; l <= 2; l++) SelectAll(l);
  selectionRMSShown = NoteRMS;
  struct Case {
    short item;
    const char *command;
  } cases[] = {{10, "Fit Molecules"}, {12, "Magic Fit"}, {13, "Iterative Magic Fit"}, {15, "Calculate RMS Deviation"}};
  for (const Case &c : cases)
    for (short l = 0; l <= 2; l++) {
      SCOPED_TRACE(std::string(c.command) + " with layer " + std::to_string(l) + " current and reference");
      controlLayer = referenceLayer = l;
      std::vector<std::vector<Point3D>> before;
      for (short k = 0; k <= 2; k++) {
        layerTable[k].modified = false;
        before.push_back(Atoms(k));
      }
      HeadlessAnswerDialog(2);  // Cancel: only the pair offered is looked at
      HandleToolsMenu(c.item);
      EXPECT_NE(rmsLayerA, rmsLayerB) << "the pop-ups offer one layer twice";
      EXPECT_TRUE(rmsLayerA >= 0 && rmsLayerA <= 2 && rmsLayerB >= 0 && rmsLayerB <= 2);

      // The second pop-up set to the first one's layer, then OK.
      const short chosen = rmsLayerA;
      const Point down = PointInPlacedDialogItem(138, 12);
      // The list opens 10 x 2 - 5 above the item; row r lies 12 r + 1 to
      // 12 r + 13 below its top.
      const Point up = {short(down.v - 5 - 15 + 12 * chosen + 6), down.h};
      // A click opens it (the row under the press may be the one wanted),
      // and a click on the row chooses it.
      HeadlessMouseDown(down);
      HeadlessMouseUp(down);
      HeadlessMouseDown(up);
      HeadlessMouseUp(up);
      HeadlessAnswerDialog(1);
      shownMessages.clear();
      rmsShown = -1;
      HandleToolsMenu(c.item);
      ASSERT_EQ(chosen, rmsLayerB) << "the pop-up's row";
      EXPECT_EQ(1u, shownMessages.size()) << "refused without a word";
      EXPECT_EQ(-1, rmsShown) << "a deviation of the layer from itself";
      for (short k = 0; k <= 2; k++) {
        EXPECT_FALSE(layerTable[k].modified) << "layer " << k << " marked edited";
        const std::vector<Point3D> now = Atoms(k);
        EXPECT_TRUE(now.size() == before[size_t(k)].size() &&
                    memcmp(now.data(), before[size_t(k)].data(), now.size() * sizeof(Point3D)) == 0)
            << "layer " << k << " moved";
      }
    }
}

TEST_F(CompareTools, StdDevIntoBFactorsOfTwoShiftedLayers) {
  TranslateLayerX(1, 1.0);
  HandleToolsMenu(16);
  EXPECT_TRUE(shownMessages.empty());
  for (short l = 0; l <= 1; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++)
      for (int a = 0; a < layerTable[l].groups[g]->atomCount; a++)
        ASSERT_EQ(70, layerTable[l].atomRecords[g][a].bFactor) << l << " " << g << " " << a;
}

TEST_F(CompareTools, StdDevIntoBFactorsRefusesLayersThatDifferBeforeChangingAny) {
  // The last group of layer 1 loses an atom: the mismatch is at the end, so
  // a check made group by group would already have changed the others.
  const int last = layerTable[1].groupCount - 1;
  layerTable[1].groups[last]->atomCount--;
  const int32_t before = layerTable[0].atomRecords[0][0].bFactor;
  EXPECT_TRUE(SetStdDevIntoBFactors());
  layerTable[1].groups[last]->atomCount++;
  ASSERT_EQ(1u, shownMessages.size());
  EXPECT_EQ(0u, shownMessages[0].find("Cannot color by divergence"));
  EXPECT_EQ(before, layerTable[0].atomRecords[0][0].bFactor);
  EXPECT_NE(0, before);
}

TEST_F(CompareTools, ShakeMovesEverySelectedAtomByTheDistanceAndRepeats) {
  layerTable[1].groups[3]->flags |= kGroupSelected;
  layerTable[1].groups[7]->flags |= kGroupSelected;
  const std::vector<Point3D> start = Atoms(1);
  HeadlessAnswerDialogText(4, "0.75");
  HeadlessAnswerDialog(1);
  HandleToolsMenu(24);
  const std::vector<Point3D> once = Atoms(1);
  int moved = 0;
  for (size_t i = 0; i < start.size(); i++) {
    double d = std::sqrt(SquaredDistance(start[i], once[i]));
    if (d > 1e-9) {
      EXPECT_NEAR(0.75, d, 1e-9);
      moved++;
    }
  }
  EXPECT_EQ(layerTable[1].groups[3]->atomCount + layerTable[1].groups[7]->atomCount, moved);
  EXPECT_TRUE(redrawFlags & 0x1);
  // The generator restarts: a second shake repeats the same displacements.
  ShakeSelectedGroups(1, 0.75);
  const std::vector<Point3D> twice = Atoms(1);
  for (size_t i = 0; i < start.size(); i++) {
    EXPECT_NEAR(twice[i].x - once[i].x, once[i].x - start[i].x, 1e-9);
    EXPECT_NEAR(twice[i].z - once[i].z, once[i].z - start[i].z, 1e-9);
  }
  ShakeSelectedGroups(1, 0);
  const std::vector<Point3D> still = Atoms(1);
  for (size_t i = 0; i < start.size(); i++) EXPECT_EQ(twice[i].y, still[i].y);
}

TEST_F(CompareTools, SetPhiPsiHelixAndStrandOnTheSelectedResidues) {
  struct Case {
    short item;
    double phi, psi;
  } cases[] = {{1, -65, -40}, {2, -120, 120}};
  for (const Case &c : cases) {
    SelectAll(1, false);
    for (int g = 10; g <= 15; g++) layerTable[1].groups[g]->flags |= kGroupSelected;
    double phi0 = 0, psi0 = 0;
    GetPhiPsi(1, 20, &phi0, &psi0);
    HandleSetPhiPsiMenu(c.item);
    for (int g = 10; g <= 15; g++) {
      double phi = 0, psi = 0, omega = 0;
      GetPhiPsi(1, uint16_t(g), &phi, &psi);
      GetOmega(1, uint16_t(g), &omega);
      EXPECT_NEAR(c.phi, phi, 0.01) << g;
      EXPECT_NEAR(c.psi, psi, 0.01) << g;
      EXPECT_NEAR(180, std::fabs(omega), 0.01) << g;
    }
    double phi1 = 0, psi1 = 0;
    GetPhiPsi(1, 20, &phi1, &psi1);
    EXPECT_NEAR(phi0, phi1, 1e-6) << "unselected residues keep their torsions";
    EXPECT_TRUE((redrawFlags & 0x23) == 0x23);
  }
}

TEST_F(CompareTools, SetPhiPsiOtherLeavesAnEmptyFieldAlone) {
  SelectAll(1, false);
  layerTable[1].groups[30]->flags |= kGroupSelected;
  double phi0 = 0, psi0 = 0;
  GetPhiPsi(1, 30, &phi0, &psi0);
  HeadlessAnswerDialogText(5, "100");
  HeadlessAnswerDialog(1);
  HandleSetPhiPsiMenu(3);
  double phi = 0, psi = 0;
  GetPhiPsi(1, 30, &phi, &psi);
  EXPECT_NEAR(phi0, phi, 1e-6);
  EXPECT_NEAR(100, psi, 0.01);
}

TEST_F(CompareTools, SuperposeByThreePairsPutsTheMovingTripleOnTheStaticOne) {
  // Layer 1 is turned and shifted away from layer 0.
  RotateLayerZ(1, 0.7);
  RotateLayerX(1, -1.1);
  TranslateLayerX(1, 12);
  toolMode = 2;
  SuperposeByThreePairsTool();
  EXPECT_EQ(kPickSuperpose, pickMode);
  EXPECT_STREQ("Pick 1st atom (static model)", promptText);
  auto pick = [](short l, int g, int a) {
    pickSlots[pickStage] = PickSlot{l, GroupAtoms(layerTable[l].groups[g])[a], uint16_t(g), int16_t(a)};
    SuperposeByThreePairsTool();
  };
  pick(0, 5, 1);
  EXPECT_STREQ("Pick 1st atom (model to move)", promptText);
  const int beeps = HeadlessBeepCount();
  pick(0, 40, 1);  // the static layer again: refused
  EXPECT_EQ(beeps + 1, HeadlessBeepCount());
  EXPECT_EQ(1, pickStage);
  pick(1, 12, 1);
  pick(0, 40, 1);
  pick(1, 33, 3);
  pick(0, 60, 2);
  EXPECT_STREQ("Pick 3rd atom (model to move)", promptText);
  pick(1, 70, 0);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(2, toolMode);
  const Point3D s1 = GroupAtoms(layerTable[0].groups[5])[1], s2 = GroupAtoms(layerTable[0].groups[40])[1],
                s3 = GroupAtoms(layerTable[0].groups[60])[2];
  const Point3D m1 = GroupAtoms(layerTable[1].groups[12])[1], m2 = GroupAtoms(layerTable[1].groups[33])[3],
                m3 = GroupAtoms(layerTable[1].groups[70])[0];
  EXPECT_NEAR(0, std::sqrt(SquaredDistance(s1, m1)), 1e-6);
  auto sub = [](Point3D a, Point3D b) { return Point3D{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto cross = [](Point3D a, Point3D b) {
    return Point3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](Point3D a, Point3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  auto len = [&](Point3D a) { return std::sqrt(dot(a, a)); };
  const Point3D u = sub(s2, s1), v = sub(m2, s1);
  EXPECT_NEAR(0, len(cross(u, v)) / len(u), 1e-6) << "M2 on the line S1-S2";
  EXPECT_GT(dot(u, v), 0) << "on the side of S2";
  const Point3D n = cross(u, sub(s3, s1));
  EXPECT_NEAR(0, dot(n, sub(m3, s1)) / len(n), 1e-6) << "M3 in the plane";
  EXPECT_GT(dot(cross(u, sub(m3, s1)), n), 0) << "on the side of S3";
  // The layer moved rigidly: a distance inside it is kept.
  EXPECT_NEAR(std::sqrt(SquaredDistance(GroupAtoms(layerTable[0].groups[12])[1],
                                        GroupAtoms(layerTable[0].groups[70])[0])),
              std::sqrt(SquaredDistance(m1, m3)), 1e-6);
  EXPECT_TRUE(layerTable[0].flags & kLayerMovable);
  EXPECT_TRUE(layerTable[1].flags & kLayerMovable);
}

TEST_F(CompareTools, ApplyTransformationMovesTheCurrentLayerAndUndoes) {
  // A shift of 5 A along the file's x axis, asked in the matrix dialog,
  // applied to the current layer only.
  for (int i = 0; i < 12; i++) transformMatrix[i] = (i == 0 || i == 4 || i == 8) ? 1 : 0;
  transformMatrix[9] = 5;
  matrixAllLayers = 0;
  matrixReverse = 0;
  SelectAll(1);  // the stored transformation moves the selected groups
  const Point3D ref = GroupAtoms(layerTable[0].groups[10])[1];
  HeadlessAnswerDialog(1);
  HandleToolsMenu(18);
  EXPECT_EQ(8, undoKind);
  EXPECT_NEAR(5, std::sqrt(SquaredDistance(ref, GroupAtoms(layerTable[1].groups[10])[1])), 1e-6);
  EXPECT_NEAR(0, std::sqrt(SquaredDistance(ref, GroupAtoms(layerTable[0].groups[10])[1])), 1e-6)
      << "the reference layer stays where it was";
  UndoLastAction();
  EXPECT_NEAR(0, std::sqrt(SquaredDistance(ref, GroupAtoms(layerTable[1].groups[10])[1])), 1e-6);
  HeadlessAnswerDialog(2);
  HandleToolsMenu(18);
  EXPECT_NEAR(0, std::sqrt(SquaredDistance(ref, GroupAtoms(layerTable[1].groups[10])[1])), 1e-6)
      << "Cancel applies nothing";
}

// While the matrix dialog is up the layers stay where the user sees them:
// nothing moves into the file frame before OK.
Point3D atomDuringDialog;
bool dialogSeen = false;
TEST_F(CompareTools, ApplyTransformationMovesNothingWhileTheDialogIsUp) {
  for (int i = 0; i < 12; i++) transformMatrix[i] = (i == 0 || i == 4 || i == 8) ? 1 : 0;
  matrixAllLayers = 0;
  matrixReverse = 0;
  SelectAll(1);
  // Turned away from the file frame, as after a drag of the view.
  rotationAngleY = 60;
  RotateMovable(false);
  rotationAngleY = 0;
  const Point3D shown = GroupAtoms(layerTable[1].groups[10])[1];
  for (short answer : {2, 1}) {
    if (answer == 1)
      EXPECT_NEAR(0, std::sqrt(SquaredDistance(shown, GroupAtoms(layerTable[1].groups[10])[1])), 1e-6)
          << "Cancel moved the layer";
    dialogSeen = false;
    HeadlessSetPumpHook([] {
      if (dialogSeen) return;
      dialogSeen = true;
      atomDuringDialog = GroupAtoms(layerTable[1].groups[10])[1];
    });
    // Keys, so the dialog runs its event loop: Esc cancels, Return is OK.
    if (answer == 2)
      HeadlessKeyDown(0x1B, 0x35);
    else
      HeadlessKeyDown('\r', 0x24);
    HandleToolsMenu(18);
    HeadlessSetPumpHook(nullptr);
    ASSERT_TRUE(dialogSeen) << answer;
    EXPECT_NEAR(0, std::sqrt(SquaredDistance(shown, atomDuringDialog)), 1e-9) << "moved behind the dialog; " << answer;
  }
  // Cancel (the first answer) left everything as it was: the check above
  // then saw the layer as it was shown.
}

TEST_F(CompareTools, SymmetryNeedsACellAndRefusesTheIdentity) {
  for (MapSlot &m : mapSlots) m.cell[0] = 0;
  HandleToolsMenu(19);
  HandleToolsMenu(20);
  ASSERT_EQ(2u, shownMessages.size());
  EXPECT_EQ("No cell size infos were available. Click on a CRYST1 line of the PDB file to load them.",
            shownMessages[1]);
  shownMessages.clear();
  const double cell[6] = {50.84, 42.77, 28.95, 90, 90, 90};
  for (int i = 0; i < 6; i++) mapSlots[currentMapSlot].cell[i] = cell[i];
  EXPECT_EQ(0, ApplySymmetryLine(" X,Y,Z", 0, 0, false));
  EXPECT_EQ(1, ApplySymmetryLine("REMARK nothing here", 0, 0, false));
  ASSERT_EQ(1u, shownMessages.size());
  EXPECT_EQ("This is the identity transformation. Nothing will be done.", shownMessages[0]);
  EXPECT_EQ(1, lastLayerIndex);
}

TEST_F(CompareTools, BuildSymmetryWithControlAsksTheOperatorAndBuildsTheCopy) {
  const double cell[6] = {50.84, 42.77, 28.95, 90, 90, 90};
  for (int i = 0; i < 6; i++) mapSlots[currentMapSlot].cell[i] = cell[i];
  controlLayer = 0;
  currentEvent.modifiers = controlKey;
  HeadlessAnswerDialog(2);
  HandleToolsMenu(19);
  EXPECT_EQ(1, lastLayerIndex) << "Cancel builds nothing";
  HeadlessAnswerDialogText(4, "-x,y+1/2,-z");
  HeadlessAnswerDialog(1);
  HandleToolsMenu(19);
  ASSERT_EQ(2, lastLayerIndex);
  EXPECT_STREQ("-x,y+1/2,-z", layerTable[2].name);
  EXPECT_EQ(layerTable[0].groupCount, layerTable[2].groupCount);
  EXPECT_TRUE(redrawFlags & 0x1);
  // A 2-fold screw copy of a molecule is another molecule: its atoms do not
  // sit where the original's are.
  EXPECT_GT(SquaredDistance(GroupAtoms(layerTable[0].groups[10])[1], GroupAtoms(layerTable[2].groups[10])[1]), 1.0);
}

TEST_F(CompareTools, OperatorTextIsCutOutOfItsLine) {
  struct Case {
    const char *line, *op;
  } cases[] = {{"-x,y+1/2,-z", "-x,y+1/2,-z"},
               {"REMARK 290   2555   -X,Y+1/2,-Z  ", "-X,Y+1/2,-Z"},
               {"op:  x+1/2,-y+1/2,-z  = 2", "x+1/2,-y+1/2,-z"},
               {"1,2,3", nullptr},
               {"x,y", nullptr}};
  for (const Case &c : cases) {
    char op[64] = "";
    EXPECT_EQ(c.op != nullptr, ExtractSymmetryOperator(c.line, op, sizeof op) == 0) << c.line;
    if (c.op) {
      EXPECT_STREQ(c.op, op) << c.line;
    }
  }
}

TEST_F(CompareTools, TyrToLysCheckMutatesOnYesAndKeepsTheSelection) {
  controlLayer = 0;
  const int tyr = FindTyr();
  ASSERT_GE(tyr, 0);
  SelectAll(0, false);
  layerTable[0].groups[2]->flags |= kGroupSelected;
  HeadlessAnswerAlert(1);
  CheckY2KCompliance();
  EXPECT_EQ("You no longer have to worry: all Y have been mutated 2 K  :-)", shownMessages.back());
  EXPECT_EQ('K', layerTable[0].groups[tyr]->code);
  EXPECT_EQ(-1, FindTyr());
  EXPECT_EQ(0, mutationActive);
  for (int g = 0; g < layerTable[0].groupCount; g++)
    EXPECT_EQ(g == 2, (layerTable[0].groups[g]->flags & kGroupSelected) != 0) << g;
  shownMessages.clear();
  CheckY2KCompliance();
  EXPECT_EQ(std::vector<std::string>{"This protein is Y2K compliant!"}, shownMessages);
}

TEST_F(CompareTools, TyrToLysCheckKeepsTheSelectionWhenDeclined) {
  controlLayer = 0;
  SelectAll(0, false);
  layerTable[0].groups[2]->flags |= kGroupSelected;
  HeadlessAnswerAlert(2);
  CheckY2KCompliance();
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ("Too bad ;-)", shownMessages.back());
  ASSERT_GE(FindTyr(), 0);
  EXPECT_EQ('Y', layerTable[0].groups[FindTyr()]->code) << "nothing mutated";
  for (int g = 0; g < layerTable[0].groupCount; g++)
    EXPECT_EQ(g == 2, (layerTable[0].groups[g]->flags & kGroupSelected) != 0) << g;
}

// A hand-made Asp whose OD1 lies 2 A from the N of a hand-made Ala, and whose
// OD2 is then moved about the Ala's CA.
TEST(SidechainClashes, CountsPlantedContactsOnly) {
  ResetForLoading();
  short layer = NewTestLayer();
  const Point3D asp[8] = {{0, 0, 0}, {1.5, 0, 0}, {2, 1.4, 0}, {1.4, 2.4, 0},
                          {1.5, -1.5, 0}, {1.5, -3, 0}, {1, -4, 0}, {2.5, -4, 0}};
  const Point3D ala[5] = {{1, -6, 0}, {1, -8.5, 0}, {3, -9, 0}, {4, -10, 0}, {1, -10.5, 0}};
  const char *aspNames[8] = {" N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " OD1", " OD2"};
  const char *alaNames[5] = {" N  ", " CA ", " C  ", " O  ", " CB "};
  const int d = AddTestGroup(layer, "ASP", 'D', 8, 0);
  const int a = AddTestGroup(layer, "ALA", 'A', 5, 0);
  const int w = AddTestGroup(layer, "HOH", char(127), 1, 0);
  for (int i = 0; i < 8; i++) SetTestAtom(layer, d, i, asp[i], aspNames[i], aspNames[i][1] == 'O' ? "O" : aspNames[i][1] == 'N' ? "N" : "C", "C");
  for (int i = 0; i < 5; i++) SetTestAtom(layer, a, i, ala[i], alaNames[i], "C", "C");
  SetTestAtom(layer, w, 0, {1, -4, 2}, " O  ", "O", "O");  // 2 A above OD1
  const uint16_t n = layerTable[layer].groupCount;
  Group *g = layerTable[layer].groups[d];
  struct Case {
    Point3D od2;
    int clashes;
    const char *why;
  } cases[] = {{{2.5, -4, 0}, 2, "OD1 against the Ala's N and the water"},
               {{1, -8.5, 0}, 4, "OD2 on the CA: not that one, but C and CB (2.06 and 2 A)"},
               {{-1, -8.5, 0}, 3, "OD2 2 A from the CA"},
               {{-1.25, -8.5, 0}, 2, "OD2 2.25 A from the CA: beyond the clash distance"}};
  for (const Case &c : cases) {
    GroupAtoms(g)[7] = c.od2;
    EXPECT_EQ(c.clashes, CountSidechainClashes(layer, uint16_t(d), 0, n)) << c.why;
  }
  EXPECT_EQ(0, CountSidechainClashes(layer, uint16_t(d), 1, 1)) << "empty range";
  EXPECT_EQ(1, CountSidechainClashes(layer, uint16_t(d), uint16_t(w), n)) << "the water only";
  EXPECT_EQ(0, CountSidechainClashes(layer, uint16_t(a), 0, n)) << "Ala: CB only, far from the others";
  // An amino acid whose CA is over 20 A away is not looked at.
  for (int i = 0; i < 5; i++) GroupAtoms(layerTable[layer].groups[a])[i].x += (i == 1 ? 20.5 : 0);
  GroupAtoms(g)[7] = {2.5, -4, 0};
  EXPECT_EQ(1, CountSidechainClashes(layer, uint16_t(d), 0, n)) << "the water is left";
  CloseAllLayers();
}

}  // namespace
