// The Align row table: rows follow the layers' Align rows, raw sequences left out.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <vector>
#include "building/aligncolumns.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

class AlignColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("aligncolumns");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  }
};

TEST_F(AlignColumnsTest, RowsFollowAlignRowsAndSkipRawSequences) {
  struct Case { uint16_t rows[3]; bool raw1; int16_t expect[2]; } cases[] = {
      {{0, 1, 2}, false, {0, 1}}, {{2, 0, 1}, false, {1, 2}}, {{1, 0, 0}, true, {2, 0}}};
  for (const Case &k : cases) {
    for (int l = 0; l < 3; l++) {
      layerTable[l].alignRow = k.rows[l];
      layerTable[l].flags = k.raw1 && l == 1 ? (layerTable[l].flags | kLayerRawSequence) : (layerTable[l].flags & ~uint32_t(kLayerRawSequence));
    }
    RebuildAlignRows();
    EXPECT_EQ(alignRows[0], k.expect[0]);
    EXPECT_EQ(alignRows[1], k.expect[1]);
    EXPECT_EQ(referenceLayer, k.expect[0]);
  }
}

// Compute Energy inserts "HHT" before and "OXT" after every chain: each takes
// a column of its own next to its residue, the residues after it move one
// column right in every layer, and the lengths grow to cover the columns.
TEST(TerminalGroupColumns, EveryGroupKeepsAColumnOfItsOwnAndLayersStayAligned) {
  std::string user = ResetLayerState("terminalcolumns");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  Layer &A = layerTable[0], &B = layerTable[1];
  ASSERT_EQ(A.groupCount, B.groupCount);
  std::map<const Group *, int> original;  // group of layer 0 -> its index before
  for (int g = 0; g < A.groupCount; g++) {
    original[A.groups[g]] = g;
    ASSERT_EQ(A.groups[g]->alignColumn, B.groups[g]->alignColumn);
  }
  uint16_t lengthA = A.alignLength, lengthB = B.alignLength;
  ComputeEnergy(0, 0, A.groupCount, kEnergyBonds | kEnergyPrepare | kEnergyRestore);
  ASSERT_GT(A.groupCount, B.groupCount);
  int inside = 0, atEnd = 0, last = -1;
  for (int g = 0; g < A.groupCount; g++) {
    const Group *G = A.groups[g];
    bool pseudo = IsTerminalPseudo(G);
    if (pseudo) (g + 1 == A.groupCount ? atEnd : inside)++;
    if (!pseudo) {
      // The same residue of the other layer shares the column.
      EXPECT_EQ(B.groups[original.at(G)]->alignColumn, G->alignColumn) << g;
    } else if (strcmp(G->name, "HHT") == 0) {
      EXPECT_EQ(A.groups[g + 1]->alignColumn - 1, G->alignColumn) << g;
    } else {
      EXPECT_EQ(A.groups[g - 1]->alignColumn + 1, G->alignColumn) << g;
    }
    if (G->alignColumn < 0) continue;
    EXPECT_GT(G->alignColumn, last) << "group " << g << " " << G->name << " repeats or goes back";
    last = G->alignColumn;
  }
  EXPECT_GT(inside, 0);
  EXPECT_LT(last, int(A.alignLength));
  // A terminal group inside the layer adds a column to every layer and one
  // more to its own; one appended after the last group adds one to its own.
  EXPECT_EQ(lengthB + inside, B.alignLength);
  EXPECT_EQ(lengthA + 2 * inside + atEnd, A.alignLength);
  FreeForceField();
}

}  // namespace
