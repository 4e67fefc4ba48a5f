// Columns of a layer loaded after editing: the terminal pseudo-groups that
// Compute Electrostatic Potential adds open columns in the layers loaded
// then; a layer loaded later meets them residue for residue, so that the
// alignment colourings compare the same residues.
#include <gtest/gtest.h>
#include <cstring>
#include "building/aligncolumns.h"
#include "building/termini.h"
#include "model/layers.h"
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

TEST(EditedColumns, ALayerLoadedAfterTheTerminiWereAddedMeetsTheSameResidues) {
  ResetLayerState("editedcolumns");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // What the potential command adds first.
  ASSERT_EQ(AddCTerminalOxygens(0), 0);
  ASSERT_EQ(AddNTerminalHydrogens(0), 0);
  ASSERT_TRUE(layerTable[0].groups[0]->flags & kGroupNTermPseudo);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  const Layer &L = layerTable[1];
  int compared = 0;
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (IsTerminalPseudo(G) || G->code > 'Y') continue;
    EXPECT_EQ(G->alignColumn, ColumnOf(0, G->chain, G->number)) << G->name << " " << G->number;
    compared++;
  }
  EXPECT_EQ(compared, 76);
  EXPECT_GE(L.alignLength, 77);
  // A third layer as well, and the first layer's own columns untouched.
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_EQ(ColumnOf(2, 'A', "1"), ColumnOf(0, 'A', "1"));
  EXPECT_EQ(ColumnOf(2, 'A', "76"), ColumnOf(0, 'A', "76"));
  EXPECT_EQ(ColumnOf(0, 'A', "1"), 1);
}

}  // namespace
