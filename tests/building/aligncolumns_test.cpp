// The Align row table: rows follow the layers' Align rows, raw sequences left out.
#include <gtest/gtest.h>
#include "building/aligncolumns.h"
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

}  // namespace
