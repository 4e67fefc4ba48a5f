// Undo and Redo of the kinds the program records deep inside a command, each
// recorded by the command itself on a real entry (1ubq): the Ramachandran
// plot's drag (kind 5), Tools > Apply Transformation (kind 8) and the Control
// Panel's colour column (kind 11).  Undo must give back every atom of every
// group and every colour, Redo the command's result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "building/backbone.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "shell/commands/comparetools.h"
#include "shell/undo.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/ramadrag.h"
#include "windows/controlpanel.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

// Every atom position and every group's colour of every layer.
struct State {
  std::vector<Point3D> atoms;
  std::vector<int32_t> colours;
};

State TakeState() {
  State s;
  for (short l = 0; l <= lastLayerIndex; l++) {
    const Layer &L = layerTable[l];
    for (int g = 0; g < L.groupCount; g++) {
      const Group *grp = L.groups[g];
      for (int a = 0; a < grp->atomCount; a++) s.atoms.push_back(GroupAtoms(grp)[a]);
      s.colours.push_back(grp->colourBackbone);
    }
  }
  return s;
}

// The largest move of any atom (missing atoms must stay missing); colours
// that differ count as a move of 1e9.
double StateDiffers(const State &a, const State &b) {
  if (a.atoms.size() != b.atoms.size() || a.colours != b.colours) return 1e9;
  double worst = 0;
  for (size_t i = 0; i < a.atoms.size(); i++) {
    if (IsMissing(a.atoms[i]) != IsMissing(b.atoms[i])) return 1e9;
    if (IsMissing(a.atoms[i])) continue;
    worst = std::fmax(worst, std::sqrt(SquaredDistance(a.atoms[i], b.atoms[i])));
  }
  return worst;
}

class UndoOfCommands : public testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("undocommands");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);  // the load's log
    controlLayer = referenceLayer = 0;
    undoKind = redoKind = 0;
  }
  void TearDown() override {
    DisposeWindowRef(&ramaWindowSlot);
    DisposeWindowRef(&controlPanelSlot);
    FreeRamaPlotPoints();
  }
  // The command, then Undo, Undo again, Redo and Undo, each checked on every atom.
  void Check(int16_t kind, const std::function<void()> &command) {
    const State before = TakeState();
    command();
    ASSERT_EQ(kind, undoKind);
    const State after = TakeState();
    ASSERT_GT(StateDiffers(before, after), 1e-3) << "the command changed nothing";
    UndoLastAction();
    EXPECT_LT(StateDiffers(before, TakeState()), 1e-6) << "undone";
    EXPECT_EQ(kind, redoKind);
    UndoLastAction();
    EXPECT_LT(StateDiffers(before, TakeState()), 1e-6) << "undone twice";
    RedoLastAction();
    EXPECT_LT(StateDiffers(after, TakeState()), 1e-6) << "redone";
    UndoLastAction();
    EXPECT_LT(StateDiffers(before, TakeState()), 1e-6) << "undone after the redo";
  }
};

TEST_F(UndoOfCommands, TheRamachandranDragComesBackAtomForAtom) {
  ASSERT_EQ(OpenRamaPlotOfEveryGroup(0), 0);
  uint16_t g = 30;
  for (double phi = 999, psi = 999; g < layerTable[0].groupCount; g++) {
    GetPhiPsi(0, g, &phi, &psi);
    if (phi < 999 && psi < 999 && layerTable[0].groups[g]->code != 'G') break;
  }
  // Every torsion change builds the carbonyl O afresh: start from a built one.
  GroupAtoms(layerTable[0].groups[g])[3] = RebuildCarbonylO(0, g);
  Check(5, [&] { DragRamaPoint(0, g, 100, 90); });
}

TEST_F(UndoOfCommands, ApplyTransformationComesBackAtomForAtom) {
  // A second copy is the current layer; the reference stays where it is.
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  controlLayer = 1;
  referenceLayer = 0;
  // The transformation moves the selected groups.
  for (int g = 0; g < layerTable[1].groupCount; g++) layerTable[1].groups[g]->flags |= kGroupSelected;
  const double m[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7};
  for (int i = 0; i < 12; i++) transformMatrix[i] = m[i];
  matrixAllLayers = 0;
  matrixReverse = 0;
  Check(8, [] {
    HeadlessAnswerDialog(1);  // the matrix dialog's OK, the matrix as set
    ToolsApplyTransformation();
  });
}

TEST_F(UndoOfCommands, TheControlPanelsColourColumnComesBack) {
  colourTarget = 1;
  controlPanelLayer = 0;
  controlPanelSlot.rect = {0, 0, 300, 185};
  OpenControlPanel(0);
  ASSERT_NE(controlPanelSlot.window, nullptr);
  Check(11, [] {
    const RGBColor green = {0, 0xFFFF, 0};
    HeadlessAnswerColor(&green);
    // Option: the whole column, every group of the layer.
    ControlPanelClick(170, 75, 0, optionKey);
  });
}

}  // namespace
