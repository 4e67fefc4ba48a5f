// Columns of a layer loaded after editing: the terminal pseudo-groups that
// Compute Electrostatic Potential adds open columns in the layers loaded
// then; a layer loaded later meets them residue for residue, so that the
// alignment colourings compare the same residues.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include "building/aligncolumns.h"
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/pdbwrite.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

// The column of the residue of layer with that chain and number; -2 none.
int ColumnOf(short layer, char chain, const char *number) {
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (!IsTerminalPseudo(G) && G->code <= 'Y' && G->chain == chain && strcmp(G->number, number) == 0)
      return G->alignColumn;
  }
  return -2;
}

// Every residue of layer meets the residue of layer 0 with its chain and
// number in the same column; the number compared.
int ExpectSameColumnsAsLayer0(short layer) {
  const Layer &L = layerTable[layer];
  int compared = 0;
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (IsTerminalPseudo(G) || G->code > 'Y') continue;
    EXPECT_EQ(G->alignColumn, ColumnOf(0, G->chain, G->number)) << G->name << " " << G->number;
    compared++;
  }
  return compared;
}

// Every "HHT" of a layer bears the mark of a group an edit built: a later
// load opens the columns of such groups.
void ExpectHHTGroupsMarkedAsBuilt(short layer) {
  int hht = 0;
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupNTermPseudo) {
      hht++;
      EXPECT_TRUE(L.groups[g]->flags & kGroupAddedByEdit) << "group " << g;
    }
  EXPECT_GT(hht, 0);
}

TEST(EditedColumns, ALayerLoadedAfterTheTerminiWereAddedMeetsTheSameResidues) {
  ResetLayerState("editedcolumns");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // What the potential command adds first.
  ASSERT_EQ(AddCTerminalOxygens(0), 0);
  ASSERT_EQ(AddNTerminalHydrogens(0), 0);
  ASSERT_TRUE(layerTable[0].groups[0]->flags & kGroupNTermPseudo);
  ExpectHHTGroupsMarkedAsBuilt(0);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  const Layer &L = layerTable[1];
  EXPECT_EQ(ExpectSameColumnsAsLayer0(1), 76);
  EXPECT_GE(L.alignLength, 77);
  // A third layer as well, and the first layer's own columns untouched.
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_EQ(ColumnOf(2, 'A', "1"), ColumnOf(0, 'A', "1"));
  EXPECT_EQ(ColumnOf(2, 'A', "76"), ColumnOf(0, 'A', "76"));
  EXPECT_EQ(ColumnOf(0, 'A', "1"), 1);
}

// A project file writes an "HHT" as the hydrogens "2H" and "3H" of its
// residue, whether the layer has its hydrogen table or not (an edit drops
// it); reopened, the group is there again, in its column, and the project
// saves as it did.
TEST(EditedColumns, AReopenedProjectHasItsHHTGroupsBackInTheirColumns) {
  for (bool hydrogens : {false, true}) {
    SCOPED_TRACE(hydrogens ? "with the hydrogen table" : "without the hydrogen table");
    const std::string folder = ResetLayerState("editedcolumns_project");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(AddNTerminalHydrogens(0), 0);
    if (hydrogens) BuildHydrogenTable(0);
    ASSERT_EQ(layerTable[0].hydrogenCount > 0, hydrogens);
    const Layer &L = layerTable[0];
    ASSERT_TRUE(L.groups[0]->flags & kGroupNTermPseudo);
    const Point3D h1 = GroupAtoms(L.groups[0])[0], h2 = GroupAtoms(L.groups[0])[1];
    std::string columns;
    for (uint32_t g = 0; g < L.groupCount; g++) columns += std::to_string(L.groups[g]->alignColumn) + " ";
    const uint32_t groups = L.groupCount;

    const std::string path = folder + "/project.pdb", again = folder + "/again.pdb";
    ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find(" 2H   MET A   1"), std::string::npos);
    EXPECT_NE(text.find(" 3H   MET A   1"), std::string::npos);
    CloseAllLayers();
    ASSERT_EQ(LoadForTest(path), 1);
    ASSERT_EQ(L.groupCount, groups);
    const Group *hht = L.groups[0];
    ASSERT_TRUE(hht->flags & kGroupNTermPseudo) << L.groups[0]->name;
    EXPECT_STREQ(hht->name, "HHT");
    EXPECT_TRUE(L.groups[1]->flags & kGroupHasNTermPseudo);
    for (int a = 0; a < 2; a++) {
      const Point3D p = GroupAtoms(hht)[a], q = a ? h2 : h1;
      EXPECT_NEAR(std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)), 0, 1e-3);
    }
    std::string reopened;
    for (uint32_t g = 0; g < L.groupCount; g++) reopened += std::to_string(L.groups[g]->alignColumn) + " ";
    EXPECT_EQ(reopened, columns);
    ASSERT_EQ(SaveProjectToFile(again.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(again), text);
    CloseAllLayers();
  }
}

// The reopened project's "HHT" is built again, not read: a layer loaded
// after it (a plain file, in sequence order) has the "HHT" column opened and
// meets the project's residues one for one.
TEST(EditedColumns, ALayerLoadedAfterAReopenedProjectWithAnHHTMeetsTheSameResidues) {
  const std::string folder = ResetLayerState("editedcolumns_later");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(AddNTerminalHydrogens(0), 0);
  const std::string path = folder + "/project.pdb";
  ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 1);
  ASSERT_TRUE(layerTable[0].groups[0]->flags & kGroupNTermPseudo);
  ASSERT_EQ(ColumnOf(0, 'A', "1"), 1) << "the reopened project's first residue is after its HHT";
  ExpectHHTGroupsMarkedAsBuilt(0);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_EQ(ExpectSameColumnsAsLayer0(1), 76);
  CloseAllLayers();
}

}  // namespace
