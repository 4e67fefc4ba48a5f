// The Edit, Select, Group Kind, Property and SS menus through DoMenuCommand on
// two layers of ubiquitin: the range rule (shift: every layer), the add rule
// (option or control), the motif search, the merged layer and the slab.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "display/view.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/commands/selectmenu.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// Packs the choice into one 32-bit value, menu in the high half and item in the low: menu 3, item
// 17 gives 0x00030011. The casts through uint16_t keep a negative short from spreading its sign
// bits into the other half. The modifiers go into the global event, so a call without them clears
// those of the call before.
short ChooseWithModifiers(short menu, short item, uint16_t modifiers = 0) {
  currentEvent.modifiers = modifiers;
  return DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

// Both layers hold the same file, so a group index names the same residue in layer 0 and layer 1,
// and the tests compare index lists across layers. Indices count from 0: residue 8 of ubiquitin is
// group 7.
class Menus : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetLayerState("selectmenu");
    ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
    ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
    // Cleared only after both loads, so that the messages and redraw flags a test reads come from
    // its own menu commands.
    shownMessages.clear();
    controlLayer = 0;
    referenceLayer = 0;
    redrawFlags = 0;
  }
  void TearDown() override {
    // The event is global and outlives the fixture; a shift left in it would reach whatever reads
    // the modifiers next.
    currentEvent.modifiers = 0;
    CloseAllLayers();
  }
  // The selected groups of a layer as their indices.
  std::vector<int> Selected(short l) {
    std::vector<int> v;
    for (int g = 0; g < layerTable[l].groupCount; g++)
      if (layerTable[l].groups[g]->flags & kGroupSelected) v.push_back(g);
    return v;
  }
  // The result is in index order whatever the order of the letters, so it compares directly with
  // what Selected returns: "KR" and "RK" give the same list.
  std::vector<int> WithCode(short l, const std::string &codes) {
    std::vector<int> v;
    for (int g = 0; g < layerTable[l].groupCount; g++)
      if (codes.find(char(layerTable[l].groups[g]->code)) != std::string::npos) v.push_back(g);
    return v;
  }
  // Replaces the layer's selection: the bit is cleared on every group first, then set on those
  // listed. Other flags and the other layer stay as they are. Each index must be below the layer's
  // groupCount.
  void Select(short l, std::vector<int> groups) {
    for (int g = 0; g < layerTable[l].groupCount; g++) layerTable[l].groups[g]->flags &= ~uint32_t(kGroupSelected);
    for (int g : groups) layerTable[l].groups[g]->flags |= kGroupSelected;
  }
};

TEST_F(Menus, NoneAllAndInverseWorkOnTheCurrentLayerOrWithShiftOnEvery) {
  std::vector<int> all, none;
  for (int g = 0; g < layerTable[0].groupCount; g++) all.push_back(g);
  ChooseWithModifiers(kSelectMenu, 2);
  EXPECT_EQ(all, Selected(0));
  EXPECT_EQ(none, Selected(1));
  // Compared whole, not masked: bit 0x1, which the neighbour searches further down do set, must
  // stay clear after a plain selection.
  EXPECT_EQ(0x2eu, redrawFlags);
  // Each layer is inverted by itself: layer 0 goes from all to none while layer 1 goes from none
  // to all.
  ChooseWithModifiers(kSelectMenu, 3, shiftKey);
  EXPECT_EQ(none, Selected(0));
  EXPECT_EQ(all, Selected(1));
  ChooseWithModifiers(kSelectMenu, 2, shiftKey);
  ChooseWithModifiers(kSelectMenu, 1);
  EXPECT_EQ(none, Selected(0));
  EXPECT_EQ(all, Selected(1));
}

// Without a modifier the lysines survive only when the chosen class contains them, as in "KRH";
// with option or control they stay beside the new groups, so "DE" becomes "KDE".
TEST_F(Menus, GroupKindPropertyAndSSReplaceOrAddWithOptionOrControl) {
  struct Case {
    short menu, item;
    uint16_t modifiers;
    const char *codes;  // the codes selected afterwards, starting from the lysines
  } cases[] = {
      {kGroupKindMenu, 4, 0, "R"},             {kGroupKindMenu, 4, optionKey, "KR"},
      {kGroupKindMenu, 4, controlKey, "KR"},   {kGroupKindMenu, 1, 0, "A"},
      {kPropertyMenu, 1, 0, "KRH"},            {kPropertyMenu, 2, optionKey, "KDE"},
      {kPropertyMenu, 2, 0, "DE"},
  };
  for (const Case &c : cases) {
    // Selected anew for each case, so that no case builds on the result of the one before.
    Select(0, WithCode(0, "K"));
    ChooseWithModifiers(c.menu, c.item, c.modifiers);
    EXPECT_EQ(WithCode(0, c.codes), Selected(0)) << c.menu << " " << c.item << " " << c.modifiers;
    EXPECT_TRUE(Selected(1).empty());
  }
  // With shift every layer.
  ChooseWithModifiers(kGroupKindMenu, 12, shiftKey);
  EXPECT_EQ(WithCode(1, "K"), Selected(1));
}

TEST_F(Menus, CoilsWithOptionAlsoInvertThePreviousSelection) {
  ChooseWithModifiers(kSSMenu, 1);
  const std::vector<int> helix = Selected(0);
  ASSERT_FALSE(helix.empty());
  ChooseWithModifiers(kSSMenu, 3);
  const std::vector<int> coils = Selected(0);
  for (int g : helix) EXPECT_TRUE(std::find(coils.begin(), coils.end(), g) == coils.end()) << g;
  // Groups 0 and 1 selected first: as coils they would be selected, and the
  // added selection is inverted with the rest.
  Select(0, {0, 1});
  ChooseWithModifiers(kSSMenu, 3, optionKey);
  std::vector<int> want = coils;
  // Under the plain add rule groups 0 and 1 would stay selected. Here they join the set before it
  // is inverted, so they are the ones that drop out of the coils.
  want.erase(std::remove_if(want.begin(), want.end(), [](int g) { return g <= 1; }), want.end());
  EXPECT_EQ(want, Selected(0));
}

TEST_F(Menus, VisibleGroupsWithSlabTakeTheCAsOnBothPlanes) {
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags |= kGroupShown;
  // This group's atom is put at z 0 below, well inside the slab, so only its being hidden can keep
  // it out of the selection.
  L.groups[5]->flags &= ~uint32_t(kGroupShown | kGroupRibbon);
  slabOn = 1;
  slabNear = -2;
  slabFar = 3;
  // Moves every group beyond slabFar; the four lines after it then place single groups on, just
  // past or between the planes. Groups 2 and 3 lie exactly at -2 and 3 and count as inside, while
  // 3.0001 is already outside.
  for (int g = 0; g < L.groupCount; g++) GroupAtoms(L.groups[g])[1].z = 10;
  GroupAtoms(L.groups[2])[1].z = -2;
  GroupAtoms(L.groups[3])[1].z = 3;
  GroupAtoms(L.groups[4])[1].z = 3.0001;
  GroupAtoms(L.groups[5])[1].z = 0;
  ChooseWithModifiers(kSelectMenu, 11);
  EXPECT_EQ((std::vector<int>{2, 3}), Selected(0));
  slabOn = 0;
  SelectVisibleGroups(0, 0);
  // With the slab off depth no longer matters: all groups but the hidden group 5 are selected.
  EXPECT_EQ(int(L.groupCount) - 1, int(Selected(0).size()));
}

TEST_F(Menus, FindSequenceMatchesAnyResidueAtTheMarkWrapsAndBeeps) {
  // Ubiquitin: L8 T9 G10 and L73 R74 G75 match "L?G".
  HeadlessAnswerDialogText(4, "l?g");
  // Answers are queued ahead of the command, because the dialog opens and closes inside
  // DoMenuCommand.
  HeadlessAnswerDialog(1);
  ChooseWithModifiers(kEditMenu, 10);
  EXPECT_EQ((std::vector<int>{7, 8, 9}), Selected(0));
  ChooseWithModifiers(kEditMenu, 11);
  EXPECT_EQ((std::vector<int>{72, 73, 74}), Selected(0));
  ChooseWithModifiers(kEditMenu, 10, shiftKey);  // no dialog: the next match, from the start again
  EXPECT_EQ((std::vector<int>{7, 8, 9}), Selected(0));
  ChooseWithModifiers(kEditMenu, 11);
  // A new search starts at the beginning.
  HeadlessAnswerDialog(1);
  // No text is queued this time, so finding the same three residues shows that the dialog still
  // holds the motif typed earlier.
  ChooseWithModifiers(kEditMenu, 10);
  EXPECT_EQ((std::vector<int>{7, 8, 9}), Selected(0));
  EXPECT_EQ(0, HeadlessUnansweredCount());
  // The beep counter runs on, so the test compares with its value just before the failing search.
  // That search also drops the selection left by the last match.
  const int beeps = HeadlessBeepCount();
  HeadlessAnswerDialogText(4, "WWW");
  HeadlessAnswerDialog(1);
  ChooseWithModifiers(kEditMenu, 10);
  EXPECT_TRUE(Selected(0).empty());
  EXPECT_EQ(beeps + 1, HeadlessBeepCount());
}

TEST_F(Menus, UndoWithShiftRedoes) {
  CenterAndFitVisible();
  ASSERT_EQ(4, undoKind);
  // Undo hands the step over to redoKind. Shift with the same item, or item 2, takes it back to
  // undoKind, and the redo side is then empty.
  ChooseWithModifiers(kEditMenu, 1);
  EXPECT_EQ(4, redoKind);
  ChooseWithModifiers(kEditMenu, 1, shiftKey);
  EXPECT_EQ(4, undoKind);
  EXPECT_EQ(0, redoKind);
  ChooseWithModifiers(kEditMenu, 1);
  ChooseWithModifiers(kEditMenu, 2);
  EXPECT_EQ(4, undoKind);
}

TEST_F(Menus, MergedLayerHoldsTheSelectionOfBothLayers) {
  Select(0, {0, 1, 2, 3, 4});
  Select(1, {});
  // Only layer 0 has a selection at this point, so the command must refuse with its message and
  // add no layer: the last index stays 1.
  ChooseWithModifiers(kEditMenu, 13);
  ASSERT_EQ(1u, shownMessages.size());
  EXPECT_EQ("You need to select at least one group in two layers to create a merged layer.", shownMessages[0]);
  EXPECT_EQ(1, lastLayerIndex);
  Select(1, {10, 11, 12});
  // The reference layer turned away from its file frame: the merge must not move it.
  SetRotationAndRotate(30, 20, 10, false);
  referenceLayer = 1;
  // A copy taken before the merge, not a reference, since the check below needs the old place to
  // tell whether the merge moved layer 0.
  const Point3D before = GroupAtoms(layerTable[0].groups[0])[0];
  int atoms = 0;
  for (int g : {0, 1, 2, 3, 4}) atoms += layerTable[0].groups[g]->atomCount;
  for (int g : {10, 11, 12}) atoms += layerTable[1].groups[g]->atomCount;
  ChooseWithModifiers(kEditMenu, 13);
  ASSERT_EQ(2, lastLayerIndex);
  const Layer &M = layerTable[2];
  // Five groups from layer 0 and three from layer 1; the atom sums then show that none of them
  // lost or gained atoms.
  ASSERT_EQ(8, M.groupCount);
  int merged = 0;
  for (int g = 0; g < M.groupCount; g++) merged += M.groups[g]->atomCount;
  EXPECT_EQ(atoms, merged);
  const Point3D after = GroupAtoms(layerTable[0].groups[0])[0];
  EXPECT_NEAR(before.x, after.x, 1e-6);
  EXPECT_NEAR(before.y, after.y, 1e-6);
  EXPECT_NEAR(before.z, after.z, 1e-6);
  // The merged atoms lie where their layers show them (to the file's 0.001 A).
  const Point3D first = GroupAtoms(M.groups[0])[0];
  EXPECT_NEAR(before.x, first.x, 2e-3);
  EXPECT_NEAR(before.y, first.y, 2e-3);
  EXPECT_NEAR(before.z, first.z, 2e-3);
}

TEST_F(Menus, IdenticalToReferenceOnTheReferenceLayerChangesNothing) {
  Select(0, {3});
  // The current layer and the reference layer are both 0 here, so there is nothing to compare: one
  // message comes and the selection stays.
  ChooseWithModifiers(kSelectMenu, 14);
  EXPECT_EQ(1u, shownMessages.size());
  EXPECT_EQ((std::vector<int>{3}), Selected(0));
}

TEST_F(Menus, NeighboursOfSelectedAskThenSelectAndRedrawTheView) {
  Select(0, {20});
  neighbourRadius = 3;
  neighbourAction = 2;
  neighbourAllLayers = 0;
  HeadlessAnswerDialog(1);
  ChooseWithModifiers(kSelectMenu, 17);
  const std::vector<int> found = Selected(0);
  EXPECT_GT(found.size(), 1u);
  EXPECT_TRUE(std::find(found.begin(), found.end(), 20) != found.end());
  // The mask leaves other flags free to be set; what counts is that bit 0x1 has joined the 0x2e of
  // a plain selection.
  EXPECT_EQ(0x2fu, redrawFlags & 0x2f);
  // Cancel searches nothing.
  Select(0, {20});
  redrawFlags = 0;
  HeadlessAnswerDialog(2);
  ChooseWithModifiers(kSelectMenu, 17);
  EXPECT_EQ((std::vector<int>{20}), Selected(0));
  EXPECT_EQ(0u, redrawFlags & 0x1);
}

TEST_F(Menus, AlignmentSelectionsFollowTheColumns) {
  // Two copies of one chain: every group stands in the column of its twin.
  Select(0, {3, 5, 40});
  ChooseWithModifiers(kSelectMenu, 4);
  EXPECT_EQ((std::vector<int>{3, 5, 40}), Selected(1));
  EXPECT_EQ((std::vector<int>{3, 5, 40}), Selected(0));
  controlLayer = 1;
  Select(1, {});
  ChooseWithModifiers(kSelectMenu, 15);
  EXPECT_TRUE(shownMessages.empty());
  // Layer 0 came in with three groups selected. Equality with a list of more than 70 shows that
  // the command selects in the reference layer too, not only in the current one.
  EXPECT_EQ(Selected(0), Selected(1));
  EXPECT_GT(Selected(1).size(), 70u);
}

TEST_F(Menus, SearchesOverChainsAndLayersRedrawTheViewOnlyWhenTheyFindSomething) {
  neighbourRadius = 4;
  neighbourAction = 2;
  neighbourAllLayers = 0;
  HeadlessAnswerDialog(1);
  ChooseWithModifiers(kSelectMenu, 18);  // one chain only
  EXPECT_TRUE(Selected(0).empty());
  EXPECT_EQ(0u, redrawFlags & 0x1);
  // The two copies lie on each other: every group has a partner.
  HeadlessAnswerDialog(1);
  ChooseWithModifiers(kSelectMenu, 19);
  EXPECT_EQ(int(layerTable[0].groupCount), int(Selected(0).size()));
  EXPECT_EQ(int(layerTable[1].groupCount), int(Selected(1).size()));
  // The flags are not reset between the two searches; the check above found this bit clear, so it
  // can only come from the second one.
  EXPECT_EQ(0x1u, redrawFlags & 0x1);
  EXPECT_EQ(0, HeadlessUnansweredCount());
}

TEST_F(Menus, EditAssignsSecondaryStructureAndResetsTheOrientation) {
  Select(0, {25, 26, 27});  // in the helix
  ChooseWithModifiers(kEditMenu, 18);
  for (int g : {25, 26, 27}) EXPECT_TRUE(layerTable[0].groups[g]->flags & kGroupStrand) << g;
  EXPECT_FALSE(layerTable[1].groups[25]->flags & kGroupStrand);
  // Returns the atom by value, so file and turned1 keep the coordinates of their moment while the
  // layers go on turning.
  auto atom = [](short l) { return GroupAtoms(layerTable[l].groups[0])[0]; };
  const Point3D file = atom(0);
  SetRotationAndRotate(30, 20, 10, false);
  const Point3D turned1 = atom(1);
  ChooseWithModifiers(kEditMenu, 21);  // this layer only
  EXPECT_NEAR(file.x, atom(0).x, 1e-6);
  EXPECT_NEAR(file.z, atom(0).z, 1e-6);
  // Compared exactly, without a tolerance, because item 21 must not touch the other layer at all.
  EXPECT_EQ(turned1.x, atom(1).x);
  SetRotationAndRotate(30, 20, 10, false);
  // Layer 0 was reset alone, so the twins need no longer coincide. Item 22 has to bring layer 0
  // back to its file frame and carry layer 1 along by the same motion, which leaves this distance
  // unchanged.
  const double apart = std::sqrt(SquaredDistance(atom(0), atom(1)));
  ChooseWithModifiers(kEditMenu, 22);  // every layer follows
  EXPECT_NEAR(file.x, atom(0).x, 1e-6);
  EXPECT_NEAR(file.y, atom(0).y, 1e-6);
  EXPECT_NEAR(apart, std::sqrt(SquaredDistance(atom(0), atom(1))), 1e-6);
}

TEST_F(Menus, QuestionsAskedBeforeASelectionCancelWithoutChange) {
  struct Case {
    short menu, item;
  } cases[] = {{kSelectMenu, 17}, {kSelectMenu, 18}, {kSelectMenu, 19}, {kSelectMenu, 20}, {kSSMenu, 5},
               {kEditMenu, 10}};
  for (const Case &c : cases) {
    Select(0, {7});
    // Answer 2 cancels. One is queued per pass, as each of these commands asks a single question
    // before it selects.
    HeadlessAnswerDialog(2);
    ChooseWithModifiers(c.menu, c.item);
    EXPECT_EQ((std::vector<int>{7}), Selected(0)) << c.menu << " " << c.item;
  }
  EXPECT_EQ(0, HeadlessUnansweredCount());
  // Answered, the accessibility and torsion questions select.
  HeadlessAnswerDialog(1);
  ChooseWithModifiers(kSelectMenu, 20);
  EXPECT_GT(Selected(0).size(), 10u);
  omegaSelectLimit = 179.9;
  HeadlessAnswerDialog(1);
  // Nothing earlier in this test selects in layer 1, so groups found there show that shift carries
  // the torsion search past the current layer.
  ChooseWithModifiers(kSSMenu, 5, shiftKey);
  EXPECT_FALSE(Selected(1).empty());
}

}  // namespace
