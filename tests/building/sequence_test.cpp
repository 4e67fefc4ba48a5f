// One-letter sequence extraction from a loaded layer.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "building/sequence.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

// Extracts one-letter sequences from layer 0, loaded afresh from 1ubq for each test, and compares
// them with this reference. Its index equals the group index, so a tail such as kUbiquitinSequence
// + 70 is what groups 70 onward should give.
const char kUbiquitinSequence[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("sequence");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  }
  std::string Extract(uint16_t *first, uint16_t *last) {
    // Letters start at index 1, so a full layer needs groupCount places plus the leading one and a
    // final zero.
    std::vector<char> buffer(layerTable[0].groupCount + 2, 0);
    // Both bounds are read and written back, which lets the tests check where they moved.
    uint16_t n = ExtractSequence(0, buffer.data(), first, last);
    return std::string(buffer.data() + 1, n);
  }
};

TEST_F(SequenceTest, WholeLayerGivesTheResidueLettersWithoutWater) {
  uint16_t first = 0, last = uint16_t(layerTable[0].groupCount - 1);
  EXPECT_EQ(Extract(&first, &last), kUbiquitinSequence);
}

TEST_F(SequenceTest, PseudoGroupBoundsMoveInwardAndModifiedResiduesReadAsParent) {
  Layer &L = layerTable[0];
  Group *n = L.groups[0], *c = L.groups[75], *m = L.groups[1];
  uint32_t nFlags = n->flags, cFlags = c->flags;
  n->flags |= kGroupNTermPseudo;
  c->flags |= kGroupCTermPseudo;
  m->code = 'X';
  strcpy(m->name, "MSE");
  uint16_t first = 0, last = 75;
  // The leading M comes from group 1, Q until renamed MSE; groups 0 and 75 drop out, leaving 74
  // letters.
  EXPECT_EQ(Extract(&first, &last), "MIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRG");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 74);
  n->flags = nFlags;
  c->flags = cFlags;
}

TEST_F(SequenceTest, EmptyAndOutOfRangeBounds) {
  uint16_t first = 5, last = 4;
  EXPECT_EQ(Extract(&first, &last), "");
  first = 70;
  last = 60000;  // clipped to the last group
  // Gives LRLRGG: the waters after group 75 add no letters.
  EXPECT_EQ(Extract(&first, &last), std::string(kUbiquitinSequence + 70));
  // Clipped to the last group, then moved off its C-terminal pseudo-group.
  ASSERT_TRUE(layerTable[0].groups[layerTable[0].groupCount - 1]->flags & kGroupCTermPseudo);
  EXPECT_EQ(last, layerTable[0].groupCount - 2);
}

}  // namespace
