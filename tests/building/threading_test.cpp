// The threading energy on toy potential files (every value 1.0, or the value
// equal to the distance class) and residues placed by hand along one axis:
// the cone decides which neighbours count at their distance, the others add
// the first class; bad potential files are refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "building/threading.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/placedresidues.h"
#include "windows/messages.h"

namespace {

const char kOneLetterCodes[] = "ACDEFGHIKLMNPQRSTVWY";

struct Head {
  const char *from, *to, *interval, *below, *above;
};

// A potential file: the head, then per pair the value of each class given
// by value(class); badPair names a block header written wrong.
std::string PotentialText(const Head &h, int classes, double (*value)(int), const char *badPair = "") {
  std::string t = "toy potential\n";
  for (const char *v : {h.from, h.to, h.interval, h.below, h.above}) t += std::string(v) + "\n";
  for (const char *a = kOneLetterCodes; *a; a++)
    for (const char *b = kOneLetterCodes; *b; b++) {
      std::string pair = {*a, *b};
      t += (pair == badPair ? std::string("XX") : pair) + " pair\n";
      for (int c = 0; c < classes; c++) t += std::to_string(value(c)) + "\n";
    }
  return t;
}

double One(int) { return 1.0; }
double Two(int) { return 2.0; }
double ClassIndex(int c) { return c; }

using Residue = PlacedResidue;

short LoadThreadedResidues(const std::vector<Residue> &residues, const std::string &folder) {
  return LoadPlacedResidues(residues, folder);
}

// 0 looks up +z; 1 sits in its cone (CB 6.5 A from 0's CA) and looks up;
// 2 is a glycine 9 A above 0 (4 A above 1), in both cones, looking up.
const std::vector<Residue> kColumnResidues = {
    {"ALA", {0, 0, 0}, {0, 0, 1.5}},
    {"ALA", {0, 0, 5}, {0, 0, 6.5}},
    {"GLY", {0, 0, 9}, {0, 0, 0}},
};

class Threading : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("threading");
    source = baseFolder;
    snprintf(baseFolder, sizeof baseFolder, "%s", folder.c_str());
    mkdir((folder + "/_stuff_").c_str(), 0755);
    FreeMeanForceTables();
    neighbourConeAngle = 200;
    energySmoothing = 2;
    shownMessages.clear();
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeMeanForceTables();
    snprintf(baseFolder, sizeof baseFolder, "%s", source.c_str());
  }
  void WritePotential(const std::string &name, const std::string &text) {
    WriteWholeFile(folder + "/_stuff_/" + name, text);
  }
  std::vector<float> Energies(short layer) {
    std::vector<float> e;
    const Layer &L = layerTable[layer];
    if (!L.energy || !L.energy->residueEnergies[kEnergyThreading]) return e;
    for (int i = 0; i < L.groupCount; i++) e.push_back(L.energy->residueEnergies[kEnergyThreading][i].energy);
    return e;
  }
  std::string folder, source;
};

const Head kFine = {"0", "49", "1.0", "0.0", "50.0"};  // 50 classes of 1 A

TEST_F(Threading, EveryNeighbourAddsItsClassValueAndOutOfConeOnesTheFirstClass) {
  short l = LoadThreadedResidues(kColumnResidues, folder);
  struct Case {
    double (*value)(int);
    std::vector<float> energies;
  } cases[] = {
      // All 1.0: each residue takes 1 from each other residue, in its cone or not.
      {One, {2, 2, 2}},
      // Class index: 0 sees 1 at 6.5 A (class 6) and the glycine's CA at 9 A
      // (class 9); 1 sees only the glycine, 4 A away; the glycine's cone is empty.
      {ClassIndex, {15, 4, 0}},
  };
  for (const Case &c : cases) {
    FreeMeanForceTables();
    WritePotential("default.PP", PotentialText(kFine, 50, c.value));
    ASSERT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 0);
    EXPECT_EQ(Energies(l), c.energies);
    float total = 0;
    for (float e : c.energies) total += e;
    EXPECT_FLOAT_EQ(layerTable[l].energy->energyTotals[kEnergyThreading], total);
    EXPECT_STREQ(meanForceTables[0]->name, "default.PP");
  }
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(Threading, TheSelectionSurvivesAndSmoothingFollowsTheSetting) {
  std::vector<Residue> five = kColumnResidues;
  five.push_back({"ALA", {0, 0, 20}, {0, 0, 21.5}});
  five.push_back({"ALA", {0, 0, 30}, {0, 0, 31.5}});
  short l = LoadThreadedResidues(five, folder);
  layerTable[l].groups[1]->flags |= kGroupSelected;
  layerTable[l].groups[3]->flags |= kGroupSavedFlag;  // a stale copy must not come back as selection
  WritePotential("default.PP", PotentialText(kFine, 50, ClassIndex));
  struct Case {
    uint16_t half;
    bool middleAveraged;
  } cases[] = {{2, true}, {3, false}};
  for (const Case &c : cases) {
    energySmoothing = c.half;
    ASSERT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 0);
    for (int i = 0; i < 5; i++) EXPECT_EQ((layerTable[l].groups[i]->flags & kGroupSelected) != 0, i == 1) << i;
    const ResidueEnergy *e = layerTable[l].energy->residueEnergies[kEnergyThreading];
    float mean = (e[0].energy + e[1].energy + e[2].energy + e[3].energy + e[4].energy) / 5;
    EXPECT_FLOAT_EQ(e[2].smoothed, c.middleAveraged ? mean : e[2].energy) << c.half;
    EXPECT_EQ(e[0].smoothed, e[0].energy);
    float largest = 0;
    for (int i = 0; i < 5; i++) largest = std::fmax(largest, std::fabs(e[i].smoothed));
    EXPECT_FLOAT_EQ(layerTable[l].energy->colourScales[kEnergyThreading], 140 / (2 * largest));
  }
}

TEST_F(Threading, DistanceClassesFollowThePoolsAndTheFiftyAngstromEdge) {
  WritePotential("coarse.PP", PotentialText({"0", "29", "2.0", "1.0", "60.0"}, 30, One));
  char name[32] = "coarse.PP";
  ASSERT_EQ(LoadMeanForceTable(name, 0), 0);
  EXPECT_EQ(potentialClassCount, 30);
  struct Case {
    double d;
    uint16_t cls;
  } cases[] = {{0, 0}, {0.95, 0}, {2.0, 1}, {3.9, 1}, {4.0, 2}, {50.0, 25}, {50.01, 29}};
  for (const Case &c : cases) EXPECT_EQ(PotentialDistanceClass(c.d), c.cls) << c.d;
}

TEST_F(Threading, BadPotentialFilesAreRefusedAndLeaveTheSlotEmpty) {
  struct Case {
    const char *what;
    std::string text;
    const char *message;
  } cases[] = {
      {"a block header with the wrong letters", PotentialText(kFine, 50, One, "CD"),
       "line 1129: the block of another pair stands here"},
      {"a class width of 0", PotentialText({"0", "9", "0.0", "0.0", "10.0"}, 10, One),
       "line 4: a potential needs a class width above 0 and at most 50 distance classes"},
      {"60 classes", PotentialText({"0", "59", "1.0", "0.0", "60.0"}, 60, One),
       "line 4: a potential needs a class width above 0 and at most 50 distance classes"},
      {"a short head", "title\n0\n11\n", "line 4: the class width must be a number from 0 to 1000"},
      {"a file that stops inside a block", PotentialText(kFine, 50, One).substr(0, 2000),
       "line 227: the file ends or a number is missing"},
      // A width whose tenths wrap 16 bits to 0, and numbers no int conversion may take.
      {"a class width of 6553.6", PotentialText({"0", "9", "6553.6", "0.0", "10.0"}, 10, One),
       "line 4: the class width must be a number from 0 to 1000"},
      {"a class width of nan", PotentialText({"0", "9", "nan", "0.0", "10.0"}, 10, One),
       "line 4: the class width must be a number from 0 to 1000"},
      {"a lower pool limit of nan", PotentialText({"0", "9", "1.0", "nan", "10.0"}, 10, One),
       "line 5: the lower pool limit must be a number from 0 to 1000"},
      {"an upper pool limit of inf", PotentialText({"0", "9", "1.0", "0.0", "inf"}, 10, One),
       "line 6: the upper pool limit must be a number from the lower one to 1000"},
      {"an upper pool limit below the lower one", PotentialText({"0", "9", "1.0", "8.0", "2.0"}, 10, One),
       "line 6: the upper pool limit must be a number from the lower one to 1000"},
      {"an energy of nan", PotentialText(kFine, 50, [](int c) { return c == 3 ? NAN : 1.0; }),
       "line 11: an energy is not a number"},
  };
  short l = LoadThreadedResidues(kColumnResidues, folder);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A good table in the slot first: the refused file must not leave it there.
    WritePotential("default.PP", PotentialText(kFine, 50, One));
    char good[32] = "";
    ASSERT_EQ(LoadMeanForceTable(good, 0), 0);
    shownMessages.clear();
    WritePotential("default.PP", c.text);
    char name[32] = "";
    EXPECT_EQ(LoadMeanForceTable(name, 0), 1);
    EXPECT_STREQ(name, "default.PP");
    EXPECT_EQ(meanForceTables[0], nullptr);
    // The message names the file and the line at fault.
    EXPECT_EQ(shownMessages,
              std::vector<std::string>{"Bad File Format: " + folder + "/_stuff_/default.PP, " + c.message});
    EXPECT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 1);
  }
  unlink((folder + "/_stuff_/default.PP").c_str());
  shownMessages.clear();
  EXPECT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't open file"});
}

// The table read is kept while its file stays the same version of the same
// file: each way a file can change under the same name is read anew.
TEST_F(Threading, AChangedPotentialFileIsReadAnewAndAnUnchangedOneGivesWhatItGaveBefore) {
  short l = LoadThreadedResidues(kColumnResidues, folder);
  const std::string path = folder + "/_stuff_/default.PP";
  // Every value 1.0 and every value 2.0 make files of the same size.
  const std::string ones = PotentialText(kFine, 50, One), twos = PotentialText(kFine, 50, Two);
  ASSERT_EQ(ones.size(), twos.size());
  auto modified = [&] {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mtim;
  };
  auto setModified = [&](timespec when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  struct Case {
    const char *what;
    std::string text;
    void (*change)(const std::string &path, const std::string &text, timespec before,
                   const std::function<void(timespec)> &setModified);
    std::vector<float> energies;
  } cases[] = {
      {"rewritten in place to the same size, a nanosecond later", twos,
       [](const std::string &p, const std::string &text, timespec before, const std::function<void(timespec)> &set) {
         WriteWholeFile(p, text);
         before.tv_nsec = before.tv_nsec == 999999999 ? 0 : before.tv_nsec + 1;
         set(before);
       },
       {4, 4, 4}},
      {"another file of the same size and time moved in its place", ones,
       [](const std::string &p, const std::string &text, timespec before, const std::function<void(timespec)> &set) {
         WriteWholeFile(p + ".new", text);
         const timespec times[2] = {before, before};
         ASSERT_EQ(utimensat(AT_FDCWD, (p + ".new").c_str(), times, 0), 0);
         ASSERT_EQ(rename((p + ".new").c_str(), p.c_str()), 0);
         (void)set;
       },
       {2, 2, 2}},
      {"rewritten in place to another size, its time put back", PotentialText(kFine, 50, ClassIndex),
       [](const std::string &p, const std::string &text, timespec before, const std::function<void(timespec)> &set) {
         WriteWholeFile(p, text);
         set(before);
       },
       {15, 4, 0}},
  };
  WritePotential("default.PP", ones);
  ASSERT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 0);
  ASSERT_EQ(Energies(l), (std::vector<float>{2, 2, 2}));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.change(path, c.text, modified(), setModified);
    // As after closing every layer: the slot is read again from the file.
    FreeMeanForceTables();
    ASSERT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 0);
    EXPECT_EQ(Energies(l), c.energies);
  }
  // A refused file between two reads of the same unchanged one leaves that
  // one's table and distance classes whole when it is read again.
  const uint16_t classes = potentialClassCount;
  WritePotential("broken.PP", "title\n0\n");
  char broken[32] = "broken.PP";
  EXPECT_EQ(LoadMeanForceTable(broken, 0), 1);
  EXPECT_EQ(potentialClassCount, 0);
  ASSERT_EQ(ComputeThreadingEnergy(l, l, 0, 1), 0);
  EXPECT_EQ(potentialClassCount, classes);
  EXPECT_EQ(Energies(l), (std::vector<float>{15, 4, 0}));
}

TEST_F(Threading, TheShippedPotentialGivesUbiquitinANegativeEnergy) {
  snprintf(baseFolder, sizeof baseFolder, "%s", source.c_str());
  ASSERT_EQ(LoadAllModels(FixtureWithoutHetatms("1ubq.pdb", folder).c_str()), 1);
  ASSERT_EQ(ComputeThreadingEnergy(0, 0, 0, 1), 0);
  EXPECT_LT(layerTable[0].energy->energyTotals[kEnergyThreading], -100);
  EXPECT_EQ(std::string(meanForceTables[0]->name), "default.PP");
}

}  // namespace
