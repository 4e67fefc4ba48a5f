// Build Loop from phi/psi tables on ubiquitin: the search, its "#LOOP" result
// file, applying a result line, and the refusals.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "building/loopsearch.h"
#include "building/termini.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loopresults.h"
#include "support/pdb_text.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "shell/pickstate.h"
#include "shell/undo.h"
#include "windows/messages.h"

namespace {

enum { kN = 0, kCA = 1, kC = 2, kO = 3 };

Point3D *AtomsOfGroup(uint16_t g) { return GroupAtoms(layerTable[0].groups[g]); }

uint16_t GroupOfResidue(int number) {
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y' && atoi(L.groups[g]->number) == number) return g;
  return 0xFFFF;
}

double TorsionOf(Point3D a, Point3D b, Point3D c, Point3D d) { return DihedralAngle(a, b, c, d); }

// A data folder like the real one whose tinyloop.txt is text.
std::string DataFolderWithTinyTable(const std::string &tag, const std::string &text) {
  std::string base = ScratchFolder(tag);
  std::string stuff = base + "/_stuff_";
  mkdir(stuff.c_str(), 0755);
  std::string source = std::string(CELVANE_SOURCE_DIR) + "/_stuff_";
  if (DIR *d = opendir(source.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == ".." || name == "tinyloop.txt") continue;
      symlink((source + "/" + name).c_str(), (stuff + "/" + name).c_str());
    }
    closedir(d);
  }
  WriteWholeFile(stuff + "/tinyloop.txt", text);
  return base;
}

class LoopBuildTest : public testing::Test {
 protected:
  std::string user;
  uint16_t first = 0;  // Leu 8: the loop Thr 9, Gly 10, Lys 11 is rebuilt, Thr 12 the anchor
  static constexpr uint16_t kSpan = 4;
  std::vector<Point3D> nativeBackbone;

  void SetUp() override {
    UseProgramDialogs();
    user = ResetLayerState("loopbuild");
    ASSERT_GT(LoadForTest(FixturePath("1ubq.pdb")), 0);
    controlLayer = 0;
    // The loop tool completes the chain ends before a search, as the energy
    // of an applied loop would otherwise do under it.
    AddCTerminalOxygens(0);
    AddNTerminalHydrogens(0);
    first = GroupOfResidue(8);
    ASSERT_NE(first, 0xFFFF);
    for (uint16_t g = first + 1; g < first + kSpan; g++)
      for (int a = kN; a <= kO; a++) nativeBackbone.push_back(AtomsOfGroup(g)[a]);
  }

  // The table: each letter's native (phi, psi) of this loop first, then the
  // built-in entries.
  std::string NativeFirstTable() {
    DefaultLoopPhiPsiTable();
    double native[26][2];
    bool have[26] = {};
    for (uint16_t d = 0; d < kSpan; d++) {
      uint16_t h = uint16_t(first + d);
      Point3D *p = AtomsOfGroup(h);
      int r = layerTable[0].groups[h]->code - 'A';
      native[r][0] = TorsionOf(AtomsOfGroup(h - 1)[kC], p[kN], p[kCA], p[kC]);
      native[r][1] = TorsionOf(p[kN], p[kCA], p[kC], AtomsOfGroup(h + 1)[kN]);
      have[r] = true;
    }
    std::string text = "#INIT_LOOP native first\n";
    for (int r = 0; r < 26; r++) {
      char buf[1024];
      int n = loopTableCounts[r] + (have[r] ? 1 : 0);
      snprintf(buf, sizeof buf, "%c %4d ", 'A' + r, n);
      text += buf;
      if (have[r]) snprintf(buf, sizeof buf, "%6.1f%6.1f", native[r][0], native[r][1]), text += buf;
      for (int e = 0; e < loopTableCounts[r]; e++)
        snprintf(buf, sizeof buf, "%6.1f%6.1f", loopPhiPsiTable[r][e][0], loopPhiPsiTable[r][e][1]), text += buf;
      text += "\n";
    }
    return text;
  }

  double BackboneRmsToNative() {
    double sum = 0;
    size_t i = 0;
    for (uint16_t g = first + 1; g < first + kSpan; g++)
      for (int a = kN; a <= kO; a++, i++) {
        Point3D p = AtomsOfGroup(g)[a], q = nativeBackbone[i];
        sum += (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
      }
    return std::sqrt(sum / double(i));
  }

  // Applies result line index (0-based) of the file at path, as the text
  // window does on a click.
  void ApplyLine(const std::string &path, size_t index) {
    ApplyLoopResultLine(path, kLoopBuildFile, index, ApplyPhiPsiLoop);
  }
};

// On a full disk the result file is cut short: it is removed and said, and
// the backbone goes back as it was, for no line can name a loop built on it.
TEST_F(LoopBuildTest, AResultFileCutShortByAFullDiskIsRemovedAndSaid) {
  snprintf(baseFolder, sizeof baseFolder, "%s", DataFolderWithTinyTable("fulltable", NativeFirstTable()).c_str());
  const std::string report = SaveWithFileSizeLimit(200, [&] {
    const short result = BuildLoopByPhiPsi(0, first, kSpan);
    // The child tells whether the backbone came back as it was.
    size_t i = 0;
    for (uint16_t g = first + 1; g < first + kSpan; g++)
      for (int a = kN; a <= kO; a++)
        if (SquaredDistance(AtomsOfGroup(g)[a], nativeBackbone[i++]) > 1e-12) return short(2);
    return result;
  });
  EXPECT_EQ(report.substr(0, 2), "1\n");
  EXPECT_NE(report.find("Cannot write file: " + user + "/_loops_"), std::string::npos) << report;
  for (const std::string &name : FolderListing(user)) EXPECT_NE(name.rfind("_loops_", 0), 0u) << name;
}

// The loop is built with ideal bond lengths and angles, so the native
// torsions give a loop near the native one, not the native one itself.
TEST_F(LoopBuildTest, NativeAnglesFirstGiveALoopNearTheNativeOne) {
  snprintf(baseFolder, sizeof baseFolder, "%s", DataFolderWithTinyTable("nativetable", NativeFirstTable()).c_str());
  ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, kSpan));
  ASSERT_GT(loopsFoundCount, 0u);
  std::string path = pathBuffer;
  std::vector<std::string> lines = TextLines(ReadWholeFile(path));
  ASSERT_GT(lines.size(), 33u);
  // The first family is the native entries' one (the last position takes
  // the entry that closes tightest).
  EXPECT_EQ(" 0  0 ", lines[32].substr(62, 6)) << lines[32];
  // The search leaves the user's loop as it was.
  EXPECT_LT(BackboneRmsToNative(), 1e-9);
  ApplyLine(path, 0);
  double rms = BackboneRmsToNative();
  std::printf("backbone RMSD of the rebuilt native loop: %.3f A\n", rms);
  EXPECT_LT(rms, 0.75);
  // Edit > Undo gives the loop as it was back; Redo the applied one.
  UndoLastAction();
  EXPECT_LT(BackboneRmsToNative(), 1e-9);
  RedoLastAction();
  EXPECT_NEAR(rms, BackboneRmsToNative(), 1e-9);
}

// A result line names its loop alone.  Applied again after other searches
// and their lines, a line already rated (its ratings then come from the
// line) gives every atom of the layer, hydrogens included, the place it had
// when first applied, to the last digit a PDB file writes: the hydrogens of
// the loop stayed where the loop built before had left them.
TEST_F(LoopBuildTest, ALineBuildsTheSameLayerWhateverWasBuiltBefore) {
  const uint16_t span = kSpan + 2;
  ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, span));
  ASSERT_GT(loopsFoundCount, 2u);
  const std::string path = pathBuffer;
  const size_t line = 1;
  ApplyLine(path, line);  // built and rated
  const std::string once = LayerAsWritten(0);
  // Other searches over the same residues, each leaving a loop of its own.
  struct Other {
    uint16_t from, span;
    size_t line;
  } others[] = {{uint16_t(first), span, 0}, {uint16_t(first), uint16_t(span - 2), 0},
                {uint16_t(first + 1), uint16_t(span - 2), 0}};
  for (const Other &o : others) {
    SCOPED_TRACE("after a search of " + std::to_string(o.span) + " from group " + std::to_string(o.from));
    ASSERT_EQ(0, BuildLoopByPhiPsi(0, o.from, o.span));
    ASSERT_GT(loopsFoundCount, o.line);
    ApplyLine(pathBuffer, o.line);
    ASSERT_NE(once, LayerAsWritten(0)) << "the other loop is the same";
    ApplyLine(path, line);
    EXPECT_EQ(once, LayerAsWritten(0));
  }
}

TEST_F(LoopBuildTest, ResultFileHasTheHeaderAndLineLayout) {
  // One entry per letter: for the loop's letters the entries of the first
  // loop a search with the native entries first finds (L, T, G, K each stand
  // at one position), so exactly one loop closes.
  snprintf(baseFolder, sizeof baseFolder, "%s", DataFolderWithTinyTable("firsttable", NativeFirstTable()).c_str());
  ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, kSpan));
  ASSERT_GT(loopsFoundCount, 0u);
  const std::string firstLine = TextLines(ReadWholeFile(pathBuffer))[32];
  std::string one = "#INIT_LOOP\n";
  for (int r = 0; r < 26; r++) {
    const double *entry = loopTableCounts[r] > 0 ? loopPhiPsiTable[r][0] : nullptr;
    for (uint16_t d = 0; d < kSpan; d++)
      if (layerTable[0].groups[first + d]->code == 'A' + r)
        entry = loopPhiPsiTable[r][atoi(firstLine.c_str() + 61 + 3 * d)];
    char row[64];
    snprintf(row, sizeof row, "%c %4d ", 'A' + r, entry ? 1 : 0);
    one += row;
    if (entry) snprintf(row, sizeof row, "%6.1f%6.1f", entry[0], entry[1]), one += row;
    one += "\n";
  }
  snprintf(baseFolder, sizeof baseFolder, "%s", DataFolderWithTinyTable("onetable", one).c_str());
  ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, kSpan));
  ASSERT_EQ(1u, loopsFoundCount);
  std::string name = pathBuffer;
  EXPECT_NE(std::string::npos, name.find(user + "/_loops_"));
  std::vector<std::string> lines = TextLines(ReadWholeFile(name));
  ASSERT_EQ(33u, lines.size());
  EXPECT_EQ("#LOOP         1. qorta 260", lines[0]);
  EXPECT_EQ(" 0  0  0  0 ", lines[1]);
  EXPECT_EQ(" 0  0  0  0 ", lines[2]);
  EXPECT_EQ("TGK", lines[3]);
  char expect[64];
  snprintf(expect, sizeof expect, "%d 9", first + 1);
  EXPECT_EQ(expect, lines[4]);
  Point3D a = AtomsOfGroup(first)[kCA], b = AtomsOfGroup(first + kSpan)[kCA];
  snprintf(expect, sizeof expect, "%6.3f",
           std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)));
  EXPECT_EQ(expect, lines[5]);
  std::vector<std::string> written = TextLines(one);
  for (int r = 0; r < 26; r++) EXPECT_EQ(written[r + 1], lines[6 + r]);
  const std::string &result = lines[32];
  ASSERT_EQ(74u, result.size()) << result;
  EXPECT_EQ("     0.00     0.00!    0         0.00     0.00    0.000  0  0  0  0 ", result.substr(6));
  // The first field: the closing C-N distance less 1.335 A, within the
  // accepted closure window.
  EXPECT_LT(std::fabs(atof(result.substr(0, 6).c_str())), 0.501);

  // Applying writes the two junction angles, the clash count and the energies
  // in place; everything else of the line stays.
  ApplyLine(name, 0);
  EXPECT_LT(BackboneRmsToNative(), 0.75);
  std::string after = TextLines(ReadWholeFile(name))[32];
  ASSERT_EQ(result.size(), after.size());
  EXPECT_EQ(result.substr(0, 7), after.substr(0, 7));
  EXPECT_EQ(result.substr(52), after.substr(52));
  EXPECT_EQ('!', after[24]);
  EXPECT_NE(0.0, atof(after.substr(30, 13).c_str())) << after;
  // The second time the ratings come from the line: nothing is written.
  std::string whole = ReadWholeFile(name);
  ApplyLine(name, 0);
  EXPECT_EQ(whole, ReadWholeFile(name));
}

TEST_F(LoopBuildTest, RefusesSpansOfTwentyAndDamagedOrForeignResultFiles) {
  EXPECT_EQ(1, BuildLoopByPhiPsi(0, first, 20));
  std::vector<std::string> shown = MessagesBesidesLoadLogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(std::string::npos, shown.back().find("Loop too big to be reconstructed this way. Max loop length:"));
  EXPECT_NE(std::string::npos, shown.back().find("20"));

  ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, kSpan));
  ASSERT_GT(loopsFoundCount, 0u);
  const std::string good = ReadWholeFile(pathBuffer);
  struct Case {
    const char *what;
    std::string text;
    const char *message;
  };
  std::string oldVersion = good, empty = good, otherSequence = good;
  oldVersion.replace(22, 3, "250");
  empty.replace(6, 9, "        0");
  otherSequence.replace(otherSequence.find("\nTGK\n") + 1, 3, "TGA");
  const Case cases[] = {
      {"version 250", oldVersion, "Sorry, this loop file is not compatible with the current version of qorta"},
      {"count 0", empty, "Sorry, this loop file does not contain any loop"},
      {"other sequence", otherSequence, "The current layer does not have the sequence corresponding to the rebuilt loop"},
  };
  std::string path = user + "/case.txt";
  for (const Case &c : cases) {
    WriteWholeFile(path, c.text);
    FILE *f = fopen(path.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(1, OpenLoopResultFile(f, kLoopBuildFile, nullptr)) << c.what;
    fclose(f);
    EXPECT_EQ(c.message, MessagesBesidesLoadLogs().back()) << c.what;
  }
  // An anchor moved by more than 0.05 A: the distance no longer matches.
  WriteWholeFile(path, good);
  Point3D &moved = AtomsOfGroup(first + kSpan)[kCA];
  Point3D a = AtomsOfGroup(first)[kCA];
  double dx = moved.x - a.x, dy = moved.y - a.y, dz = moved.z - a.z, len = std::sqrt(dx * dx + dy * dy + dz * dz);
  moved = {moved.x + 0.06 * dx / len, moved.y + 0.06 * dy / len, moved.z + 0.06 * dz / len};
  FILE *f = fopen(path.c_str(), "r+");
  EXPECT_EQ(1, OpenLoopResultFile(f, kLoopBuildFile, nullptr));
  fclose(f);
  EXPECT_EQ("The distance between anchor amino-acids is greater than expected. Can't use these loops!",
            MessagesBesidesLoadLogs().back());
}

TEST_F(LoopBuildTest, NoLoopFoundKeepsTheUsersLoop) {
  // Every entry a left-handed helix: nothing of ubiquitin's loop closes.
  std::string text = "#INIT_LOOP\n";
  for (int r = 0; r < 26; r++) text += std::string(1, char('A' + r)) + "    1   60.0  60.0\n";
  snprintf(baseFolder, sizeof baseFolder, "%s", DataFolderWithTinyTable("noloop", text).c_str());
  std::string before = DumpLayerText(0);
  ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, kSpan));
  EXPECT_EQ(0u, loopsFoundCount);
  EXPECT_EQ("#LOOP         0. qorta 260", TextLines(ReadWholeFile(pathBuffer))[0]);
  // The coordinates are the user's; only the selection shows the environment.
  for (uint16_t g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags &= ~uint32_t(0x10);
  std::string after = DumpLayerText(0);
  EXPECT_EQ(before.substr(0, before.find("flags")), after.substr(0, after.find("flags")));
  EXPECT_LT(BackboneRmsToNative(), 1e-9);
}

TEST_F(LoopBuildTest, BuildLoopFromTheMenuPicksTwoAnchorsAndWritesTheResults) {
  // Build > Build Loop…, the C-terminal anchor picked first: the tool orders them.
  HandleBuildMenu(1);
  ASSERT_EQ(kPickLoopAnchor, pickMode);
  pickSlots[0] = PickSlot{0, AtomsOfGroup(first + kSpan)[kCA], uint16_t(first + kSpan), kCA};
  LoopAnchorTool(false);
  pickSlots[1] = PickSlot{0, AtomsOfGroup(first)[kCA], first, kCA};
  ASSERT_EQ(0, LoopAnchorTool(false));
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_GT(loopsFoundCount, 0u);
  std::string path = pathBuffer;
  EXPECT_NE(std::string::npos, path.find(user + "/_loops_"));
  std::vector<std::string> lines = TextLines(ReadWholeFile(path));
  ASSERT_EQ(32 + loopsFoundCount, lines.size());
  EXPECT_EQ("TGK", lines[3]);
  // The user's loop is untouched until a line is applied; the environment
  // is selected, the loop itself is not.
  EXPECT_LT(BackboneRmsToNative(), 1e-9);
  EXPECT_TRUE(layerTable[0].groups[first]->flags & kGroupSelected);
  EXPECT_FALSE(layerTable[0].groups[first + 1]->flags & kGroupSelected);
  EXPECT_FALSE(layerTable[0].groups[first + kSpan]->flags & kGroupSelected);
}

// A table that is damaged (a phi or a psi that is not a number or out of range,
// a row short of its count, the file cut short) is refused with its file and
// line when Build Loop… starts, before any search or result file: loops
// built from damage would look like any others.
TEST_F(LoopBuildTest, ADamagedTableIsRefusedWithItsFileAndLine) {
  const std::vector<std::string> rows = TextLines(NativeFirstTable());
  const int t = 1 + ('T' - 'A');  // the row of Thr 9, the first residue tried
  auto withRowT = [&](const std::string &row) {
    std::string text;
    for (size_t i = 0; i < rows.size(); i++) text += (int(i) == t ? row : rows[i]) + "\n";
    return text;
  };
  auto firstPairOfT = [&](const std::string &pair) {
    return withRowT(rows[t].substr(0, 7) + pair + rows[t].substr(19));
  };
  std::string cut;
  for (int i = 0; i < 11; i++) cut += rows[i] + "\n";
  struct Case {
    std::string text;
    int line;
    const char *why;
  } cases[] = {
      {firstPairOfT("   nan   nan"), 21, "an angle is not a number of degrees from -360 to 360"},
      {firstPairOfT("  -inf  10.0"), 21, "an angle is not a number of degrees from -360 to 360"},
      {firstPairOfT(" 999.0  10.0"), 21, "an angle is not a number of degrees from -360 to 360"},
      // A good phi does not vouch for the psi after it.
      {firstPairOfT(" -60.0   nan"), 21, "an angle is not a number of degrees from -360 to 360"},
      {firstPairOfT(" -60.0 999.0"), 21, "an angle is not a number of degrees from -360 to 360"},
      {firstPairOfT(" -60.0-400.0"), 21, "an angle is not a number of degrees from -360 to 360"},
      {firstPairOfT("  10.0 abcde"), 21, "a phi/psi pair is not two numbers"},
      {withRowT(rows[t].substr(0, 19)), 21, "the row holds fewer phi/psi pairs than its count"},
      {withRowT("T"), 21, "a row begins with its letter and its number of phi/psi pairs"},
      {cut, 12, "the table ends before its 26 rows, A to Z"},
  };
  const std::string before = DumpLayerText(0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string base = DataFolderWithTinyTable("damagedtable", c.text);
    snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
    ResetHeadlessDialogs();
    const std::vector<std::string> files = FolderListing(user);
    // Build > Build Loop…, the two anchors picked.
    HandleBuildMenu(1);
    ASSERT_EQ(kPickLoopAnchor, pickMode);
    pickSlots[0] = PickSlot{0, AtomsOfGroup(first)[kCA], first, kCA};
    LoopAnchorTool(false);
    pickSlots[1] = PickSlot{0, AtomsOfGroup(first + kSpan)[kCA], uint16_t(first + kSpan), kCA};
    EXPECT_EQ(1, LoopAnchorTool(false));
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Bad File Format: " + base + "/_stuff_/tinyloop.txt, line " +
                                                      std::to_string(c.line) + ": " + c.why});
    EXPECT_EQ(FolderListing(user), files) << "a result file was made";
    const std::string after = DumpLayerText(0);
    EXPECT_EQ(before.substr(0, before.find("flags")), after.substr(0, after.find("flags")));
    EXPECT_LT(BackboneRmsToNative(), 1e-9);
  }
}

TEST_F(LoopBuildTest, CaCbClashesReplaceTheHBondTable) {
  uint16_t native = ListCaCbClashes(0);
  EXPECT_EQ(native, layerTable[0].hbondCount);
  // A CA put 3 A from the CB of a residue far along the chain.
  uint16_t far = GroupOfResidue(40);
  Point3D cb = AtomsOfGroup(far)[4];
  AtomsOfGroup(first + 1)[kCA] = {cb.x + 3.0, cb.y, cb.z};
  ASSERT_GT(ListCaCbClashes(0), native);
  bool listed = false;
  for (uint32_t i = 0; i < layerTable[0].hbondCount; i++) {
    const HBondEntry &e = layerTable[0].hbonds[i];
    if (e.groupA == first + 1 && e.groupB == far) {
      listed = true;
      EXPECT_EQ(kCA, e.atomA);
      EXPECT_EQ(4, e.atomB);
      EXPECT_NEAR(3.0, e.distance, 1e-9);
      EXPECT_EQ(1, e.visible);
    }
  }
  EXPECT_TRUE(listed);
}

TEST(LoopTables, ForeignFileGivesTheBuiltInTableAndLongRowsAreCut) {
  std::string base = DataFolderWithTinyTable("foreigntable", "#NOT_A_LOOP_TABLE\n");
  snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
  LoadLoopPhiPsiTable(4);
  for (int r = 0; r < 26; r++) {
    char c = char('A' + r);
    int expect = std::strchr("BJOUXZ", c) ? 0 : c == 'G' ? 10 : 7;
    EXPECT_EQ(expect, loopTableCounts[r]) << c;
  }
  EXPECT_EQ(-15.0, loopPhiPsiTable['G' - 'A'][9][0]);
  EXPECT_EQ(-70.0, loopPhiPsiTable['P' - 'A'][6][0]);
  // A row announcing 30 entries keeps 25.
  std::string text = "#INIT_LOOP\nA   30 ";
  for (int e = 0; e < 30; e++) text += "  10.0  20.0";
  text += "\n";
  for (int r = 1; r < 26; r++) text += std::string(1, char('A' + r)) + "    0 \n";
  WriteWholeFile(base + "/_stuff_/tinyloop.txt", text);
  LoadLoopPhiPsiTable(4);
  EXPECT_EQ(25, loopTableCounts[0]);
  EXPECT_EQ(20.0, loopPhiPsiTable[0][24][1]);
  EXPECT_EQ(0, loopTableCounts[6]);
}

// Tables read one after another, a row changed, put back, grown or damaged
// between them: each read gives the values of the rows it reads, and a
// refused one leaves the table in use as it was.
TEST(LoopTables, EachReadTakesTheValuesOfTheRowsItReads) {
  // Row letter r holds (10 + r, 20 + r) and (30 + r, 40 + r); changed names
  // a row written otherwise.
  auto Table = [](char changed, const std::string &row) {
    std::string text = "#INIT_LOOP\n";
    for (int r = 0; r < 26; r++) {
      const char c = char('A' + r);
      char buf[64];
      snprintf(buf, sizeof buf, "%c %4d %6.1f%6.1f%6.1f%6.1f\n", c, 2, 10.0 + r, 20.0 + r, 30.0 + r, 40.0 + r);
      text += c == changed ? std::string(1, c) + row + "\n" : std::string(buf);
    }
    return text;
  };
  struct Case {
    const char *what;
    std::string text;
    short refused;
    double gSecondPhi;  // row G, second pair
    int mCount;
  } cases[] = {
      {"the first table", Table(0, ""), 0, 36.0, 2},
      {"row G's second pair changed", Table('G', "    2   16.0  26.0  99.0  46.0"), 0, 99.0, 2},
      {"row G as at first", Table(0, ""), 0, 36.0, 2},
      {"row M grown by a pair", Table('M', "    3   22.0  32.0  42.0  52.0  62.0  72.0"), 0, 36.0, 3},
      {"row Q damaged after rows read before", Table('Q', "    2    x.0  36.0  46.0  56.0"), 1, 36.0, 3},
  };
  const std::string base = DataFolderWithTinyTable("rowsread", Table(0, ""));
  snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(base + "/_stuff_/tinyloop.txt", c.text);
    EXPECT_EQ(c.refused, LoadLoopPhiPsiTable(4));
    EXPECT_EQ(c.gSecondPhi, loopPhiPsiTable['G' - 'A'][1][0]);
    EXPECT_EQ(c.mCount, loopTableCounts['M' - 'A']);
    EXPECT_EQ(c.mCount == 3 ? 72.0 : 0.0, loopPhiPsiTable['M' - 'A'][2][1]);
    EXPECT_EQ(11.0, loopPhiPsiTable['B' - 'A'][0][0]);
  }
}

TEST(LoopFields, AValueTooWideIsWrittenAsTheWidestThatFitsMarked) {
  struct Case {
    double value;
    int width, decimals;
    const char *text;
  } cases[] = {
      {12.5, 8, 2, "   12.50"},         {1e12, 13, 2, ">9999999999.99"}, {-123456.0, 8, 2, "<-999.99"},
      {123456, 5, 0, ">9999"},            {1234567890.0, 9, 2, ">99999.99"},
  };
  for (const Case &c : cases) {
    std::string s = FitLoopField(c.value, c.width, c.decimals);
    EXPECT_LE(int(s.size()), c.width);
    if (std::string(c.text).size() <= size_t(c.width)) EXPECT_EQ(c.text, s) << c.value;
  }
}

}  // namespace
