// The Cordal alignment file: the golden layout, the round trip through a save
// and a load (with chain-end pseudo-groups and a hetero group in the template),
// the checks that refuse a file of other layers, and the '*' lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/aligncolumns.h"
#include "building/cordal.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

std::string ReadAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

struct CordalResidue {
  const char *name;
  char code;
  uint32_t flags;
  int16_t column;
};

void AddResidues(short layer, const std::vector<CordalResidue> &residues) {
  int16_t last = -1;
  for (const CordalResidue &r : residues) {
    int g = AddTestGroup(layer, r.name, r.code, 1, r.flags);
    layerTable[layer].groups[g]->alignColumn = r.column;
    if (r.column > last) last = r.column;
  }
  layerTable[layer].alignLength = uint16_t(last + 1);
}

class Cordal : public testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("cordal");
    ResetForLoading();
    model = NewTestLayer();
    snprintf(layerTable[model].name, 32, "target");
    layerTable[model].flags |= kLayerRawSequence;
    AddResidues(model, {{"ALA", 'A', 0, 1}, {"CYS", 'C', 0, 2}, {"GLU", 'E', 0, 4}, {"LYS", 'K', 0, 5},
                        {"TRP", 'W', 0, 7}});
    templ = NewTestLayer();
    snprintf(layerTable[templ].name, 32, "1abc");
    AddResidues(templ, {{"HHT", 'X', kGroupNTermPseudo, 0},
                        {"ALA", 'A', 0, 1},
                        {"CYS", 'C', 0, 2},
                        {"ASP", 'D', 0, 3},
                        {"HEM", char(kHeteroCode), 0, -1},
                        {"GLU", 'E', 0, 4},
                        {"LYS", 'K', 0, 5},
                        {"OXT", 'X', kGroupCTermPseudo, 6}});
    referenceLayer = templ;
    modelServiceSettings->updateThreading = 0;
    ResetHeadlessDialogs();
  }
  int16_t Column(short layer, int g) { return layerTable[layer].groups[g]->alignColumn; }
  std::string folder;
  short model = 0, templ = 1;
};

const char kGolden[] =
    "#QORTA cordal-like alignment (sequence to model/Template)\n"
    ">target\n"
    ">1abc\n"
    "*\n"
    " AA \n"
    " CC \n"
    "  D \n"
    " EE \n"
    " KK \n"
    " W  \n"
    "*\n";

TEST_F(Cordal, TheFileHoldsOneColumnLinePerResidueColumn) {
  const std::string path = folder + "/a.cordal";
  WriteAll(path, "an older file\n");
  // Whatever the Align window shows, the file has the codes (and tidying the
  // gaps keeps every residue's column).
  alignSecondaryMode = 1;
  ASSERT_EQ(SaveCordalAlignment(path.c_str()), 0);
  alignSecondaryMode = 0;
  EXPECT_EQ(ReadAll(path), kGolden) << "the file is replaced, not appended to";
}

TEST_F(Cordal, ALoadGivesTheModelItsPartnersColumnsBack) {
  const std::string path = folder + "/b.cordal";
  ASSERT_EQ(SaveCordalAlignment(path.c_str()), 0);
  for (int g = 0; g < 5; g++) layerTable[model].groups[g]->alignColumn = int16_t(g);
  HeadlessAnswerFile(path.c_str());
  ASSERT_EQ(LoadCordalAlignment(), 0);
  EXPECT_TRUE(shownMessages.empty());
  // A C E K with their template partners (groups 1, 2, 5, 6), W after K.
  EXPECT_EQ(Column(model, 0), Column(templ, 1));
  EXPECT_EQ(Column(model, 1), Column(templ, 2));
  EXPECT_EQ(Column(model, 2), Column(templ, 5));
  EXPECT_EQ(Column(model, 3), Column(templ, 6));
  EXPECT_GT(Column(model, 4), Column(model, 3));
  // With the threading display updated automatically the load threads the
  // model: W, without a template partner, ends hidden.
  modelServiceSettings->updateThreading = 1;
  layerTable[model].groups[4]->flags |= kGroupShown;
  HeadlessAnswerFile(path.c_str());
  ASSERT_EQ(LoadCordalAlignment(), 0);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_FALSE(layerTable[model].groups[4]->flags & kGroupShown);
  EXPECT_EQ(Column(model, 3), Column(templ, 6));
  // Saved again, the file is the same.
  const std::string again = folder + "/c.cordal";
  ASSERT_EQ(SaveCordalAlignment(again.c_str()), 0);
  EXPECT_EQ(ReadAll(again), ReadAll(path));
}

TEST_F(Cordal, AFileOfOtherLayersIsRefusedAndChangesNothing) {
  struct {
    const char *text, *message;
  } cases[] = {
      {"*\n AA \n CG \n*\n", "Cannot load alignement because your template looks different from the Cordal one"},
      {"*\n AA \n CC \n  D \n EE \n KK \n  L \n*\n",
       "Cannot load alignement because your template looks different from the Cordal one"},
      {"*\n AA \n GC \n*\n", "Cannot load alignement because your Sequence to model looks different from the Cordal one"},
      // No '*' line at all: nothing to pair, and the model keeps its columns.
      {"#QORTA cordal-like alignment (sequence to model/Template)\n>target\n>1abc\n",
       "Cannot load alignement because this file holds no Cordal alignment"},
      {"", "Cannot load alignement because this file holds no Cordal alignment"},
  };
  for (const auto &c : cases) {
    const std::string path = folder + "/bad.cordal";
    WriteAll(path, c.text);
    ResetHeadlessDialogs();
    HeadlessAnswerFile(path.c_str());
    EXPECT_EQ(LoadCordalAlignment(), 1) << c.text;
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message}) << c.text;
    const int16_t before[] = {1, 2, 4, 5, 7};
    for (int g = 0; g < 5; g++) EXPECT_EQ(Column(model, g), before[g]) << c.text << " unchanged";
  }
}

TEST_F(Cordal, FewerLettersHeaderlessFilesAndAMissingClosingStarLoad) {
  // No header, CR LF line ends, no closing '*': A and C pair, E is placed.
  const std::string path = folder + "/short.cordal";
  WriteAll(path, "*\r\n AA \r\n CC \r\n E  \r\n");
  for (int g = 0; g < 5; g++) layerTable[model].groups[g]->alignColumn = -1;
  HeadlessAnswerFile(path.c_str());
  ASSERT_EQ(LoadCordalAlignment(), 0);
  EXPECT_EQ(Column(model, 0), Column(templ, 1));
  EXPECT_EQ(Column(model, 1), Column(templ, 2));
  EXPECT_GT(Column(model, 2), Column(model, 1));
}

TEST_F(Cordal, SkipToStarLineStopsAfterTheStarOrAtTheEnd) {
  const std::string path = folder + "/star.txt";
  WriteAll(path, "one\n*two\nthree\n");
  FILE *f = fopen(path.c_str(), "rb");
  char line[kLineSize];
  EXPECT_EQ(SkipToStarLine(f, line), 0);
  EXPECT_STREQ(line, "*two");
  EXPECT_EQ(SkipToStarLine(f, line), 1);
  fclose(f);
}

TEST_F(Cordal, WithoutARawSequenceNothingIsLoaded) {
  layerTable[model].flags &= ~kLayerRawSequence;
  const std::string path = folder + "/d.cordal";
  WriteAll(path, kGolden);
  HeadlessAnswerFile(path.c_str());
  EXPECT_EQ(LoadCordalAlignment(), 1);
  EXPECT_EQ(Column(model, 2), 4);
}

TEST_F(Cordal, AModelOnlyLineBetweenPairsMovesOnInTheModelAlone) {
  // The model's C faces a gap, then the template's C and D face gaps: E and
  // K still pair with the template's E and K.
  const std::string path = folder + "/gap.cordal";
  WriteAll(path, "*\n AA \n C  \n  C \n  D \n EE \n KK \n W  \n*\n");
  HeadlessAnswerFile(path.c_str());
  ASSERT_EQ(LoadCordalAlignment(), 0);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(Column(model, 0), Column(templ, 1));
  EXPECT_EQ(Column(model, 2), Column(templ, 5)) << "E with E";
  EXPECT_EQ(Column(model, 3), Column(templ, 6)) << "K with K";
}

}  // namespace
