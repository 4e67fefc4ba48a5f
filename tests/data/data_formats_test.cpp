// The committed data files in the forms the program's readers take: the
// rotamer library, the substitution matrices and the symmetry tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <set>

#include "data/data_reading.h"

// Side-chain heavy atoms per one-letter code (glycine has no block).
static const std::map<char, int> kSideChainAtoms = {
    {'A', 1}, {'R', 7}, {'N', 4}, {'D', 4}, {'C', 2}, {'Q', 5}, {'E', 5}, {'H', 6}, {'I', 4}, {'L', 4},
    {'K', 5}, {'M', 4}, {'F', 7}, {'P', 3}, {'S', 2}, {'T', 3}, {'W', 10}, {'Y', 8}, {'V', 3}};

// Walks the library once, recounting points and rotamer headers to compare them with the totals
// announced at fixed columns of the first line.
TEST(RotamerLibraryFile, HeaderCountsBlocksAndLimitsHold) {
  std::vector<std::string> lines = ReadDataLines("_stuff_/Rotolib.aa");
  ASSERT_GT(lines.size(), 10u);
  const std::string &head = lines[0];
  ASSERT_GE(head.size(), 38u);
  int points = std::atoi(head.substr(0, 6).c_str());
  EXPECT_EQ(350, std::atoi(head.c_str() + 28));
  int announced = std::atoi(head.c_str() + 32);
  EXPECT_EQ("  1.469670,  0.000000,  0.000000", lines[1]);
  EXPECT_EQ("  0.000000,  0.000000,  0.000000", lines[2]);
  EXPECT_EQ(" -0.514490,  0.000000, -1.440420", lines[3]);
  EXPECT_EQ(" END", lines.back());
  // The point count must fit an unsigned 16-bit number.
  EXPECT_LT(points, 65536);

  // Starts at 3 for the fixed points checked above, which belong to no rotamer.
  int coordLines = 3, headers = 0, pointsOfCurrent = 0;
  char current = 0;
  std::map<char, int> perLetter;
  std::set<char> closed;
  std::string classes;
  for (size_t i = 4; i < lines.size(); ++i) {
    const std::string &l = lines[i];
    ASSERT_FALSE(l.empty()) << "line " << i + 1;
    EXPECT_LE(l.size(), 78u) << "line " << i + 1;
    // A leading blank marks a coordinate line or END. END counts towards the announced points but
    // not towards the atoms of the rotamer before it.
    if (l[0] == ' ') {
      ++coordLines;
      if (l != " END") {
        double x, y, z;
        EXPECT_EQ(3, std::sscanf(l.c_str() + 1, "%lf,%lf,%lf", &x, &y, &z)) << l;
        ++pointsOfCurrent;
      }
      continue;
    }
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(l[0]))) << "line " << i + 1 << ": " << l;
    ASSERT_GE(l.size(), 12u) << l;
    // A rotamer's atoms can be counted only once the next header arrives, so the check looks back.
    // The last rotamer has no header after it and is checked after the loop.
    if (current) {
      EXPECT_EQ(kSideChainAtoms.at(current), pointsOfCurrent) << "rotamer before line " << i + 1;
    }
    // All rotamers of a letter must stand together: a letter that returns after another has begun
    // is already in closed and fails.
    if (l[0] != current) {
      EXPECT_EQ(0u, closed.count(l[0])) << "letter " << l[0] << " has two blocks";
      if (current) closed.insert(current);
      current = l[0];
    }
    EXPECT_TRUE(l[4] == 'c' || l[4] == 'h' || l[4] == 's') << l;
    EXPECT_EQ(' ', l[5]) << l;
    float percent = std::strtof(l.c_str() + 6, nullptr);
    EXPECT_GT(percent, 0.0f) << l;
    EXPECT_LE(percent, 100.0f) << l;
    pointsOfCurrent = 0;
    ++perLetter[l[0]];
    ++headers;
  }
  EXPECT_EQ(kSideChainAtoms.at(current), pointsOfCurrent);
  EXPECT_EQ(points, coordLines);
  EXPECT_EQ(announced, headers);
  EXPECT_EQ(19u, perLetter.size());
  for (const auto &kv : perLetter) EXPECT_LE(kv.second, 32) << kv.first;
  EXPECT_EQ(3, perLetter['A']);
}

// A folder that can't be opened gives an empty list, which the test's minimum count of names then
// reports. Names with a leading dot are left out, among them the folder's own entries.
static std::vector<std::string> MatrixFiles() {
  std::vector<std::string> names;
  DIR *d = opendir(DataFilePath("usrstuff/matrix").c_str());
  if (!d) return names;
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(d);
  return names;
}

TEST(SubstitutionMatrixFiles, EveryFileHasAnAcceptedHeaderAndTwentyRowsOfTwenty) {
  // The two accepted headers differ in column width, three or four characters per letter. Their
  // lengths are 4 + 19 * 3 = 61 and 5 + 19 * 4 = 81, the counts compared below, so text after the
  // last letter is allowed.
  const std::string h3 = "   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  Y  V";
  const std::string h4 = "    A   R   N   D   C   Q   E   G   H   I   L   K   M   F   P   S   T   W   Y   V";
  std::vector<std::string> names = MatrixFiles();
  EXPECT_GE(names.size(), 9u);
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "default.txt"));
  for (const std::string &name : names) {
    std::string header;
    MatrixScores scores;
    bool extra = false;
    ASSERT_TRUE(ReadMatrixFile("usrstuff/matrix/" + name, header, scores, &extra)) << name;
    EXPECT_FALSE(extra) << name;
    EXPECT_TRUE(header.compare(0, 61, h3) == 0 || header.compare(0, 81, h4) == 0) << name;
    // Scores must be symmetric, so that a pair scores the same whichever residue comes first.
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 20; ++c) EXPECT_EQ(scores[r][c], scores[c][r]) << name << " " << r << "," << c;
    // Indices follow the letter order of the header: A is 0, C 4, F 13, W 17 and Y 18.
    if (name == "default.txt") {
      // spot values of the built-in matrix: A/A, W/W, C/C, W/C, Y/F
      EXPECT_EQ(2, scores[0][0]);
      EXPECT_EQ(12, scores[17][17]);
      EXPECT_EQ(8, scores[4][4]);
      EXPECT_EQ(-6, scores[17][4]);
      EXPECT_EQ(5, scores[18][13]);
    }
  }
}

TEST(SymmetryTables, OperatorLinesParseIntoAtMostFourTermsOfFifteenCharacters) {
  std::vector<std::string> lines = ReadDataLines("_stuff_/crystsym.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(0u, lines[0].rfind("#SYMOP", 0));
  int groups = 0, operators = 0;
  bool skipNext = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string &l = lines[i];
    if (!l.empty() && l[0] == '/') {
      ++groups;
      // Headers must number the groups from 1 upwards without a gap or repeat, since each is
      // compared with the running count.
      EXPECT_EQ(groups, std::atoi(l.c_str() + 1)) << l;
      skipNext = true;
      continue;
    }
    if (skipNext) {
      skipNext = false;
      continue;
    }
    std::array<std::array<double, 4>, 3> rows;
    std::array<std::vector<SymTerm>, 3> terms;
    // Lines that don't parse are passed over without failing, so the minimum operator count at the
    // end is what notices a parser that rejects too much.
    if (!ParseSymOperator(l, rows, &terms)) continue;
    ++operators;
    // The commas split the line into three expressions. For "-x,y+1/2,-z" they stand at 2 and 8 in
    // a line of 11 characters, giving lengths 2, 5 and 2.
    size_t c1 = l.find(','), c2 = l.find(',', c1 + 1);
    EXPECT_LE(c1, 15u) << l;
    EXPECT_LE(c2 - c1 - 1, 15u) << l;
    EXPECT_LE(l.size() - c2 - 1, 15u) << l;
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(terms[k].size(), 4u) << l;
      // A term with a blank axis doesn't count here; an expression made only of such terms would
      // give the same coordinate for every point.
      bool hasAxis = false;
      for (const SymTerm &t : terms[k]) hasAxis |= t.axis != ' ';
      EXPECT_TRUE(hasAxis) << l;
    }
  }
  EXPECT_EQ(230, groups);
  EXPECT_GT(operators, 4000);
}

// Each move is three characters out of +, - and 0, which allows 27 strings. With 26 distinct ones
// found and "000" absent, every neighbouring cell is present exactly once. Lines that don't begin
// with three such characters are ignored.
TEST(SymmetryTables, CellMovesAreTheTwentySixNeighbours) {
  std::set<std::string> moves;
  for (const std::string &l : ReadDataLines("_stuff_/crystmov.txt"))
    if (l.size() >= 3 && l.find_first_not_of("+-0") >= 3) {
      EXPECT_TRUE(moves.insert(l.substr(0, 3)).second) << l;
    }
  EXPECT_EQ(26u, moves.size());
  EXPECT_EQ(0u, moves.count("000"));
}
