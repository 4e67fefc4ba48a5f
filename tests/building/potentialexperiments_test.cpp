// The potential experiments: file names from the parameters, merging record
// files, the two generators, shuffling, and the search for low-energy
// variants with a toy potential on which every sequence scores the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "building/potentialexperiments.h"
#include "building/threading.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// Every test runs with a scratch folder as its working directory, since the merge calls take bare
// names such as a.PP and their output is read back from that same folder. Layers, potential tables
// and message lists are program-wide state, so they are reset around each test.
class PotentialExperiments : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before chdir below. The old working directory is saved first so that
    // TearDown can return to it.
    folder = ResetLayerState("potentialexperiments");
    FreeMeanForceTables();
    shownMessages.clear();
    getcwd(cwd, sizeof cwd);
    ASSERT_EQ(chdir(folder.c_str()), 0);
  }
  void TearDown() override {
    chdir(cwd);
    CloseLoadedLayers();
    FreeMeanForceTables();
    // The search test points baseFolder at its scratch folder, so it is set back to the source
    // tree for whatever runs next.
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  }
  std::string folder;
  char cwd[4096];
};

TEST_F(PotentialExperiments, TheFileNameSpellsTheParameters) {
  potentialClassFrom = 3;
  potentialClassTo = 12;
  potentialInterval = 0.5f;
  potentialPoolAbove = 12.7f;
  snprintf(pathBuffer, sizeof pathBuffer, "PP");
  char name[64];
  MakePotentialFileName(name, sizeof name);
  // Classes 3 and 12 are padded to three digits, 0.5 becomes 05, and 12.7 becomes 12: the fraction
  // is dropped, not rounded. The ending matches the text put in pathBuffer.
  EXPECT_STREQ(name, "003_012_05_12.PP");
}

TEST_F(PotentialExperiments, MergingSkipsTheHeadAndStopsAtTheZeroRecord) {
  // 7-byte records: head, two records, the zero end, one record past it.
  std::string in;
  in += std::string("HEADxxx");
  in += std::string("AAAAaaa") + std::string("BBBBbbb");
  in += std::string(4, '\0') + "zzz";
  in += "CCCCccc";
  WriteWholeFile(folder + "/a.PP", in);
  // Four zero bytes at the start of a record are enough to end the merge, whatever follows them
  // (zzz here), so CCCCccc is not copied. Each call appends two 7-byte records, giving 28 bytes
  // after the second.
  ASSERT_EQ(MergePotentialFile("a.PP"), 0);
  ASSERT_EQ(MergePotentialFile("a.PP"), 0);
  EXPECT_EQ(ReadWholeFile(folder + "/merge.PP"), "AAAAaaaBBBBbbbAAAAaaaBBBBbbb");
  EXPECT_EQ(MergePotentialFile("merge.PP"), 0) << "the merge file is not merged into itself";
  EXPECT_EQ(ReadWholeFile(folder + "/merge.PP").size(), 28u);
  // 3-byte records end at a record of zeros.
  WriteWholeFile(folder + "/c.PP", std::string("HHH") + "abc" + std::string(3, '\0') + "def");
  ASSERT_EQ(MergeConePotentialFile("c.PP"), 0);
  EXPECT_EQ(ReadWholeFile(folder + "/mergeCone.PP"), "abc");
  EXPECT_EQ(MergePotentialFile("missing.PP"), 1);
  // Comparing the whole list also shows that none of the earlier merges, the one of merge.PP
  // included, raised a message.
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't open input file"});
}

TEST_F(PotentialExperiments, TheGeneratorsStayInRangeAndRepeatFromTheirSeeds) {
  SeedLaggedGenerator(7);
  std::vector<uint16_t> first;
  for (int i = 0; i < 200; i++) {
    first.push_back(NextLaggedRandom(64));
    EXPECT_LT(first.back(), 64);
  }
  // Seeding again with the same number must restart the sequence exactly, so all 200 draws are
  // compared one by one.
  SeedLaggedGenerator(7);
  for (int i = 0; i < 200; i++) EXPECT_EQ(NextLaggedRandom(64), first[i]);
  // Both seeds are fixed, which makes the mean below repeatable. For 10000 uniform draws its
  // standard error is about 0.003, well inside the 0.02 allowed.
  combinedSeed1 = 12415;
  combinedSeed2 = 22217;
  double sum = 0;
  for (int i = 0; i < 10000; i++) {
    const double r = NextCombinedRandom();
    ASSERT_GT(r, 0);
    ASSERT_LT(r, 1);
    sum += r;
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST_F(PotentialExperiments, ShufflingKeepsTheLettersAndTheGlycines) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  const Layer &L = layerTable[0];
  // A multiset ignores order but keeps repeats, so it shows that no letter is gained or lost.
  // Glycines are recorded by index, so one that changed place would alter the string.
  std::multiset<char> before;
  std::string glycines;
  for (int i = 0; i < L.groupCount; i++) {
    before.insert(char(L.groups[i]->code));
    if (L.groups[i]->code == 'G') glycines += std::to_string(i) + " ";
  }
  ShuffleSequence(0);
  std::multiset<char> after;
  std::string glycinesAfter;
  int moved = 0;
  for (int i = 0; i < L.groupCount; i++) {
    after.insert(char(L.groups[i]->code));
    if (L.groups[i]->code == 'G') glycinesAfter += std::to_string(i) + " ";
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(glycines, glycinesAfter);
  for (int i = 0; i < L.groupCount; i++) moved += L.groups[i]->name[0] != 0 && L.groups[i]->code != 'G';
  EXPECT_GT(moved, 0);
}

TEST_F(PotentialExperiments, TheSearchWritesTheVariantsAtOrBelowTheThreshold) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  // A toy potential: every pair 1.0 whatever the letters, so every variant
  // scores as the start and is kept.
  mkdir((folder + "/_stuff_").c_str(), 0755);
  std::string t = "toy\n0\n0\n1.0\n0.0\n1.0\n";
  // Both orders of each pair are written, 20 x 20 = 400 entries, so a lookup does not depend on
  // which residue comes first.
  const char letters[] = "ACDEFGHIKLMNPQRSTVWY";
  for (const char *a = letters; *a; a++)
    for (const char *b = letters; *b; b++) t += std::string{*a, *b} + "\n1.0\n";
  WriteWholeFile(folder + "/_stuff_/default.PP", t);
  snprintf(baseFolder, sizeof baseFolder, "%s", folder.c_str());
  // The sequence holds amino acid letters only, to match the written text; codes holds every
  // group's letter, to check the layer afterwards.
  std::string sequence, codes;
  for (int i = 0; i < layerTable[0].groupCount; i++) {
    codes += char(layerTable[0].groups[i]->code);
    if (IsAminoAcidResidue(layerTable[0].groups[i])) sequence += char(layerTable[0].groups[i]->code);
  }
  // The search takes its output path from pathBuffer, so this must be set before the call.
  snprintf(pathBuffer, sizeof pathBuffer, "%s/variants.txt", folder.c_str());
  EXPECT_EQ(SearchLowEnergySequences(0, 3, 0.0, 50), 3);
  const std::string text = ReadWholeFile(folder + "/variants.txt");
  // 76 residues, each with 75 neighbours at 1.0.
  EXPECT_EQ(text.find(">1ubq +5700.0 (+5700.0)\n" + sequence + "\n"), 0u) << text;
  size_t headers = 0;
  // Stepping one character past each match keeps find from returning the same header forever. The
  // four headers are the starting sequence and the three variants found.
  for (size_t at = 0; (at = text.find(">1ubq +5700.0", at)) != std::string::npos; at++) headers++;
  EXPECT_EQ(headers, 4u);
  EXPECT_NE(text.find("tested = 3.0000e+00 found = 3\n"), std::string::npos) << text;
  std::string after;
  for (int i = 0; i < layerTable[0].groupCount; i++) after += char(layerTable[0].groups[i]->code);
  EXPECT_EQ(after, codes) << "the layer's letters are put back";
}

}  // namespace
