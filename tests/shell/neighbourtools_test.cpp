// The neighbour, centre, selection and same-colour pick tools, each started
// as the tool window or the Select menu starts it and then given a picked
// atom as the pick dispatch does.
#include <gtest/gtest.h>
#include <cstring>
#include "Events.h"
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "shell/undo.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

class PickTools : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetForLoading();
    for (int i = 0; i < 2; i++) {
      short l = NewTestLayer();
      AddUniformPeptide(l, "AGSKL", {-60, -45, 180});
      for (int g = 0; g < 5; g++) {
        layerTable[l].groups[g]->flags |= kGroupShown;
        layerTable[l].groups[g]->colourSideChain = g % 2 ? 5 : 9;
        ShiftGroup(l, g, {3.0 * i, 1, 2});
      }
      layerTable[l].flags = kLayerVisible | kLayerMovable;
    }
    int ion = AddTestGroup(1, "ZN", char(kHeteroCode), 1, kGroupShown);
    SetTestAtom(1, ion, 0, {7, 8, 9}, "ZN  ", "Zn", "Zn");
    controlLayer = 0;
    currentEvent.modifiers = 0;
    pickStage = pickMode = kNoPick;
    toolMode = 3;
    slabDepth = 5;
  }
  void TearDown() override {
    EndPickMode();
    CloseLoadedLayers();
    // A test holds Control through the event record; the next test of the
    // program must not find it held (a type-ahead search then kept the
    // earlier selection).
    currentEvent.modifiers = 0;
  }
  // The dispatch's part: the atom picked into the slot of the stage.
  void Pick(short layer, uint16_t group, int16_t atom) {
    PickSlot &s = pickSlots[pickStage];
    s.layer = layer;
    s.group = group;
    s.atom = atom;
    s.position = GroupAtoms(layerTable[layer].groups[group])[atom];
  }
  bool Selected(short l, int g) { return layerTable[l].groups[g]->flags & kGroupSelected; }
};

TEST_F(PickTools, CentrePickCentresEveryLayerAndIsUndone) {
  centreLayer = 0;
  centreGroup = 4;
  centreAtom = 1;
  layerTable[1].groups[0]->flags |= kGroupSelected;
  layerTable[0].flags &= ~uint32_t(kLayerMovable);
  const Point3D other = GroupAtoms(layerTable[0].groups[2])[0];
  CentreAtomTool();
  EXPECT_EQ(kPickCentre, pickMode);
  EXPECT_EQ(0, toolMode);
  Pick(1, 3, 1);
  const Point3D p = pickSlots[0].position;
  CentreAtomTool();
  const Point3D at = GroupAtoms(layerTable[1].groups[3])[1];
  EXPECT_EQ(0, at.x);
  EXPECT_EQ(0, at.y);
  EXPECT_EQ(0, at.z);
  EXPECT_EQ(1, centreLayer);
  EXPECT_EQ(3, centreGroup);
  EXPECT_EQ(1, centreAtom);
  EXPECT_EQ(7, undoKind);
  EXPECT_EQ(1, rotationCentreMode);
  EXPECT_EQ(0, slabCentre);
  EXPECT_EQ(-5, slabNear);
  EXPECT_TRUE(Selected(1, 3));
  EXPECT_FALSE(Selected(1, 0));
  EXPECT_EQ(kNoPick, pickStage);
  EXPECT_EQ(3, toolMode);
  // Every layer moved, the non-movable one too.
  EXPECT_NEAR(other.x - p.x, GroupAtoms(layerTable[0].groups[2])[0].x, 1e-12);
  UndoLastAction();
  EXPECT_NEAR(other.x, GroupAtoms(layerTable[0].groups[2])[0].x, 1e-12);
  EXPECT_NEAR(p.z, GroupAtoms(layerTable[1].groups[3])[1].z, 1e-12);
  EXPECT_EQ(0, centreLayer);
  EXPECT_EQ(4, centreGroup);
  RedoLastAction();
  EXPECT_EQ(1, centreLayer);
  EXPECT_NEAR(0, GroupAtoms(layerTable[1].groups[3])[1].z, 1e-12);
}

TEST_F(PickTools, CentringOnASingleAtomGroupUsesItsOnlyAtom) {
  layerTable[1].flags &= ~uint32_t(kLayerMovable);
  CenterOnAtom(5, 1, 3, true, true);
  const Point3D ion = GroupAtoms(layerTable[1].groups[5])[0];
  EXPECT_EQ(0, ion.x);
  EXPECT_EQ(0, ion.z);
  EXPECT_EQ(1, centreLayer);
  EXPECT_EQ(5, centreGroup);
  EXPECT_EQ(0, centreAtom);
  EXPECT_TRUE(Selected(1, 5));
  // Undone on every layer, the fixed one too.
  UndoLastAction();
  EXPECT_EQ(9, GroupAtoms(layerTable[1].groups[5])[0].z);
  // A group beyond the layer's does nothing.
  CenterOnAtom(99, 1, 0, true, true);
  EXPECT_EQ(9, GroupAtoms(layerTable[1].groups[5])[0].z);
}

TEST_F(PickTools, PickSelectionAddsInTheCurrentLayerAndBeepsElsewhereWithoutControl) {
  layerTable[0].groups[0]->flags |= kGroupSelected;
  PickSelectTool(false);
  EXPECT_FALSE(Selected(0, 0));
  Pick(0, 2, 1);
  PickSelectTool(false);
  EXPECT_TRUE(Selected(0, 2));
  EXPECT_STREQ("nb Selected: 1", messageLine);
  EXPECT_EQ(0, pickStage);
  EXPECT_EQ(kPickSelect, pickMode);
  const int beeps = HeadlessBeepCount();
  Pick(1, 1, 1);
  PickSelectTool(false);
  EXPECT_FALSE(Selected(1, 1));
  EXPECT_EQ(beeps + 1, HeadlessBeepCount());
  currentEvent.modifiers = controlKey;
  PickSelectTool(false);
  EXPECT_TRUE(Selected(1, 1));
  // Started to add, the selection stays.
  EndPickMode();
  PickSelectTool(true);
  EXPECT_TRUE(Selected(0, 2));
}

TEST_F(PickTools, SameColourSelectsTheGroupsOfThePickedColour) {
  colourTarget = 0;  // the side-chain colour
  layerTable[0].groups[0]->flags |= kGroupSelected;
  struct Case {
    bool add, all;
    bool first0, other1;  // group 0 of layer 0 and group 1 of layer 1 afterwards
  } cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, false, true}};
  for (const Case &c : cases) {
    layerTable[0].groups[0]->flags |= kGroupSelected;
    layerTable[1].groups[1]->flags &= ~uint32_t(kGroupSelected);
    SameColourTool(c.add, c.all);
    EXPECT_EQ(kPickSameColour, pickMode);
    Pick(0, 3, 1);  // colour 5: groups 1 and 3
    SameColourTool(pickOption != 0, pickAllLayers != 0);
    EXPECT_TRUE(Selected(0, 1));
    EXPECT_TRUE(Selected(0, 3));
    EXPECT_FALSE(Selected(0, 2));
    EXPECT_EQ(c.first0, Selected(0, 0)) << c.add << c.all;
    EXPECT_EQ(c.other1, Selected(1, 1)) << c.add << c.all;
    EXPECT_EQ(kNoPick, pickMode);
  }
}

TEST_F(PickTools, RadiusPickAsksThenMarksAroundThePickedAtom) {
  neighbourRadius = 0.5;
  neighbourAction = 2;
  neighbourAllLayers = 0;
  RadiusPickTool();
  Pick(0, 2, 1);
  HeadlessAnswerDialog(1);
  RadiusPickTool();
  EXPECT_TRUE(Selected(0, 2));
  EXPECT_FALSE(Selected(0, 1));
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(0, promptText[0]);
  // Cancel marks nothing and ends the tool all the same.
  layerTable[0].groups[2]->flags &= ~uint32_t(kGroupSelected);
  RadiusPickTool();
  Pick(0, 2, 1);
  HeadlessAnswerDialog(2);
  RadiusPickTool();
  EXPECT_FALSE(Selected(0, 2));
  EXPECT_EQ(kNoPick, pickMode);
}

}  // namespace
