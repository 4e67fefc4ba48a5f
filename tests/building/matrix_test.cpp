// Substitution matrix: the built-in table, both file header forms, the
// row-reading rules and the similarity rule.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "building/matrix.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"

namespace {

// Both header forms name the twenty residues in the order of kLetters and differ only in column
// width, three or four characters per letter.
const char kHeader3[] = "   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  Y  V\n";
const char kHeader4[] = "    A   R   N   D   C   Q   E   G   H   I   L   K   M   F   P   S   T   W   Y   V\n";
const char kLetters[] = "ARNDCQEGHILKMFPSTWYV";

// Row r scores 100 * r + c against column c, so every cell is distinct.
std::string Rows(int count, char lead = 0) {
  std::string out;
  for (int r = 0; r < count; r++) {
    // With lead 0 each row starts with its own letter, otherwise all rows start with lead. Row 2
    // is then N followed by 200 to 219.
    out += lead ? lead : kLetters[r];
    for (int c = 0; c < 20; c++) out += " " + std::to_string(100 * r + c);
    out += "\n";
  }
  return out;
}

// The substitution table and userFolder are globals, so each test starts from the built-in scores
// and a scratch folder, and the table is reset again afterwards.
class MatrixTest : public ::testing::Test {
 protected:
  std::string folder;
  void SetUp() override {
    ResetSubstitutionMatrix();
    folder = ScratchFolder("matrix");
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    std::string sub = folder + "/matrix";
    ASSERT_EQ(system(("mkdir -p '" + sub + "'").c_str()), 0);
  }
  void TearDown() override { ResetSubstitutionMatrix(); }
  void Write(const char *name, const std::string &text) {
    FILE *f = fopen((folder + "/matrix/" + name).c_str(), "wb");
    ASSERT_TRUE(f);
    fputs(text.c_str(), f);
    fclose(f);
  }
  // Only the 20 by 20 block that a file supplies is checked here; the B, Z and X rows and columns
  // lie outside it.
  void ExpectFileValues() {
    for (int r = 0; r < 20; r++)
      for (int c = 0; c < 20; c++) ASSERT_EQ(substitutionMatrix[r][c], 100 * r + c) << r << "," << c;
  }
  void ExpectBuiltIn() {
    // The table is copied first because the reset overwrites the very array under test. The reset
    // also leaves the built-in scores in place for the caller's next case.
    int16_t saved[kMatrixLetters][kMatrixLetters];
    memcpy(saved, substitutionMatrix, sizeof saved);
    ResetSubstitutionMatrix();
    EXPECT_EQ(memcmp(saved, substitutionMatrix, sizeof saved), 0);
  }
};

TEST_F(MatrixTest, BuiltInTableIsSymmetricWithKnownCellsAndZeroX) {
  EXPECT_STREQ(matrixAlphabet, "ARNDCQEGHILKMFPSTWYVBZX");
  EXPECT_EQ(matrixSize, 23);
  for (int r = 0; r < kMatrixLetters; r++)
    for (int c = 0; c < kMatrixLetters; c++) EXPECT_EQ(substitutionMatrix[r][c], substitutionMatrix[c][r]);
  int16_t s;
  struct Case { char a, b; int16_t score; } cases[] = {
      {'W', 'W', 12}, {'C', 'C', 8}, {'A', 'R', -2}, {'F', 'Y', 5}, {'B', 'D', 4}, {'Z', 'Q', 4}, {'X', 'W', 0}, {'X', 'X', 0}};
  for (const Case &k : cases) {
    ASSERT_TRUE(PairScore(k.a, k.b, &s));
    EXPECT_EQ(s, k.score) << k.a << k.b;
  }
  // J and U are not in matrixAlphabet, so no score exists whichever side they stand on.
  EXPECT_FALSE(PairScore('J', 'A', &s));
  EXPECT_FALSE(PairScore('A', 'U', &s));
}

TEST_F(MatrixTest, ShippedDefaultFileEqualsBuiltInTable) {
  snprintf(userFolder, sizeof userFolder, "%s/usrstuff", CELVANE_SOURCE_DIR);
  // One cell is spoiled so that the comparison cannot pass unless the file was really read.
  substitutionMatrix[0][0] = 99;
  ASSERT_EQ(LoadSubstitutionMatrix("default.txt"), 0);
  ExpectBuiltIn();
}

TEST_F(MatrixTest, BothHeaderFormsAndAnyRowLeadRead) {
  // A '#' lead shows that lines after the header are taken as rows and not skipped as comments;
  // 'q' shows that the lead letter is not checked against the column order.
  struct Case { const char *header; char lead; const char *lineEnd; } cases[] = {
      {kHeader3, 0, "\n"}, {kHeader4, 0, "\n"}, {kHeader3, '#', "\n"}, {kHeader4, 'q', "\r\n"}};
  for (const Case &k : cases) {
    ResetSubstitutionMatrix();
    std::string text = std::string("# comment\n#another\n") + k.header + Rows(20, k.lead);
    if (strcmp(k.lineEnd, "\n") != 0) {
      std::string crlf;
      for (char ch : text) crlf += ch == '\n' ? std::string(k.lineEnd) : std::string(1, ch);
      text = crlf;
    }
    Write("m.txt", text);
    ASSERT_EQ(LoadSubstitutionMatrix("m.txt"), 0) << k.lead;
    ExpectFileValues();
    // B, Z and X keep the built-in scores.
    int16_t s;
    ASSERT_TRUE(PairScore('X', 'A', &s));
    EXPECT_EQ(s, 0);
    ASSERT_TRUE(PairScore('B', 'D', &s));
    EXPECT_EQ(s, 4);
  }
}

TEST_F(MatrixTest, FailuresLeaveTableUnchanged) {
  std::string header = kHeader3;
  // Result 2 means a file that was found but whose content is refused. The cases with 19 good rows
  // show that rows already read must not reach the table when a later one fails.
  struct Case { const char *what; std::string text; int16_t result; } cases[] = {
      {"wrong header", "   A  R  N\n" + Rows(20), 2},
      {"comment among the rows becomes a short row", header + Rows(5) + "# note\n" + Rows(15), 2},
      {"file ends early", header + Rows(19), 2},
      {"short row", header + Rows(19) + "V 1 2 3\n", 2},
      {"comments only", "# nothing\n", 2},
      {"empty", "", 2},
  };
  for (const Case &k : cases) {
    Write("bad.txt", k.text);
    EXPECT_EQ(LoadSubstitutionMatrix("bad.txt"), k.result) << k.what;
    ExpectBuiltIn();
  }
  EXPECT_EQ(LoadSubstitutionMatrix("missing.txt"), 1);
  ExpectBuiltIn();
}

TEST_F(MatrixTest, SimilarityRule) {
  // With a minimum of 1, F/Y at 5 is similar, while A/R at -2 and X/A at 0 are not. J/J is similar
  // although J has no score, so identical letters pass without a lookup.
  similarityMinScore = 1;
  struct Case { char a, b; bool similar; } cases[] = {
      {'A', 'A', true}, {'J', 'J', true}, {'F', 'Y', true}, {'A', 'R', false}, {'A', 'S', true}, {'J', 'A', false}, {'X', 'A', false}};
  for (const Case &k : cases) EXPECT_EQ(LettersSimilar(k.a, k.b), k.similar) << k.a << k.b;
}

}  // namespace
