// Build > Scan Loop Database… in the real program on the X display: a strand
// of ubiquitin (residues 36 to 43) loaded from the command line, the two
// anchors picked in the 3D view, the "#Loop" list that opens, a click on its
// second line, then Save > Layer…; gemmi reads the saved file and finds the
// loop rebuilt between anchors that stayed, closed by peptide bonds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/loopgui.h"

namespace {

constexpr short kScanLoopDatabaseItem = 2;

TEST(LoopDatabaseOnX, TwoAnchorPicksListDatabaseLoopsAndALineClickBuildsOne) {
  LoopListOnX x;
  OpenLoopListOnStrand(kScanLoopDatabaseItem, "loopdb_gui", &x);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  BuildLoopLineAndSave(x, 1, "rebuilt.pdb");
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  EXPECT_EQ(QuitFromFileMenu(x.run), 0);

  const std::map<std::string, double> m = MeasureRebuiltStrand(x, "rebuilt.pdb");
  ASSERT_EQ(6u, m.size());
  EXPECT_LT(m.at("anchor_moved"), 0.01) << "the anchors stay";
  EXPECT_GT(m.at("loop_moved"), 0.5) << "the loop is a database segment";
  EXPECT_LT(m.at("worst_peptide"), 0.5) << "every peptide bond closes (C-N 0.835 to 1.835 A)";
}

}  // namespace
