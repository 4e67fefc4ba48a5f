// The placements of a raw sequence along a scanned fragment and the sorted
// result file, on hand-made scan records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "building/peptidefit.h"
#include "model/textutil.h"
#include "support/fixtures.h"

namespace {

constexpr int kA = 0, kG = 7, kV = 19;  // residue table indices

std::vector<std::string> StreamLines(FILE *f) {
  std::vector<std::string> lines;
  char buffer[512];
  while (f && fgets(buffer, sizeof buffer, f)) lines.push_back(buffer);
  return lines;
}

std::vector<std::string> FileLines(const std::string &path) {
  FILE *f = fopen(path.c_str(), "r");
  std::vector<std::string> lines = StreamLines(f);
  if (f) fclose(f);
  return lines;
}

class PeptideFit : public testing::Test {
 protected:
  void SetUp() override { snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("peptidefit").c_str()); }
  std::string File(const char *name) { return MakeDataPath("usrstuff", nullptr, name); }
  // The masks of a sequence of type indices.
  static std::vector<uint32_t> Masks(const std::vector<int> &types) {
    std::vector<uint32_t> m;
    for (int t : types) m.push_back(1u << t);
    return m;
  }
};

TEST_F(PeptideFit, EveryPlacementIsTriedTheLastOneIncludedWithAtMostOneMismatch) {
  // Two positions where only Ala (and Gly) fit; Ala scores 1 and 2.
  FragmentScanRecord records[2] = {};
  for (int k = 0; k < 2; k++) {
    records[k].fits = (1u << kA) | (1u << kG);
    records[k].score[kA] = float(k + 1);
    records[k].inCount[kA] = 1;
    records[k].bestRotamer[kA] = int16_t(k);
  }
  // A A V V G V V V A A: the placements with at most one V, the last (8)
  // included.
  std::vector<uint32_t> masks = Masks({kA, kA, kV, kV, kG, kV, kV, kV, kA, kA});
  FILE *f = tmpfile();  // the scan file, as the scan keeps it
  ASSERT_NE(f, nullptr);
  fprintf(f, "#FRAGMENTS 3 2 \n");
  int lines = PrintFragmentMatch(10, 2, masks.data(), records, f);
  rewind(f);
  std::vector<std::string> text = StreamLines(f);
  ASSERT_EQ(size_t(lines) + 1, text.size());
  std::vector<std::string> placed;
  for (size_t i = 1; i < text.size(); i++) placed.push_back(text[i].substr(0, 2) + text[i].substr(7 * 2, 13));
  // AA, AV, VG, GV, VA, AA: every pair with at most one mismatch (G fits both).
  EXPECT_EQ((std::vector<std::string>{"AA  mismatch: 0", "AV  mismatch: 1", "VG  mismatch: 1", "GV  mismatch: 1",
                                      "VA  mismatch: 1", "AA  mismatch: 0"}),
            placed);
  // The score field starts 7n + 39 characters in.
  EXPECT_EQ("Score:    3.00\n", text[1].substr(7 * 2 + 33));

  ASSERT_EQ(0, SortFitResults(f, lines, 2));
  fclose(f);
  std::vector<std::string> sorted = FileLines(File("bestfit.txt"));
  ASSERT_EQ(text.size(), sorted.size());
  EXPECT_EQ("#FRAGMENTS 3 2 \n", sorted[0]);
  // Highest first; the two AA lines score the same and keep their order.
  EXPECT_EQ("AA mismatch: 0 In:    2 Out:    0 Score:    3.00     0     1\n", sorted[1]);
  EXPECT_EQ(sorted[1], sorted[2]);
  // The rotamer fields start n + 46 characters in.
  EXPECT_EQ("     0     1\n", sorted[1].substr(2 + 46));
}

TEST_F(PeptideFit, TheHeaderIsReadAndItsLineChangesNothing) {
  ASSERT_EQ(0, ReadFragmentHeader("#FRAGMENTS 12 4 \n"));
  EXPECT_EQ(12, fragmentStart);
  EXPECT_EQ(4, fragmentLength);
  EXPECT_EQ(1, ReadFragmentHeader("#FRAGMENTS x\n"));
  EXPECT_EQ(0, ApplyFragmentFit(0, "#FRAGMENTS 12 4 \n"));
}

}  // namespace
