// SIM local alignment: hand cases for the best alignment and the K best.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "building/matrix.h"
#include "building/sim.h"
#include "model/settings.h"

namespace {

// The outcome of one AlignSequences call. alignments holds copies of the non-empty records in the
// order they were filled, best first, each as its list of gap-free segments.
struct SimRun {
  int16_t result;
  std::vector<std::vector<AlignedSegment>> alignments;
};

// Each sequence gets a leading space so that its first residue stands at index 1, the numbering
// used by the segments' starts and ends. The lengths passed leave that space out. The records
// start zeroed, so one that stays unfilled reads as count 0 and is left out of the run.
SimRun Align(const std::string &a, const std::string &b) {
  std::string A = " " + a, B = " " + b;
  AlignmentResult records[kSimAlignments] = {};
  SimRun run;
  run.result = AlignSequences(&A[0], &B[0], int(a.size()), int(b.size()), records);
  for (auto &r : records) {
    if (r.count) run.alignments.emplace_back(r.segments, r.segments + r.count);
    // The segment arrays belong to the caller, so they are copied first and then released; free
    // accepts the null pointer of an empty record.
    free(r.segments);
  }
  return run;
}

class SimTest : public ::testing::Test {
 protected:
  // The matrix and the gap penalties are globals, and one test below overwrites the penalties, so
  // each test starts by setting them again.
  void SetUp() override {
    ResetSubstitutionMatrix();
    gapOpenPenalty = 6;
    gapExtendPenalty = 4;
  }
};

TEST_F(SimTest, IdenticalSequencesGiveOneFullSegment) {
  const std::string seq = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
  SimRun run = Align(seq, seq);
  ASSERT_FALSE(run.alignments.empty());
  ASSERT_EQ(run.alignments[0].size(), 1u);
  const AlignedSegment &s = run.alignments[0][0];
  EXPECT_EQ(s.startA, 1);
  EXPECT_EQ(s.startB, 1);
  EXPECT_EQ(s.endA, int16_t(seq.size()));
  EXPECT_EQ(s.endB, int16_t(seq.size()));
}

// A gap of five costs 6 + 5 * 4 = 26 in matrix units.
TEST_F(SimTest, AGapSplitsTheBestAlignmentIntoTwoSegments) {
  // B lacks the five residues "GAGAG" of A; the flanks score far above the gap.
  SimRun run = Align("WWCCWWCCWWGAGAGHHWWYYWWCC", "WWCCWWCCWWHHWWYYWWCC");
  ASSERT_FALSE(run.alignments.empty());
  const auto &best = run.alignments[0];
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].startA, 1);
  EXPECT_EQ(best[0].endA, 10);
  EXPECT_EQ(best[0].endB, 10);
  // A resumes at 10 + 5 + 1 = 16 while B runs on at 11, so the gap lies in B alone.
  EXPECT_EQ(best[1].startA, 16);
  EXPECT_EQ(best[1].startB, 11);
  EXPECT_EQ(best[1].endA, 25);
  EXPECT_EQ(best[1].endB, 20);
}

TEST_F(SimTest, LaterAlignmentsNeverReuseAPairAndSegmentsAreConsistent) {
  SimRun run = Align("WCWYHKWCWFFRDEWCWYHK", "HKWCWYAAWCWYHKWCW");
  ASSERT_GE(run.alignments.size(), 2u);
  std::vector<std::pair<int, int>> seen;
  for (const auto &al : run.alignments)
    for (const AlignedSegment &s : al) {
      // A segment has no gap inside, so it covers as many residues of A as of B. Ends are
      // inclusive, hence the <= in the loop.
      EXPECT_EQ(s.endA - s.startA, s.endB - s.startB);
      for (int k = 0; k <= s.endA - s.startA; k++) {
        std::pair<int, int> p{s.startA + k, s.startB + k};
        // seen spans all alignments of the run, so a pair used twice fails within one alignment as
        // well as between two.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0) << p.first << "," << p.second;
        seen.push_back(p);
      }
    }
}

// Two letters against two offer only four pairs.
TEST_F(SimTest, FewPositiveStartsGiveResultTwoWithTheFoundOnesKept) {
  SimRun run = Align("WW", "WW");
  EXPECT_EQ(run.result, 2);
  ASSERT_GE(run.alignments.size(), 1u);
  EXPECT_EQ(run.alignments[0][0].startA, 1);
  EXPECT_EQ(run.alignments[0][0].endA, 2);
}

// Sizes are compared before elements, so the indexing into y stays in range.
bool SameAlignments(const SimRun &x, const SimRun &y) {
  if (x.result != y.result || x.alignments.size() != y.alignments.size()) return false;
  for (size_t i = 0; i < x.alignments.size(); i++) {
    if (x.alignments[i].size() != y.alignments[i].size()) return false;
    for (size_t k = 0; k < x.alignments[i].size(); k++) {
      const AlignedSegment &a = x.alignments[i][k], &b = y.alignments[i][k];
      if (a.startA != b.startA || a.startB != b.startB || a.endA != b.endA || a.endB != b.endB) return false;
    }
  }
  return true;
}

// The preferences may hold negative gap penalties; SIM counts them as 0
// instead of letting gaps pay (and the scores overflow).
TEST_F(SimTest, NegativeGapPenaltiesCountAsZero) {
  const std::string a = "WWCCWWCCWWGAGAGHHWWYYWWCCKLMNPQRSTVWY", b = "WWCCWWCCWWHHWWYYWWCCAAAAKLMNPQRSTVWY";
  gapOpenPenalty = gapExtendPenalty = 0;
  // In this test the name hides the C library's free; the records are already released inside
  // Align.
  SimRun free = Align(a, b);
  ASSERT_FALSE(free.alignments.empty());
  // Both penalties negative, each one alone, and the lowest value an int16_t holds.
  const int16_t penalties[][2] = {{-6, -4}, {0, -4}, {-6, 0}, {-32768, -32768}};
  for (const auto &p : penalties) {
    gapOpenPenalty = p[0];
    gapExtendPenalty = p[1];
    EXPECT_TRUE(SameAlignments(free, Align(a, b))) << p[0] << " " << p[1];
  }
}

}  // namespace
