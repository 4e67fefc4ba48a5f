// The Alignment Preferences dialog on scripted answers: OK stores, Cancel
// keeps, the matrix chooser loads from the matrix folder even on Cancel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include "HeadlessTest.h"
#include "building/matrix.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "windows/alignprefs.h"
#include "windows/messages.h"

namespace {

class AlignPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("alignprefs");
    UseProgramDialogs();
    ResetHeadlessDialogs();
    ResetSubstitutionMatrix();
    strcpy(matrixFileName, "default.txt");
  }
  std::string folder;
};

TEST_F(AlignPrefs, OkStoresAndCancelKeeps) {
  alignBlackBackground = 1;
  gapOpenPenalty = 6;
  alignLineLength = 60;
  HeadlessAnswerDialog(6);
  HeadlessAnswerDialogText(15, "8");
  HeadlessAnswerDialogText(16, "-2");
  HeadlessAnswerDialogText(8, "900");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditAlignPrefs(), 0);
  EXPECT_EQ(alignBlackBackground, 0);
  EXPECT_EQ(gapOpenPenalty, 8);
  EXPECT_EQ(gapExtendPenalty, 0);  // a negative cost would reward gaps
  EXPECT_EQ(alignLineLength, 500);

  HeadlessAnswerDialog(6);
  HeadlessAnswerDialogText(15, "3");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditAlignPrefs(), 1);
  EXPECT_EQ(alignBlackBackground, 0);
  EXPECT_EQ(gapOpenPenalty, 8);
}

TEST_F(AlignPrefs, MatrixChooserReadsTheMatrixFolderAndStaysOnCancel) {
  std::string matrixFolder = std::string(userFolder) + "/matrix";
  mkdir(matrixFolder.c_str(), 0755);
  std::string text = "# all nines\n   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  Y  V\n";
  for (const char *l = "ARNDCQEGHILKMFPSTWYV"; *l; l++) {
    text += *l;
    for (int k = 0; k < 20; k++) text += "  9";
    text += "\n";
  }
  WriteWholeFile(matrixFolder + "/nines.txt", text);
  // Chosen elsewhere: the file of that name in the matrix folder is read.
  WriteWholeFile(folder + "/nines.txt", "not a matrix\n");
  HeadlessAnswerFile((folder + "/nines.txt").c_str());
  HeadlessAnswerDialog(25);
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditAlignPrefs(), 1);
  EXPECT_STREQ(matrixFileName, "nines.txt");
  EXPECT_EQ(substitutionMatrix[0][1], 9);
  EXPECT_EQ(substitutionMatrix[22][0], 0);  // X keeps its built-in row

  WriteWholeFile(matrixFolder + "/bad.txt", "no header\n");
  WriteWholeFile(folder + "/bad.txt", "no header\n");
  HeadlessAnswerFile((folder + "/bad.txt").c_str());
  HeadlessAnswerDialog(25);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditAlignPrefs(), 0);
  EXPECT_STREQ(matrixFileName, "nines.txt");
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages.back(), "Wrong Matrix Format. Check that matrix is similar to default.txt matrix.");
}

// The Selection Color button opens the colour picker on the colour of the
// background shown (white unless item 6 is on); OK stores, Cancel keeps.
TEST_F(AlignPrefs, SelectionColourButtonsPickTheColourOfTheBackground) {
  struct Case {
    bool black;  // item 6 clicked first
    short close;  // 1 OK, 2 Cancel
  } cases[] = {{false, 1}, {true, 1}, {false, 2}};
  for (const Case &c : cases) {
    alignBlackBackground = 0;
    const RGBColor white = {100, 200, 300}, black = {400, 500, 600}, picked = {7000, 8000, 9000};
    alignSelectionColourWhite = white;
    alignSelectionColourBlack = black;
    if (c.black) HeadlessAnswerDialog(6);
    HeadlessAnswerDialog(24);
    HeadlessAnswerColor(&picked);
    HeadlessAnswerDialog(c.close);
    EditAlignPrefs();
    EXPECT_EQ(HeadlessUnansweredCount(), 0);
    const RGBColor &w = alignSelectionColourWhite, &b = alignSelectionColourBlack;
    bool stored = c.close == 1;
    EXPECT_EQ(w.red, stored && !c.black ? picked.red : white.red) << c.black << c.close;
    EXPECT_EQ(b.red, stored && c.black ? picked.red : black.red) << c.black << c.close;
  }
}

}  // namespace
