// SIM against outside programs with the same matrix and gap costs, on random
// and related sequence pairs: the best score against Biopython's and EMBOSS
// water's local alignment, the K best alignments against lalign36 (fasta3).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "building/matrix.h"
#include "building/sequence.h"
#include "building/sim.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/loading.h"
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

// The amino-acid sequences of the fixture entries, one per file.
std::vector<std::string> FixtureSequences() {
  std::vector<std::string> out;
  ResetForLoading();
  for (const char *name : {"1tii.pdb", "1a0q.pdb", "3al1.pdb", "1hpv.pdb"}) {
    short layer = short(lastLayerIndex + 1);
    if (LoadAllModels(FixturePath(name).c_str()) < 1) continue;
    std::vector<char> buffer(layerTable[layer].groupCount + 2);
    uint16_t first = 0, last = uint16_t(layerTable[layer].groupCount - 1);
    uint16_t n = ExtractSequence(layer, buffer.data(), &first, &last);
    std::string seq(buffer.data() + 1, n);
    if (seq.size() >= 300) out.push_back(seq);
  }
  CloseLoadedLayers();
  return out;
}

// Fifty pairs of 50-300 residues: random pairs, random sequences against a
// mutated copy with indels, and stretches cut from the fixture chains
// against a mutated copy.
std::vector<std::pair<std::string, std::string>> PeerPairs(unsigned seed) {
  static const std::vector<std::string> chains = FixtureSequences();
  std::mt19937 rng(seed);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int k = 0; k < 50; k++) {
    int length = 50 + int(rng() % 251);
    std::string a = RandomSequence(rng, length);
    if (k % 4 == 3 && !chains.empty()) {
      const std::string &c = chains[rng() % chains.size()];
      a = c.substr(rng() % (c.size() - size_t(length) + 1), size_t(length));
    }
    pairs.push_back({a, k % 2 ? Mutate(rng, a) : RandomSequence(rng, 50 + int(rng() % 251))});
  }
  return pairs;
}

// The current matrix in the BLAST form both EMBOSS and fasta read.
std::string WriteBlastMatrix(const std::string &folder) {
  std::string path = folder + "/matrix.txt";
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return "";
  fprintf(f, " ");
  for (int j = 0; j < kMatrixLetters; j++) fprintf(f, "  %c", matrixAlphabet[j]);
  fprintf(f, "\n");
  for (int i = 0; i < kMatrixLetters; i++) {
    fprintf(f, "%c", matrixAlphabet[i]);
    for (int j = 0; j < kMatrixLetters; j++) fprintf(f, " %2d", substitutionMatrix[i][j]);
    fprintf(f, "\n");
  }
  fclose(f);
  return path;
}

void WriteFasta(const std::string &path, const std::string &seq) {
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return;
  fprintf(f, ">s\n%s\n", seq.c_str());
  fclose(f);
}

struct Reported {
  int score;  // program units (10 x matrix)
  int startA, endA, startB, endB;
};

std::vector<Reported> RunSim(const std::string &a, const std::string &b, int q, int r) {
  std::string A = " " + a, B = " " + b;
  AlignmentResult records[kSimAlignments] = {};
  AlignSequences(&A[0], &B[0], int(a.size()), int(b.size()), records);
  std::vector<Reported> out;
  for (auto &rec : records) {
    if (rec.count)
      out.push_back({ScoreOf(a, b, rec, q, r), rec.segments[0].startA, rec.segments[rec.count - 1].endA,
                     rec.segments[0].startB, rec.segments[rec.count - 1].endB});
    free(rec.segments);
  }
  return out;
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

namespace {

// Gap costs: ours -(Q + kR); water's open counts the first residue (Q + R),
// lalign36's -f/-g are Q and R as they are.  Matrix units are ours / 10.
TEST(SimPeer, BestScoreEqualsWaterScore) {
  ResetSubstitutionMatrix();
  gapOpenPenalty = 6;
  gapExtendPenalty = 4;
  ASSERT_FALSE(FixtureSequences().empty()) << "the fixture chains feed a quarter of the pairs";
  std::string folder = ScratchFolder("sim-water");
  std::string matrix = WriteBlastMatrix(folder);
  ASSERT_FALSE(matrix.empty());
  for (const auto &p : PeerPairs(33)) {
    WriteFasta(folder + "/a.fa", p.first);
    WriteFasta(folder + "/b.fa", p.second);
    std::string out;
    ASSERT_EQ(RunCommand("water -asequence " + folder + "/a.fa -bsequence " + folder + "/b.fa -gapopen 10 " +
                             "-gapextend 4 -datafile " + matrix + " -outfile stdout -auto",
                         &out),
              0)
        << out;
    size_t at = out.find("# Score: ");
    ASSERT_NE(at, std::string::npos) << out;
    double water = atof(out.c_str() + at + 9);
    std::vector<Reported> sim = RunSim(p.first, p.second, 60, 40);
    ASSERT_FALSE(sim.empty());
    EXPECT_EQ(sim[0].score, int(water * 10 + 0.5)) << p.first << " " << p.second;
  }
}

// lalign36's alignments: score and the covered ranges of A and B.
std::vector<Reported> ParseLalign(const std::string &out) {
  std::vector<Reported> found;
  std::istringstream in(out);
  std::string line;
  int score = -1;
  while (std::getline(in, line)) {
    size_t at = line.find("Waterman-Eggert score: ");
    if (at != std::string::npos) score = atoi(line.c_str() + at + 23);
    at = line.find(" overlap (");
    if (at != std::string::npos && score >= 0) {
      Reported r{score * 10, 0, 0, 0, 0};
      if (sscanf(line.c_str() + at + 10, "%d-%d:%d-%d", &r.startA, &r.endA, &r.startB, &r.endB) == 4) found.push_back(r);
      score = -1;
    }
  }
  return found;
}

TEST(SimPeer, KBestAlignmentsMatchLalign) {
  ResetSubstitutionMatrix();
  gapOpenPenalty = 6;
  gapExtendPenalty = 4;
  std::string folder = ScratchFolder("sim-lalign");
  std::string matrix = WriteBlastMatrix(folder);
  ASSERT_FALSE(matrix.empty());
  int compared = 0;
  for (const auto &p : PeerPairs(44)) {
    WriteFasta(folder + "/a.fa", p.first);
    WriteFasta(folder + "/b.fa", p.second);
    std::string out;
    // lalign36 cuts long matrix paths: it runs in the folder.
    ASSERT_EQ(RunCommand("cd " + folder + " && lalign36 -q -p -3 -K 6 -E 1000 -f -6 -g -4 -s matrix.txt a.fa b.fa", &out),
              0)
        << out;
    ASSERT_EQ(out.find("Warning"), std::string::npos) << out;
    std::vector<Reported> peer = ParseLalign(out), sim = RunSim(p.first, p.second, 60, 40);
    // Equal scores may be reported in either order or from either start: only
    // tie-free runs are compared alignment by alignment.
    // Once two alignments score the same, either may come first and what
    // follows may differ: alignments are compared up to the first tie
    // (lalign36 is asked for a sixth to see a tie with the fifth).
    ASSERT_EQ(sim.size(), size_t(kSimAlignments));
    for (size_t k = 0; k < sim.size() && k + 1 < peer.size() && peer[k].score != peer[k + 1].score; k++) {
      compared++;
      EXPECT_EQ(sim[k].score, peer[k].score) << "alignment " << k << " " << p.first << " " << p.second;
      EXPECT_EQ(sim[k].endA, peer[k].endA) << "alignment " << k;
      EXPECT_EQ(sim[k].endB, peer[k].endB) << "alignment " << k;
      // On equal scores SIM keeps the later start; lalign36 reports the
      // alignment with its leading pairs of total score 0.
      EXPECT_GE(sim[k].startA, peer[k].startA) << "alignment " << k;
      EXPECT_GE(sim[k].startB, peer[k].startB) << "alignment " << k;
    }
  }
  EXPECT_GE(compared, 100);
}

}  // namespace
