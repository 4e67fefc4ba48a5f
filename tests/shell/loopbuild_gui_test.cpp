// Build > Build Loop… in the real program on the X display: a strand of
// ubiquitin (residues 36 to 43) loaded from the command line, the two anchors
// picked in the 3D view, the "#LOOP" list that opens, then several of its
// lines clicked in turn, each saved with Save > Layer…; gemmi reads every
// saved file and finds the loop rebuilt between anchors that stayed, closed
// onto the second anchor by a peptide bond with sane angles.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/loopgui.h"

namespace {

constexpr short kBuildLoopItem = 1;

TEST(LoopBuildOnX, EveryLineClickedBuildsALoopThatClosesOnTheSecondAnchor) {
  LoopListOnX x;
  OpenLoopListOnStrand(kBuildLoopItem, "loopbuild_gui", &x);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // Lines from the top of the list, out of order: each is built afresh.
  const int lines[] = {1, 2, 0};
  for (int line : lines) {
    BuildLoopLineAndSave(x, line, "line" + std::to_string(line) + ".pdb");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
  }
  EXPECT_EQ(QuitFromFileMenu(x.run), 0);

  for (int line : lines) {
    const std::map<std::string, double> m = MeasureRebuiltStrand(x, "line" + std::to_string(line) + ".pdb");
    ASSERT_EQ(6u, m.size()) << "line " << line;
    EXPECT_LT(m.at("anchor_moved"), 0.01) << "line " << line << ": the anchors stay";
    EXPECT_GT(m.at("loop_moved"), 0.1) << "line " << line << ": the loop is rebuilt";
    // The search's closing window, and junction angles a peptide can have.
    EXPECT_GT(m.at("junction_cn"), 0.835) << "line " << line;
    EXPECT_LT(m.at("junction_cn"), 1.835) << "line " << line;
    EXPECT_NEAR(m.at("junction_cacn"), 116.6, 20.0) << "line " << line;
    EXPECT_NEAR(m.at("junction_cnca"), 121.9, 20.0) << "line " << line;
    EXPECT_LT(m.at("worst_peptide"), 0.5) << "line " << line << ": every peptide bond closes";
  }
}

// A save clears the layer's edit mark and only a change sets it again: the
// line just saved, clicked again, builds the same loop, and Quit has
// nothing to ask.
TEST(LoopBuildOnX, TheSavedLoopClickedAgainLeavesQuitNothingToAsk) {
  LoopListOnX x;
  OpenLoopListOnStrand(kBuildLoopItem, "loopbuild_gui_again", &x);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  BuildLoopLineAndSave(x, 1, "line1.pdb");
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ClickLoopLine(x, 1);
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(x.run, &questions), 0);
  EXPECT_EQ(questions, 0) << "Quit asked to save the saved layer";
}

}  // namespace
