// The Build menu and its pick tools, driven as the pick dispatch drives
// them: the tool starts, each click fills the pick slot and calls it again.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include <string>
#include "building/bondedit.h"
#include "building/peptidefit.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "shell/hbondtools.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "shell/pickstate.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/twochain.h"

namespace {

class BuildTools : public testing::Test {
 protected:
  void SetUp() override {
    std::string user = ResetLayerState("buildtools");
    UseProgramDialogs();
    path = user + "/twochain.pdb";
    WriteWholeFile(path, TwoChainText());
    ASSERT_EQ(1, LoadForTest(path));
    controlLayer = 0;
    toolMode = 3;
    currentEvent.modifiers = 0;
    act = uint16_t(FindGroupNamed(0, "ACT"));
    zinc = uint16_t(FindGroupNamed(0, " ZN"));
  }
  void TearDown() override {
    EndPickMode();
    CloseLoadedLayers();
  }
  PickSlot Atom(short layer, uint16_t g, int16_t a) {
    return PickSlot{layer, GroupAtoms(layerTable[layer].groups[g])[a], g, a};
  }
  // One click of the pick dispatch: the slot of the stage, then the tool.
  short Click(short (*tool)(), PickSlot s) {
    pickSlots[pickStage] = s;
    return tool();
  }
  std::string path;
  uint16_t act = 0, zinc = 0;
};

TEST_F(BuildTools, AddBondRefusesWhatItCannotBondAndThenBonds) {
  HandleBuildMenu(10);
  EXPECT_EQ(kPickAddBond, pickMode);
  EXPECT_STREQ("Pick one atom (or hit 'esc')", promptText);
  struct Refusal {
    PickSlot slot;
    const char *message;
  } refusals[] = {
      {Atom(0, 1, 0), "Atom does not belong to HET group"},
      {Atom(0, zinc, 0), "HET group has no connections"},
      {PickSlot{0, {0, 0, 0}, act, -1}, "Adding a bond from an Hydrogen is not yet implemented"},
  };
  for (const Refusal &r : refusals) {
    Click(AddBondTool, r.slot);
    EXPECT_STREQ(r.message, messageLine);
    EXPECT_EQ(0, pickStage) << "the tool waits for another first atom";
  }
  Click(AddBondTool, Atom(0, act, 1));
  EXPECT_EQ(1, pickStage);
  EXPECT_STREQ("Pick 2nd atom", promptText);
  Click(AddBondTool, PickSlot{0, {0, 0, 0}, zinc, -1});
  EXPECT_STREQ("Adding a bond to an Hydrogen is not yet implemented", messageLine);
  EXPECT_EQ(1, pickStage);
  EXPECT_EQ(0, Click(AddBondTool, Atom(0, zinc, 0)));
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(3, toolMode);
  const Group *g = layerTable[0].groups[act];
  ASSERT_EQ(4, g->bondCount);
  EXPECT_EQ(zinc, g->bonds[3].partnerGroup);
  EXPECT_EQ(0, g->bonds[3].partnerAtom);
  EXPECT_EQ(1, g->bonds[3].atom);

  // Removing it again, picked from the acetate.
  HandleBuildMenu(16);
  EXPECT_EQ(kPickRemoveBond, pickMode);
  Click(RemoveBondTool, Atom(0, act, 1));
  Click(RemoveBondTool, Atom(0, zinc, 0));
  EXPECT_EQ(3, layerTable[0].groups[act]->bondCount);
  EXPECT_EQ(kNoPick, pickMode);
}

TEST_F(BuildTools, TheSecondAtomOfABondMustBeInTheSameLayer) {
  ASSERT_EQ(1, LoadForTest(path));
  HandleBuildMenu(10);
  Click(AddBondTool, Atom(0, act, 0));
  Click(AddBondTool, Atom(1, act, 1));
  EXPECT_STREQ("Atom does not belong to same layer", messageLine);
  EXPECT_EQ(1, pickStage);
  EXPECT_EQ(3, layerTable[0].groups[act]->bondCount);
}

TEST_F(BuildTools, AddWaterAndAddResidueBuildOnThePickedAtom) {
  const Layer &L = layerTable[0];
  uint16_t count = L.groupCount;
  HandleBuildMenu(12);
  EXPECT_EQ(kPickAddWater, pickMode);
  Point3D o = GroupAtoms(L.groups[1])[3];
  EXPECT_EQ(0, Click(AddWaterTool, Atom(0, 1, 3)));
  ASSERT_EQ(count + 1, L.groupCount);
  EXPECT_STREQ("HOH", L.groups[count]->name);
  Point3D w = GroupAtoms(L.groups[count])[0];
  EXPECT_NEAR(kWaterDistance, std::sqrt((w.x - o.x) * (w.x - o.x) + (w.y - o.y) * (w.y - o.y) + (w.z - o.z) * (w.z - o.z)),
              1e-9);
  EXPECT_EQ(kNoPick, pickMode);

  HandleBuildMenu(9);
  EXPECT_EQ(kPickAddResidue, pickMode);
  Click(AddResidueTool, Atom(0, 2, 1));  // CA of Ile 3
  EXPECT_STREQ("Please, pick a N or C atom of an amino-acid.", messageLine);
  EXPECT_EQ(kPickAddResidue, pickMode);
  EXPECT_EQ(0, Click(AddResidueTool, Atom(0, 2, 2)));
  EXPECT_EQ("MET GLN ILE ALA PRO SER ASP ACT  ZN HOH", GroupNames(0));
  EXPECT_STREQ("4", L.groups[3]->number);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(3, toolMode);
}

// A pick gives back the drag mode chosen last: zoom, a water added (the
// pick ends in zoom), then rotate chosen on the tool window (its button ends
// any pick, then sets the mode); the next pick tool ends in rotate, not in
// the zoom the earlier pick had saved.
TEST_F(BuildTools, APickToolEndsInTheDragModeChosenLast) {
  toolMode = 2;
  HandleBuildMenu(12);
  EXPECT_EQ(0, toolMode);
  EXPECT_EQ(0, Click(AddWaterTool, Atom(0, 1, 3)));
  EXPECT_EQ(2, toolMode);
  EndPickMode();  // the rotate button's steps
  toolMode = 3;
  HandleBuildMenu(12);
  EXPECT_EQ(0, Click(AddWaterTool, Atom(0, 1, 3)));
  EXPECT_EQ(3, toolMode);
}

TEST_F(BuildTools, BreakBackboneWaitsForNOrCAndLigateLinksAgain) {
  Layer &L = layerTable[0];
  HandleBuildMenu(6);
  EXPECT_EQ(kPickBreakBackbone, pickMode);
  EXPECT_STREQ("Pick a backbone atom (N or C)", promptText);
  Click(BreakBackboneTool, Atom(0, 1, 1));
  EXPECT_EQ(kPickBreakBackbone, pickMode) << "CA: the tool waits";
  Click(BreakBackboneTool, Atom(0, 1, 2));
  EXPECT_FALSE(L.groups[1]->flags & kGroupLinkedNext);
  EXPECT_FALSE(L.groups[2]->flags & kGroupLinkedPrev);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_STREQ("", promptText);
  HandleBuildMenu(7);
  EXPECT_TRUE(L.groups[1]->flags & kGroupLinkedNext);
  EXPECT_TRUE(L.groups[2]->flags & kGroupLinkedPrev);
}

TEST_F(BuildTools, TheLoopAnchorToolChangesNothingUntilItIsCompleted) {
  std::string before = DumpLayerText(0);
  EXPECT_EQ(1, LoopAnchorTool(false));
  EXPECT_EQ(kPickLoopAnchor, pickMode);
  EXPECT_STREQ("Pick 1st anchor (or hit 'esc')", promptText);
  Click([] { return LoopAnchorTool(false); }, Atom(0, 0, 1));
  EXPECT_STREQ("Pick 2nd anchor (or hit 'esc')", promptText);
  EndPickMode();  // what Esc does
  EXPECT_EQ(before, DumpLayerText(0));
  // A loop of fewer than two residues is refused, and changes nothing.
  LoopAnchorTool(false);
  Click([] { return LoopAnchorTool(false); }, Atom(0, 0, 1));
  EXPECT_EQ(1, Click([] { return LoopAnchorTool(false); }, Atom(0, 2, 1)));
  EXPECT_EQ(kNoPick, pickMode);
  std::vector<std::string> messages = MessagesBesidesLoadLogs();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ("It is impossible to rebuild a loop containing less than 2 amino-acids", messages.back());
  EXPECT_EQ(before, DumpLayerText(0));
}

TEST_F(BuildTools, TheBuildMenuCommandsActOnTheCurrentLayer) {
  Layer &L = layerTable[0];
  HandleBuildMenu(5);
  EXPECT_EQ("MET GLN ILE OXT PRO SER ASP OXT ACT  ZN", GroupNames(0));
  L.groups[1]->flags |= kGroupSelected;
  HandleBuildMenu(15);
  EXPECT_EQ("MET ILE OXT PRO SER ASP OXT ACT  ZN", GroupNames(0));
  // Add Hydrogens: the hydrogen table, and HHT groups where a chain part
  // starts (the removal cut Met from Ile; Pro takes none).
  HandleBuildMenu(13);
  EXPECT_EQ("HHT MET HHT ILE OXT PRO SER ASP OXT ACT  ZN", GroupNames(0));
  ASSERT_GT(L.hydrogenCount, 0);
  // Hydrogens on N and O only come from the force field: none is non-polar.
  uint16_t polar = L.hydrogenCount;
  HandleBuildMenu(19);
  EXPECT_EQ(polar, L.hydrogenCount);
  HandleBuildMenu(18);
  EXPECT_EQ(0, L.hydrogenCount);
  EXPECT_EQ("MET ILE OXT PRO SER ASP OXT ACT  ZN", GroupNames(0));
  // Add and remove H-bond start their pick tools.
  HandleBuildMenu(11);
  EXPECT_EQ(kPickAddHBond, pickMode);
  HandleBuildMenu(17);
  EXPECT_EQ(kPickRemoveHBond, pickMode);
  // Build Loop starts the loop-anchor pick.
  HandleBuildMenu(1);
  EXPECT_EQ(kPickLoopAnchor, pickMode);
  EXPECT_STREQ("Pick 1st anchor (or hit 'esc')", promptText);
  // Scan Loop Database starts the same pick, for the loop database.
  EndPickMode();
  HandleBuildMenu(2);
  EXPECT_EQ(kPickLoopAnchor, pickMode);
  EXPECT_EQ(1, pickOption);
  EXPECT_STREQ("Pick 1st anchor (or hit 'esc')", promptText);
  // Neither starts while a mutation is open.
  EndPickMode();
  for (short item : {1, 2}) {
    mutationActive = 1;
    HandleBuildMenu(item);
    mutationActive = 0;
    EXPECT_NE(kPickLoopAnchor, pickMode) << item;
    EXPECT_EQ("You cannot rebuild loop while a mutation or torsion is under process.", MessagesBesidesLoadLogs().back());
  }
}

TEST_F(BuildTools, FindBestFittingPeptidesWantsADensityMapThenAFragment) {
  ASSERT_EQ(nullptr, mapSlots[currentMapSlot].values);
  HandleBuildMenu(3);
  std::vector<std::string> messages = MessagesBesidesLoadLogs();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ("You must load an electron density map before trying to fit peptides onto a backbone.", messages.back());
  // Without a raw sequence the command says where to load one.
  EXPECT_EQ(0, FindBestFittingPeptides(0));
  messages = MessagesBesidesLoadLogs();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(std::string::npos, messages.back().find("load raw sequence"));
}

}  // namespace
