// Residues an edit makes or retypes carry the atom and hydrogen records of a
// loaded residue: an alanine added by Build > Add Residue before the first
// residue and after the last, and the lysines the Tyr-to-Lys check of the
// Apple menu makes.  Tools > Compute Energy then finds every atom its
// topologies name (no error list), and the hydrogens the saved layer gives
// the residue are those the same file, read back and computed again, gives.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace {

constexpr short kAddResidueBuildItem = 9, kSaveLayerItem = 1, kY2KCheckItem = 6;

// Build > Add Residue…, then a click on atom of the layer's group.
void AddResidueAt(uint16_t group, int16_t atom) {
  ChooseMenuCommand(kBuildMenu, kAddResidueBuildItem);
  ASSERT_EQ(pickMode, kPickAddResidue);
  pickSlots[pickStage] = PickSlot{0, GroupAtoms(layerTable[0].groups[group])[atom], group, atom};
  AddResidueTool();
}

struct Edit {
  const char *name;
  std::function<void()> make;
  std::vector<std::string> residues;  // name and number of each residue it made or retyped
};

// The index of the residue of layer with that three-letter name and number.
int FindResidue(short layer, const std::string &residue) {
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (G->code <= 'Y' && G->code != 'X' && residue == std::string(G->name, 3) + " " + G->number) return int(g);
  }
  return -1;
}

// The hydrogen names a saved file gives a residue ("LYS A  59" style key).
std::vector<std::string> SavedHydrogens(const std::string &text, const std::string &residue) {
  std::vector<std::string> names;
  const std::string name = residue.substr(0, 3), number = residue.substr(4);
  for (const std::string &line : TextLines(text)) {
    if (line.compare(0, 6, "ATOM  ") != 0 || line.size() < 27) continue;
    if (line.compare(17, 3, name) != 0 || std::stoi(line.substr(22, 4)) != std::stoi(number)) continue;
    const std::string atom = line.substr(12, 4);
    if (atom[1] == 'H' || (atom[0] >= '1' && atom[0] <= '3' && atom[1] == 'H')) names.push_back(atom);
  }
  return names;
}

class ResidueRecords : public testing::TestWithParam<int> {
 protected:
  std::string folder;
  std::unique_ptr<KeepWorkingFolder> workingFolder;
  void SetUp() override {
    workingFolder = std::make_unique<KeepWorkingFolder>();
    folder = StartMenuSession("residuerecords");
    ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
    controlLayer = 0;
    toolMode = 3;
  }
  void TearDown() override {
    EndPickMode();
    CloseAllLayers();
    workingFolder.reset();
  }
  std::string SaveLayer(short layer, const std::string &name) {
    controlLayer = layer;
    const std::string path = folder + "/" + name;
    HeadlessAnswerFile(path.c_str());
    ChooseMenuCommand(kSaveMenu, kSaveLayerItem);
    return ReadWholeFile(path);
  }
};

const Edit kEdits[] = {
    {"AnAlanineBeforeTheFirstResidue", [] { AddResidueAt(0, 0); }, {"ALA 1"}},
    {"AnAlanineAfterTheLastResidue", [] { AddResidueAt(75, 2); }, {"ALA 77"}},
    {"TyrosinesMadeLysines",
     [] {
       HeadlessAnswerAlert(1);  // Yes, mutate them
       ChooseMenuCommand(kAppleMenu, kY2KCheckItem);
     },
     {"LYS 59"}},
};

TEST_P(ResidueRecords, AreThoseOfALoadedResidue) {
  const Edit &edit = kEdits[GetParam()];
  edit.make();
  for (const std::string &r : edit.residues) ASSERT_GE(FindResidue(0, r), 0) << r << " was not made";
  ComputeEnergyFromMenu(0);
  EXPECT_EQ(errorListHasErrors, 0) << "the force field's error list has lines";
  const std::string saved = SaveLayer(0, "edited.pdb");

  // The file read back: the records a loaded residue has, and its hydrogens
  // as the force field places them.
  ASSERT_EQ(LoadForTest(folder + "/edited.pdb"), 1);
  for (const std::string &r : edit.residues) {
    SCOPED_TRACE(r);
    const int made = FindResidue(0, r), read = FindResidue(1, r);
    ASSERT_GE(made, 0);
    ASSERT_GE(read, 0);
    const Group *M = layerTable[0].groups[made], *R = layerTable[1].groups[read];
    ASSERT_EQ(M->atomCount, R->atomCount);
    ASSERT_EQ(M->hydrogenSlots, R->hydrogenSlots);
    for (int a = 0; a < M->atomCount + M->hydrogenSlots; a++) {
      const AtomRecord &m = layerTable[0].atomRecords[made][a], &l = layerTable[1].atomRecords[read][a];
      EXPECT_STREQ(m.atomName, l.atomName) << "record " << a;
      EXPECT_EQ(m.element, l.element) << "record " << a;
      EXPECT_EQ(m.hbondClass, l.hbondClass) << "record " << a;
    }
  }
  ComputeEnergyFromMenu(1);
  EXPECT_EQ(errorListHasErrors, 0);
  const std::string again = SaveLayer(1, "again.pdb");
  for (const std::string &r : edit.residues) {
    SCOPED_TRACE(r);
    const std::vector<std::string> hydrogens = SavedHydrogens(saved, r);
    EXPECT_FALSE(hydrogens.empty());
    EXPECT_EQ(hydrogens, SavedHydrogens(again, r));
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, ResidueRecords, testing::Range(0, int(std::size(kEdits))),
                         [](const testing::TestParamInfo<int> &info) { return std::string(kEdits[info.param].name); });

}  // namespace
