// Loop-result windows ("#LOOP" lists of the phi/psi loop builder): opening
// builds the first loop, a line click builds that line's loop, header clicks
// sort the list, and lists without loops stay harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/loopdatabase.h"
#include "building/loopsearch.h"
#include "building/sidechainfix.h"
#include "building/termini.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/session.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "shell/idle.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

enum { kAtomN = 0, kAtomCA = 1, kAtomC = 2 };

Point3D *Atoms(uint16_t g) { return GroupAtoms(layerTable[0].groups[g]); }

double AngleGap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

class LoopLists : public testing::Test {
 protected:
  std::string user;
  uint16_t first = 0;  // Leu 8: Thr 9, Gly 10, Lys 11 rebuilt, Thr 12 the anchor
  static constexpr uint16_t kSpan = 4;
  std::string path;

  void SetUp() override {
    UseProgramDialogs();
    user = ResetLayerState("looplists");
    ASSERT_GT(LoadForTest(FixturePath("1ubq.pdb")), 0);
    controlLayer = 0;
    AddCTerminalOxygens(0);
    AddNTerminalHydrogens(0);
    const Layer &L = layerTable[0];
    for (uint16_t g = 0; g < L.groupCount && !first; g++)
      if (L.groups[g]->code <= 'Y' && atoi(L.groups[g]->number) == 8) first = g;
    ASSERT_NE(first, 0);
  }
  void TearDown() override {
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
    textWindowCount = 0;
  }
  // The built-in table with each loop letter's native (phi, psi) first, as
  // the search's data folder: several families close.
  void UseNativeFirstTable() {
    DefaultLoopPhiPsiTable();
    double native[26][2];
    bool have[26] = {};
    for (uint16_t d = 0; d < kSpan; d++) {
      const uint16_t h = uint16_t(first + d);
      Point3D *p = Atoms(h);
      const int r = layerTable[0].groups[h]->code - 'A';
      native[r][0] = DihedralAngle(Atoms(h - 1)[kAtomC], p[kAtomN], p[kAtomCA], p[kAtomC]);
      native[r][1] = DihedralAngle(p[kAtomN], p[kAtomCA], p[kAtomC], Atoms(h + 1)[kAtomN]);
      have[r] = true;
    }
    std::string text = "#INIT_LOOP native first\n";
    for (int r = 0; r < 26; r++) {
      char buf[64];
      snprintf(buf, sizeof buf, "%c %4d ", 'A' + r, loopTableCounts[r] + (have[r] ? 1 : 0));
      text += buf;
      if (have[r]) snprintf(buf, sizeof buf, "%6.1f%6.1f", native[r][0], native[r][1]), text += buf;
      for (int e = 0; e < loopTableCounts[r]; e++)
        snprintf(buf, sizeof buf, "%6.1f%6.1f", loopPhiPsiTable[r][e][0], loopPhiPsiTable[r][e][1]), text += buf;
      text += "\n";
    }
    std::string base = ScratchFolder("looplists-data");
    const std::string stuff = base + "/_stuff_", source = std::string(CELVANE_SOURCE_DIR) + "/_stuff_";
    mkdir(stuff.c_str(), 0755);
    if (DIR *d = opendir(source.c_str())) {
      while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != "tinyloop.txt")
          symlink((source + "/" + name).c_str(), (stuff + "/" + name).c_str());
      }
      closedir(d);
    }
    WriteWholeFile(base + "/_stuff_/tinyloop.txt", text);
    snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
  }
  // A search on the fixture; the path of its "#LOOP" file.
  void Search() {
    UseNativeFirstTable();
    ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, kSpan));
    std::printf("loops found: %u\n", loopsFoundCount);
    ASSERT_GE(loopsFoundCount, 3u);
    path = pathBuffer;
  }
  // Opens file as the menus do; 0 opened, into slot.
  short Open(const std::string &file) {
    bool before[kTextWindowCount];
    slot = -1;
    for (short i = 0; i < kTextWindowCount; i++) before[i] = textWindows[i].window != nullptr;
    snprintf(pathBuffer, sizeof pathBuffer, "%s", file.c_str());
    textWindowCount++;
    short failed = OpenTextWindow(uint16_t(textWindowCount));
    if (failed) textWindowCount--;
    for (short i = 0; i < kTextWindowCount; i++)
      if (!before[i] && textWindows[i].window && slot < 0) slot = i;
    return failed;
  }
  short slot = -1;
  std::string Line(int32_t i) {
    char buf[kLineSize];
    EXPECT_EQ(0, ReadTextWindowLine(&textFiles[slot], i, buf));
    return buf;
  }
  // The loop groups' torsions are the table entries the line names (the
  // last group's psi closes on the fixed anchor instead), and the loop
  // closes onto the anchor: C-N within the search's window, the junction's
  // angles within 20 degrees of a peptide's.
  void ExpectLoopOfLine(const std::string &line) {
    const Point3D *last = Atoms(uint16_t(first + kSpan - 1)), *anchor = Atoms(uint16_t(first + kSpan));
    const Point3D c = last[kAtomC], n = anchor[kAtomN];
    const double cn = std::sqrt((c.x - n.x) * (c.x - n.x) + (c.y - n.y) * (c.y - n.y) + (c.z - n.z) * (c.z - n.z));
    EXPECT_GT(cn, 0.835) << line;
    EXPECT_LT(cn, 1.835) << line;
    EXPECT_NEAR(116.6, BondAngle(last[kAtomCA], c, n), 20.0) << line;
    EXPECT_NEAR(121.9, BondAngle(c, n, anchor[kAtomCA]), 20.0) << line;
    for (uint16_t d = 0; d < kSpan; d++) {
      const uint16_t h = uint16_t(first + d);
      ASSERT_GT(line.size(), size_t(61 + 3 * d)) << line;
      int e = atoi(line.c_str() + 61 + 3 * d);
      const double *want = loopPhiPsiTable[layerTable[0].groups[h]->code - 'A'][e];
      Point3D *p = Atoms(h);
      EXPECT_LT(AngleGap(want[0], DihedralAngle(Atoms(h - 1)[kAtomC], p[kAtomN], p[kAtomCA], p[kAtomC])), 0.5) << d << " " << line;
      if (d + 1 < kSpan)
        EXPECT_LT(AngleGap(want[1], DihedralAngle(p[kAtomN], p[kAtomCA], p[kAtomC], Atoms(h + 1)[kAtomN])), 0.5) << d << " " << line;
    }
  }
  std::vector<Point3D> LoopBackbone() {
    std::vector<Point3D> out;
    for (uint16_t g = first + 1; g < first + kSpan; g++)
      for (int a = kAtomN; a <= kAtomC; a++) out.push_back(Atoms(g)[a]);
    return out;
  }
};

bool Same(const std::vector<Point3D> &a, const std::vector<Point3D> &b) {
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
  return a.size() == b.size();
}

TEST_F(LoopLists, OpeningBuildsTheFirstLoopAndALineClickBuildsThatLine) {
  Search();
  ASSERT_EQ(0, Open(path));
  const TextFile &t = textFiles[slot];
  ASSERT_EQ(kTextPhiPsiLoops, t.kind);
  // Only the results are listed, one line per loop found.
  EXPECT_EQ(int32_t(loopsFoundCount), t.count);
  EXPECT_EQ(0, t.selected);
  EXPECT_EQ('!', Line(0)[resultLineWidth]);
  ExpectLoopOfLine(Line(0));
  // The first loop was rated in its line.
  std::string rated = Line(0).substr(resultLineWidth + 1);
  EXPECT_NE(0.0, atof(rated.c_str() + 5)) << rated;

  const int32_t k = 1;
  const std::vector<Point3D> before = LoopBackbone();
  redrawFlags = 0;
  TextWindowClick(slot, 20, short(kLoopHeaderHeight + kTextLineHeight * k + 5));
  EXPECT_EQ(k, t.selected);
  EXPECT_FALSE(Same(before, LoopBackbone()));
  ExpectLoopOfLine(Line(k));
  EXPECT_EQ(slot, textWindowToRedraw);
  EXPECT_EQ(0x11u, redrawFlags & 0x11u);
  // Back to the first line, rated before: the header shows its own clash
  // count from the line.
  sidechainClashScore = 99;
  TextWindowClick(slot, 20, short(kLoopHeaderHeight + 5));
  EXPECT_EQ(0, t.selected);
  char row[64];
  LoopHeaderRow(0, row, sizeof row);
  EXPECT_EQ("clash score: " + std::to_string(atoi(Line(0).c_str() + resultLineWidth + 1)), std::string(row));
  ExpectLoopOfLine(Line(0));
  // The arrow keys step through the lines, building each.
  MoveTextWindowSelection(slot, 2);
  EXPECT_EQ(2, t.selected);
  ExpectLoopOfLine(Line(2));
}

// The layer is marked edited by a loop that moves it, and a save clears the
// mark: the line already built, clicked again after the save, builds the
// same loop and leaves the layer unmarked, so Quit does not ask; another
// line marks it again, and so does Undo.
TEST_F(LoopLists, OnlyALoopThatMovesTheLayerMarksItAfterASave) {
  Search();
  ASSERT_EQ(0, Open(path));
  auto click = [&](int32_t line) { TextWindowClick(slot, 20, short(kLoopHeaderHeight + kTextLineHeight * line + 5)); };
  click(1);
  EXPECT_TRUE(layerTable[0].modified);
  ASSERT_EQ(0, SaveLayerToFile(0, (user + "/saved.pdb").c_str(), true));
  ASSERT_FALSE(layerTable[0].modified);
  const std::vector<Point3D> built = LoopBackbone();
  click(1);
  const std::vector<Point3D> again = LoopBackbone();
  ASSERT_EQ(built.size(), again.size());
  for (size_t i = 0; i < built.size(); i++)
    EXPECT_LT(std::fabs(built[i].x - again[i].x) + std::fabs(built[i].y - again[i].y) + std::fabs(built[i].z - again[i].z),
              1e-3);
  EXPECT_FALSE(layerTable[0].modified) << "the same loop again marks the saved layer";
  click(2);
  EXPECT_TRUE(layerTable[0].modified);
  ASSERT_EQ(0, SaveLayerToFile(0, (user + "/again.pdb").c_str(), true));
  ASSERT_EQ(0, ExchangeLoopUndo());
  EXPECT_TRUE(layerTable[0].modified) << "Undo moved the loop back";
}

TEST_F(LoopLists, EveryLineBuildsItsLoopClosedOnTheAnchorWhateverWasBuiltBefore) {
  Search();
  ASSERT_EQ(0, Open(path));
  const TextFile &t = textFiles[slot];
  ASSERT_GE(t.count, 3);
  // Down the list with the arrow key, then back up: each line builds its own
  // loop on top of the one before.
  for (int32_t i = 0; i < t.count; i++) {
    if (i > 0) MoveTextWindowSelection(slot, 1);
    ASSERT_EQ(i, t.selected);
    ExpectLoopOfLine(Line(i));
  }
  for (int32_t i = t.count - 2; i >= 0; i--) {
    MoveTextWindowSelection(slot, -1);
    ASSERT_EQ(i, t.selected);
    ExpectLoopOfLine(Line(i));
  }
}

TEST_F(LoopLists, SortingRatesEveryLineAndListsTheLowestScoreFirst) {
  Search();
  ASSERT_EQ(0, Open(path));
  const TextFile &t = textFiles[slot];
  auto Loops = [&]() {
    std::vector<std::string> loops;
    for (int32_t i = 0; i < t.count; i++) loops.push_back(Line(i).substr(0, 7) + Line(i).substr(52));
    return loops;
  };
  std::vector<std::string> unsorted = Loops();
  // The clash label, then the force-field one: each sort lists its score
  // ascending, rating the lines never rated before.
  struct Case {
    short y;
    uint16_t key;
    int field;  // 0 clash, 1 FF after the '!'
  } cases[] = {{5, 3, 0}, {22, 1, 1}};
  for (const Case &c : cases) {
    TextWindowClick(slot, 10, c.y);
    EXPECT_EQ(c.key, loopSortKey);
    EXPECT_EQ(0, t.selected);
    double previous = -1e30, lowestFF = 1e30;
    int32_t lowestAt = -1;
    for (int32_t i = 0; i < t.count; i++) {
      std::string line = Line(i);
      short clash = 0;
      float ff = 0, pp = 0;
      ASSERT_EQ(3, sscanf(line.c_str() + resultLineWidth + 1, "%hd%f%f", &clash, &ff, &pp)) << line;
      EXPECT_FALSE(ff == 0 && pp == 0) << "line " << i << " never rated: " << line;
      const double value = c.field == 0 ? clash : ff;
      EXPECT_GE(value, previous) << c.key << ": " << line;
      previous = value;
      if (ff < lowestFF) lowestFF = ff, lowestAt = i;
    }
    if (c.field == 1) EXPECT_EQ(0, lowestAt);
    // The same loops, reordered; the best one is built and its row marked.
    std::vector<std::string> sorted = Loops();
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected = unsorted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, sorted);
    ExpectLoopOfLine(Line(0));
    EXPECT_EQ(c.field == 0 ? 0 : 2, LoopHeaderRowOfKey(loopSortKey));
  }
  // On this fixture the best force-field loop is not the search's first.
  EXPECT_NE(unsorted, Loops());
}

// A force-field score that is no number (a damaged or hand-edited list)
// goes last; the other lines still come out in order around it, equal
// scores in the order the file has them.
TEST_F(LoopLists, AScoreThatIsNoNumberSortsLastAndTheOthersInOrder) {
  Search();
  ASSERT_EQ(0, Open(path));
  constexpr short kForceFieldLabel = 22;
  TextWindowClick(slot, 10, kForceFieldLabel);  // every line rated
  auto Scores = [&]() {
    std::vector<float> ff;
    for (int32_t i = 0; i < textFiles[slot].count; i++) {
      const std::string line = Line(i);
      const size_t mark = line.find('!');
      float value = 0;
      EXPECT_EQ(1, mark == std::string::npos ? 0 : sscanf(line.c_str() + mark + 6, "%f", &value)) << line;
      ff.push_back(value);
    }
    return ff;
  };
  auto Reopen = [&]() {
    CloseTextWindow(slot);
    textWindowCount = 0;
    ASSERT_EQ(0, Open(path));
  };
  Reopen();  // the lines in the file's order
  const std::vector<float> inFile = Scores();
  const int32_t n = int32_t(inFile.size());
  ASSERT_GE(n, 3);
  // A line with a larger score before it and a smaller one after it: a
  // comparison with its score must not be what keeps them apart.
  int32_t damaged = -1;
  for (int32_t p = 1; p + 1 < n && damaged < 0; p++) {
    const float before = *std::max_element(inFile.begin(), inFile.begin() + p);
    const float after = *std::min_element(inFile.begin() + p + 1, inFile.end());
    if (before > after) damaged = p;
  }
  ASSERT_GE(damaged, 0) << "the search listed its loops in force-field order";
  {
    const std::string line = Line(damaged);
    FILE *f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(0, fseek(f, textFiles[slot].offsets[damaged] + long(line.find('!')) + 6, SEEK_SET));
    fputs("          nan", f);  // the field's 13 columns
    fclose(f);
  }
  Reopen();
  TextWindowClick(slot, 10, kForceFieldLabel);
  const std::vector<float> sorted = Scores();
  ASSERT_EQ(int32_t(sorted.size()), n);
  EXPECT_TRUE(std::isnan(sorted.back()));
  std::vector<float> expected;
  for (int32_t i = 0; i < n; i++)
    if (i != damaged) expected.push_back(inFile[size_t(i)]);
  std::stable_sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, std::vector<float>(sorted.begin(), sorted.end() - 1));
}

TEST_F(LoopLists, AHeaderClickBesideTheLabelsDoesNothing) {
  Search();
  ASSERT_EQ(0, Open(path));
  TextFile &t = textFiles[slot];
  TextWindowClick(slot, 20, short(kLoopHeaderHeight + kTextLineHeight + 5));
  const std::vector<int32_t> offsets(t.offsets, t.offsets + t.count + 1);
  const std::vector<Point3D> before = LoopBackbone();
  TextWindowClick(slot, 120, 20);
  EXPECT_EQ(0, loopSortKey);
  EXPECT_EQ(1, t.selected);
  EXPECT_EQ(offsets, std::vector<int32_t>(t.offsets, t.offsets + t.count + 1));
  EXPECT_TRUE(Same(before, LoopBackbone()));
}

TEST(LoopListHeader, ClicksChooseTheSortKeyOnlyOnTheLabels) {
  struct Case {
    short kind, x, y;
    uint16_t key;
  } cases[] = {
      {kTextPhiPsiLoops, 10, 5, 3},   {kTextPhiPsiLoops, 64, 9, 3},   {kTextPhiPsiLoops, 10, 10, 2},
      {kTextPhiPsiLoops, 10, 18, 2},  {kTextPhiPsiLoops, 10, 19, 1},  {kTextPhiPsiLoops, 10, 27, 1},
      {kTextPhiPsiLoops, 10, 28, 4},  {kTextPhiPsiLoops, 10, 37, 4},  {kTextPhiPsiLoops, 65, 5, 0},
      {kTextDatabaseLoops, 89, 30, 1}, {kTextDatabaseLoops, 90, 30, 0}, {kTextDatabaseLoops, 220, 25, 2},
      {kTextDatabaseLoops, 250, 25, 0}, {kTextDatabaseLoops, 270, 10, 3}, {kTextDatabaseLoops, 280, 10, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(c.key, LoopSortKeyAt(c.kind, c.x, c.y, 400)) << c.kind << " " << c.x << "," << c.y;
  char row[64];
  loopForceFieldEnergy = 2e9f;
  LoopHeaderRow(2, row, sizeof row);
  EXPECT_STREQ("FF: ***huge***", row);
  loopForceFieldEnergy = -12.34f;
  LoopHeaderRow(2, row, sizeof row);
  EXPECT_STREQ("FF: -12.3", row);
  EXPECT_EQ(-1, LoopHeaderRowOfKey(0));
}

TEST_F(LoopLists, ListsWithoutLoopsOpenNoWindowOrDoNothing) {
  Search();
  std::string text = ReadWholeFile(path);
  // A search that found nothing: refused.
  std::string none = text;
  none.replace(6, 9, "        0");
  none = none.substr(0, none.find('\n', none.find("\nZ ") + 1) + 1);
  WriteWholeFile(user + "/none.txt", none);
  EXPECT_EQ(1, Open(user + "/none.txt"));
  EXPECT_EQ("Sorry, this loop file does not contain any loop", MessagesBesidesLoadLogs().back());
  EXPECT_EQ(-1, slot);
  // A list cut after its header: the window opens; clicks and sorting find
  // nothing to do.
  std::string cut = text.substr(0, none.size());
  WriteWholeFile(user + "/cut.txt", cut);
  ASSERT_EQ(0, Open(user + "/cut.txt"));
  EXPECT_EQ(0, textFiles[slot].count);
  TextWindowClick(slot, 10, 5);
  TextWindowClick(slot, 10, 60);
  DrawTextWindow(slot, 0);
  EXPECT_EQ(1, textFiles[slot].selected);  // none
}

TEST_F(LoopLists, DatabaseListsOpenOnTheirFirstLoopAndALineClickBuildsThatSegment) {
  // The shipped database holds the fixture itself (1UBQ A): its own segment,
  // entry residue 7 on Leu 8, is one of the lines.
  ASSERT_EQ(0, ScanLoopDatabase(0, first, kSpan));
  ASSERT_GE(loopsFoundCount, 2u);
  path = pathBuffer;
  ASSERT_EQ(0, Open(path));
  const TextFile &t = textFiles[slot];
  ASSERT_EQ(kTextDatabaseLoops, t.kind);
  EXPECT_EQ(int32_t(loopsFoundCount), t.count);
  EXPECT_EQ(0, t.selected);
  // The first loop is built, closes on the anchor and is rated in its line.
  auto Closes = [&]() {
    const Point3D *l = Atoms(uint16_t(first + kSpan - 1)), *a = Atoms(uint16_t(first + kSpan));
    const double cn = std::sqrt(std::pow(l[kAtomC].x - a[kAtomN].x, 2) + std::pow(l[kAtomC].y - a[kAtomN].y, 2) +
                                std::pow(l[kAtomC].z - a[kAtomN].z, 2));
    return cn > 0.835 && cn < 1.835;
  };
  EXPECT_TRUE(Closes());
  const std::string line0 = Line(0);
  float ff = 0;
  ASSERT_EQ(1, sscanf(line0.c_str() + line0.find('!') + 1, "%*d%f", &ff)) << line0;
  EXPECT_NE(0.0f, ff) << line0;
  int32_t own = -1;
  for (int32_t i = 0; i < t.count && own < 0; i++)
    if (Line(i).rfind("1UBQ A    7 ", 0) == 0) own = i;
  ASSERT_GE(own, 0);
  const std::vector<Point3D> before = LoopBackbone();
  redrawFlags = 0;
  const short row = short(own - t.firstVisible);
  ASSERT_LT(row, 20) << "the line is on the first page";
  TextWindowClick(slot, 20, short(kLoopHeaderHeight + kTextLineHeight * row + 5));
  EXPECT_EQ(own, t.selected);
  EXPECT_EQ(0x11u, redrawFlags & 0x11u);
  EXPECT_TRUE(Closes());
  if (own != 0) EXPECT_FALSE(Same(before, LoopBackbone()));
}

TEST_F(LoopLists, APhiPsiListLabelledAsADatabaseListBuildsNothing) {
  Search();
  std::string text = ReadWholeFile(path);
  text.replace(0, 5, "#Loop");
  WriteWholeFile(user + "/database.txt", text);
  const std::vector<Point3D> before = LoopBackbone();
  ASSERT_EQ(0, Open(user + "/database.txt"));
  EXPECT_EQ(kTextDatabaseLoops, textFiles[slot].kind);
  TextWindowClick(slot, 20, short(kLoopHeaderHeight + 5));
  EXPECT_TRUE(Same(before, LoopBackbone()));
}

}  // namespace
