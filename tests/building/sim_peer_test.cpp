// The best SIM alignment's score against Biopython's local alignment score
// with the same matrix and gap costs, on random and related sequence pairs.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "building/matrix.h"
#include "building/sim.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

const char kAminoAcids[] = "ARNDCQEGHILKMFPSTWYV";

std::string RandomSequence(std::mt19937 &rng, int length) {
  std::string s;
  for (int k = 0; k < length; k++) s += kAminoAcids[rng() % 20];
  return s;
}

// A copy with about one residue in six mutated and a few short indels.
std::string Mutate(std::mt19937 &rng, const std::string &s) {
  std::string out;
  for (size_t k = 0; k < s.size(); k++) {
    unsigned roll = rng() % 60;
    if (roll < 10) out += kAminoAcids[rng() % 20];
    else if (roll == 10) k += rng() % 4;  // deletion
    else if (roll == 11) out += RandomSequence(rng, 1 + rng() % 4) + s[k];
    else out += s[k];
  }
  return out;
}

// Pair scores minus the gap cost between consecutive segments.
int ScoreOf(const std::string &a, const std::string &b, const AlignmentResult &r, int q, int gapR) {
  int total = 0;
  for (int s = 0; s < r.count; s++) {
    const AlignedSegment &g = r.segments[s];
    for (int k = 0; k <= g.endA - g.startA; k++) {
      int16_t v = 0;
      PairScore(a[g.startA + k - 1], b[g.startB + k - 1], &v);
      total += 10 * v;
    }
    if (s + 1 < r.count) {
      int gapA = r.segments[s + 1].startA - g.endA - 1, gapB = r.segments[s + 1].startB - g.endB - 1;
      if (gapA > 0) total -= q + gapA * gapR;
      if (gapB > 0) total -= q + gapB * gapR;
    }
  }
  return total;
}

TEST(SimPeer, BestScoreEqualsBiopythonLocalScore) {
  ResetSubstitutionMatrix();
  gapOpenPenalty = 6;
  gapExtendPenalty = 4;
  const int q = 60, r = 40;
  std::mt19937 rng(20);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int k = 0; k < 50; k++) {
    std::string a = RandomSequence(rng, 50 + int(rng() % 251));
    pairs.push_back({a, k % 2 ? Mutate(rng, a) : RandomSequence(rng, 50 + int(rng() % 251))});
  }
  std::string path = ScratchFolder("sim-peer") + "/pairs.txt";
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_TRUE(f);
  fprintf(f, "%s\n", matrixAlphabet);
  for (int i = 0; i < kMatrixLetters; i++) {
    for (int j = 0; j < kMatrixLetters; j++) fprintf(f, " %d", 10 * substitutionMatrix[i][j]);
    fprintf(f, "\n");
  }
  fprintf(f, "%d %d\n", q, r);
  for (const auto &p : pairs) fprintf(f, "%s %s\n", p.first.c_str(), p.second.c_str());
  fclose(f);
  std::string out;
  std::string script = std::string(CELVANE_SOURCE_DIR) + "/tests/building/sim_peer.py";
  ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + path, &out), 0) << out;
  std::istringstream scores(out);
  for (const auto &p : pairs) {
    int expected = 0;
    ASSERT_TRUE(scores >> expected);
    std::string A = " " + p.first, B = " " + p.second;
    AlignmentResult records[kSimAlignments] = {};
    AlignSequences(&A[0], &B[0], int(p.first.size()), int(p.second.size()), records);
    EXPECT_EQ(ScoreOf(p.first, p.second, records[0], q, r), expected) << p.first << " " << p.second;
    for (auto &rec : records) free(rec.segments);
  }
}

}  // namespace
