// The rotamer-library loader on small hand-made files and on the data
// folder's library, and the index checks of rotamer placement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "building/rotamers.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/textutil.h"
#include "support/fixtures.h"

namespace {

const char kReference[] = "  1.469670,  0.000000,  0.000000\n  0.000000,  0.000000,  0.000000\n -0.514490,  0.000000, -1.440420\n";

class Library : public testing::Test {
 protected:
  void SetUp() override { dir = ScratchFolder("rotolib"); }
  void TearDown() override { FreeRotamerLibrary(); }
  short Load(const std::string &text) {
    std::string path = dir + "/Rotolib.aa";
    std::ofstream(path, std::ios::binary) << text;
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
    return LoadRotamerLibrary();
  }
  static std::string Header(int points, int version, int rotamers) {
    char h[80];
    snprintf(h, sizeof h, "%6d atoms. Rotolib qorta %3d %6d rotamers\n", points, version, rotamers);
    return h;
  }
  std::string dir;
};

TEST_F(Library, Version350ProbabilitiesAndBlocks) {
  std::string t = Header(8, 350, 3) + kReference + "AALAc  12.34\n -0.5,1.2,0.7\nAALAh   0.29\n -0.6,1.2,0.7\n" +
                  "SSERc 100.00\n -0.5,1.2,0.7\n  0.1,2.2,0.3\n END\n";
  ASSERT_EQ(0, Load(t));
  EXPECT_EQ(3, rotamerProbabilityCount);
  EXPECT_EQ(1234, rotamerProbabilities[0].probability);
  EXPECT_EQ('c', rotamerProbabilities[0].classLetter);
  EXPECT_EQ(28, rotamerProbabilities[1].probability);  // read as a float, then scaled
  const RotamerIndexEntry &a = rotamerIndex['A' - 'A'], &s = rotamerIndex['S' - 'A'];
  EXPECT_EQ(3, a.firstPoint);
  EXPECT_EQ(2, a.count);
  EXPECT_EQ(0, a.firstProbability);
  EXPECT_EQ(5, s.firstPoint);
  EXPECT_EQ(1, s.count);
  EXPECT_EQ(2, s.firstProbability);
  EXPECT_FLOAT_EQ(0.1f, (float)rotamerPoints[6].x);
  EXPECT_DOUBLE_EQ(rotamerPoints[6].z, rotamerPoints[7].z);  // " END" repeats the last point
}

// Point lines are read as the C library's sscanf("%f,%f,%f") reads them,
// whatever their form: the usual one and every one near it (long digit runs,
// exponents, hexadecimal, blanks, a number cut short, a missing value).
TEST_F(Library, PointsReadAsTheCLibraryReadsThem) {
  const char *lines[] = {
      "-0.514490,  0.000000, -1.440420", "1.2,3.4,5.6",          "  +7.25,\t-0.000,  .5",
      "1.,-.25,0",                       "12345678,1,2",         "1.2345678,0.1,0.2",
      "0.00000001,1,1",                  "9999999,-9999999,1",   "1e1,2,3",
      "1,2,3e-1",                        "1e,2,3",               "0x1p1,2,3",
      "1,2,0x10",                        "inf,nan,1",            "1.5.5,2,3",
      "1,2,3.",                          "1,2,3x",               "1 ,2,3",
      "1,2",                             "-,1,2",                ".,1,2",
      "1,2,16777217",                    "0.1,0.2,0.3",          "3.4028235e38,1,1",
      ".12345678,1,1",                   "1,2,.16777219",
  };
  std::string t = Header(3 + int(std::size(lines)), 260, 1) + kReference + "AALAc 100.00\n";
  for (const char *l : lines) t += std::string(" ") + l + "\n";
  ASSERT_EQ(0, Load(t));
  Point3D previous = rotamerPoints[2];
  for (size_t i = 0; i < std::size(lines); i++) {
    float x, y, z;
    // A line the C library cannot read repeats the point before it.
    Point3D want = previous;
    if (sscanf(lines[i], "%f,%f,%f", &x, &y, &z) == 3) want = Point3D{x, y, z};
    const Point3D &got = rotamerPoints[3 + i];
    EXPECT_EQ(0, memcmp(&want, &got, sizeof want)) << lines[i] << ": " << got.x << "," << got.y << "," << got.z;
    previous = got;
  }
}

// A probability is a percentage: damaged values are held at 0 or 100 %, never
// wrapped around 16 bits or converted from a number no integer can hold.
TEST_F(Library, ProbabilitiesOutsideZeroToHundredAreHeldAtTheEnds) {
  const struct {
    const char *text;
    uint16_t stored;
  } cases[] = {{"700.00", 10000}, {"-5.00", 0}, {"1e30", 10000}, {"-1e30", 0}, {"nan", 0}, {"inf", 10000},
               {"50.00", 5000}};
  std::string t = Header(4 + int(std::size(cases)), 350, int(std::size(cases))) + kReference;
  for (const auto &c : cases) t += std::string("AALAc ") + c.text + "\n -0.5,1.2,0.7\n";
  ASSERT_EQ(0, Load(t + " END\n"));
  for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(cases[i].stored, rotamerProbabilities[i].probability) << cases[i].text;
}

TEST_F(Library, ResultCodes) {
  std::string body = std::string(kReference) + "AALAc 100.00\n -0.5,1.2,0.7\n END\n";
  struct {
    std::string text;
    short result;
  } cases[] = {
      {Header(5, 260, 0) + body, 0},
      {Header(4, 260, 0) + body, 4},  // one coordinate line more than announced
      {Header(5, 261, 0) + body, 3},
      {"garbage\n", 3},
      {Header(5, 350, 0) + body, 4},  // more headers than announced
  };
  for (auto &c : cases) {
    EXPECT_EQ(c.result, Load(c.text)) << c.text.substr(0, 50);
    FreeRotamerLibrary();
  }
  snprintf(pathBuffer, sizeof pathBuffer, "%s/none/Rotolib.aa", dir.c_str());
  EXPECT_EQ(2, LoadRotamerLibrary());
  EXPECT_EQ(2, CanOpenFile(FixturePath("1ubq.pdb").c_str()));
  EXPECT_EQ(1, CanOpenFile(pathBuffer));
  // A FIFO without a writer is answered at once; the load then refuses it.
  std::string pipe = dir + "/pipe.pdb";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  EXPECT_EQ(2, CanOpenFile(pipe.c_str()));
}

TEST_F(Library, Version260HasNoProbabilities) {
  ASSERT_EQ(0, Load(Header(5, 260, 7) + kReference + "AALAc 100.00\n -0.5,1.2,0.7\n END\n"));
  EXPECT_EQ(nullptr, rotamerProbabilities);
  EXPECT_EQ(0, rotamerIndex[0].firstProbability);
}

TEST_F(Library, ALetterThatReappearsKeepsOnlyItsLastBlock) {
  std::string t = Header(8, 260, 0) + kReference + "AALAc 100.00\n -0.5,1.2,0.7\nCCYSc 100.00\n 1,1,1\n 2,2,2\n" +
                  "AALAh 100.00\n -0.7,1.2,0.7\n END\n";
  ASSERT_EQ(0, Load(t));
  EXPECT_EQ(1, rotamerIndex[0].count);
  EXPECT_EQ(6, rotamerIndex[0].firstPoint);
}

TEST_F(Library, ABlockShortOfPointsIsDropped) {
  // Two SER rotamers announced by headers, the points end after one of the second.
  std::string t = Header(6, 260, 0) + kReference + "SSERc 100.00\n 1,1,1\n 2,2,2\nSSERh 100.00\n 3,3,3\n";
  ASSERT_EQ(0, Load(t));
  EXPECT_EQ(0, rotamerIndex['S' - 'A'].count);
}

// Copies of the shipped library cut short, or with lines lost, are refused
// with the head line's counts and those read: side chains rebuilt from them
// would lack atoms without a word.
TEST_F(Library, ACopyCutShortIsRefusedWithTheCounts) {
  std::ifstream in(std::string(CELVANE_SOURCE_DIR) + "/_stuff_/Rotolib.aa", std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(0, Load(shipped));
  EXPECT_STREQ(rotamerLibraryProblem, "");
  const long points = rotamerPointCount, rotamers = rotamerProbabilityCount;
  FreeRotamerLibrary();
  auto cutAfterLine = [&](int lines) {
    size_t at = 0;
    for (int i = 0; i < lines; i++) at = shipped.find('\n', at) + 1;
    return shipped.substr(0, at);
  };
  auto withoutLine = [&](char first, int nth) {
    size_t at = 0;
    for (int seen = 0;; at = shipped.find('\n', at) + 1)
      if (shipped[at] == first && seen++ == nth) break;
    std::string t = shipped;
    return t.erase(at, shipped.find('\n', at) + 1 - at);
  };
  const struct {
    const char *what;
    std::string text;
  } cases[] = {
      {"cut after the head line", cutAfterLine(1)},
      {"cut after a quarter", cutAfterLine(560)},
      {"cut in the middle of a line", shipped.substr(0, shipped.size() / 2)},
      {"the last line lost", cutAfterLine(int(std::count(shipped.begin(), shipped.end(), '\n')) - 1)},
      {"one point lost", withoutLine(' ', 900)},
      {"one rotamer lost", withoutLine('K', 3)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(4, Load(c.text));
    EXPECT_EQ(nullptr, rotamerPoints);
    const std::string problem = rotamerLibraryProblem;
    const std::string promise = "Rotolib.aa is damaged: its head line promises " + std::to_string(points) +
                                " atoms and " + std::to_string(rotamers) + " rotamers, the file holds ";
    EXPECT_EQ(problem.substr(0, promise.size()), promise) << problem;
    FreeRotamerLibrary();
  }
}

TEST_F(Library, PlacementChecksItsIndices) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", CELVANE_SOURCE_DIR);
  ASSERT_EQ(0, LoadRotamerLibrary());
  Group *g;
  AtomRecord *r;
  ASSERT_EQ(0, NewGroup(6, &g, &r));
  g->atomCount = 6;  // a serine
  Point3D *p = GroupAtoms(g);
  p[0] = rotamerPoints[0];
  p[1] = rotamerPoints[1];
  p[2] = rotamerPoints[2];
  int count = rotamerIndex['S' - 'A'].count;
  ASSERT_GT(count, 0);
  EXPECT_EQ(1, PlaceRotamer(g, 'S', count));  // one past the last
  EXPECT_EQ(1, PlaceRotamer(g, 'S', -1));
  EXPECT_EQ(1, PlaceRotamer(g, 'K', 0));  // the group does not fit a lysine
  EXPECT_EQ(1, PlaceRotamer(g, 'G', 0));
  EXPECT_EQ(1, PlaceRotamer(g, '@', 0));
  ASSERT_EQ(0, PlaceRotamer(g, 'S', count - 1));
  // On the library frame itself the points come back as stored.
  const Point3D &cb = rotamerPoints[rotamerIndex['S' - 'A'].firstPoint + (count - 1) * 2];
  EXPECT_NEAR(cb.x, p[4].x, 1e-9);
  EXPECT_NEAR(cb.y, p[4].y, 1e-9);
  EXPECT_NEAR(cb.z, p[4].z, 1e-9);
  free(g);
  free(r);
}

}  // namespace
