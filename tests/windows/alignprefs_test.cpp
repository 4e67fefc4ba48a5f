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

}  // namespace
