// Scan Loop Database on ubiquitin: a database made with the database tools
// from the fixture's own loop, the scan's "#Loop" file, applying a line, and
// the refusals of damaged, hostile and replaced databases.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/loopdatabase.h"
#include "building/loopsearch.h"
#include "building/termini.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/torsions.h"
#include "model/textutil.h"
#include "shell/undo.h"
#include "support/loopresults.h"
#include "support/pdb_text.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "windows/messages.h"

namespace {

enum { kAtomN = 0, kAtomCA = 1, kAtomC = 2, kAtomO = 3 };

Point3D *Atoms(short layer, uint16_t g) { return GroupAtoms(layerTable[layer].groups[g]); }

double PointDistance(Point3D a, Point3D b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Every atom of a layer, to see that a refusal changed nothing.
std::vector<double> Coordinates(short layer) {
  std::vector<double> out;
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++)
    for (uint32_t i = 0; i < AllAtoms(L.groups[g]); i++) {
      const Point3D p = GroupAtoms(L.groups[g])[i];
      out.insert(out.end(), {p.x, p.y, p.z});
    }
  return out;
}

void PutWord(std::string *s, size_t at, uint32_t w) {
  (*s)[at] = char(w >> 24), (*s)[at + 1] = char(w >> 16), (*s)[at + 2] = char(w >> 8), (*s)[at + 3] = char(w);
}

class LoopDatabaseTest : public testing::Test {
 protected:
  std::string user, stuff;
  uint16_t first = 0;  // Leu 8: Thr 9 to Lys 11 rebuilt, Thr 12 the C-terminal anchor
  static constexpr uint16_t kSpan = 4;
  std::vector<Point3D> native;  // N, CA, C of the loop groups as the file gives them

  uint16_t GroupOfResidue(int number) {
    const Layer &L = layerTable[0];
    for (uint16_t g = 0; g < L.groupCount; g++)
      if (L.groups[g]->code <= 'Y' && atoi(L.groups[g]->number) == number) return g;
    return 0xFFFF;
  }

  void SetUp() override {
    UseProgramDialogs();
    user = ResetLayerState("loopdb");
    // A data folder like the shipped one without its loop database.
    const std::string base = ScratchFolder("loopdb-data");
    stuff = base + "/_stuff_";
    mkdir(stuff.c_str(), 0755);
    const std::string source = std::string(CELVANE_SOURCE_DIR) + "/_stuff_";
    if (DIR *d = opendir(source.c_str())) {
      while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name.rfind("_loopDB_", 0) != 0)
          symlink((source + "/" + name).c_str(), (stuff + "/" + name).c_str());
      }
      closedir(d);
    }
    snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
    ASSERT_GT(LoadForTest(FixturePath("1ubq.pdb")), 0);
    controlLayer = 0;
    AddCTerminalOxygens(0);
    AddNTerminalHydrogens(0);
    first = GroupOfResidue(8);
    ASSERT_NE(first, 0xFFFF);
    for (uint16_t g = first + 1; g < first + kSpan; g++)
      for (int a = kAtomN; a <= kAtomC; a++) native.push_back(Atoms(0, g)[a]);
  }

  // A PDB file of the fixture's residues from..to (numbers), loaded as a
  // layer named after it; its index.
  short LoadResidues(const std::string &name, int from, int to) {
    std::string text;
    for (const std::string &line : TextLines(ReadWholeFile(FixturePath("1ubq.pdb")))) {
      if (line.rfind("ATOM  ", 0) != 0 || line.size() < 26) continue;
      int number = atoi(line.substr(22, 4).c_str());
      if (number >= from && number <= to) text += line + "\n";
    }
    text += "END\n";
    const std::string path = user + "/" + name;
    WriteWholeFile(path, text);
    const short before = lastLayerIndex;
    if (LoadForTest(path) <= 0) return -1;
    controlLayer = 0;
    return short(before + 1);
  }

  // The database tools' way: the layers appended to the text database, the
  // resolution answered, converted, and the result installed as "_loopDB_".
  void MakeDatabase(const std::vector<short> &layers, const char *resolution) {
    unlink((stuff + "/_loopDB_").c_str());
    for (short l : layers) ASSERT_EQ(0, AppendToLoopDatabase(l));
    for (size_t i = 0; i < layers.size(); i++) {
      HeadlessAnswerDialogText(4, resolution);
      HeadlessAnswerDialog(1);
    }
    ASSERT_EQ(0, ConvertLoopDatabaseText());
    ASSERT_EQ(0, ConvertLoopDatabaseToFloat());
    ASSERT_EQ(0, rename((stuff + "/_loopDB_.flt").c_str(), (stuff + "/_loopDB_").c_str()));
  }

  // The fixture's loop with one residue more on each side (so that the
  // anchor is residue 1 of the entry, the only segment start) and one more
  // at the end, which the database tool leaves out (a chain's last residue
  // is not linked to a next one).
  void MakeOwnLoopDatabase() {
    short l = LoadResidues("1ubq_loop.pdb", 7, 8 + kSpan + 2);
    ASSERT_GT(l, 0);
    MakeDatabase({l}, "1.8");
  }

  std::string Scan(uint16_t span = kSpan) {
    shownMessages.clear();
    EXPECT_EQ(0, ScanLoopDatabase(0, first, span));
    return pathBuffer;
  }

  // Applies result line index (0-based) of the file at path, as the text
  // window does on a click.
  void ApplyLine(const std::string &path, size_t index) {
    ApplyLoopResultLine(path, kLoopDatabaseFile, index, ApplyDatabaseLoop);
  }

  double RmsToNative() {
    double sum = 0;
    size_t i = 0;
    for (uint16_t g = first + 1; g < first + kSpan; g++)
      for (int a = kAtomN; a <= kAtomC; a++, i++) sum += std::pow(PointDistance(Atoms(0, g)[a], native[i]), 2);
    return std::sqrt(sum / double(i));
  }
};

TEST_F(LoopDatabaseTest, TheFixturesOwnLoopIsFoundFirstAndClosesWhenApplied) {
  MakeOwnLoopDatabase();
  const std::vector<double> before = Coordinates(0);
  const std::string path = Scan();
  ASSERT_GT(loopsFoundCount, 0u);
  EXPECT_EQ(before, Coordinates(0)) << "the scan leaves the layer as it was";
  std::vector<std::string> lines = TextLines(ReadWholeFile(path));
  ASSERT_EQ(6 + loopsFoundCount, lines.size());
  char header[64];
  snprintf(header, sizeof header, "#Loop %9u. qorta 260", loopsFoundCount);
  EXPECT_EQ(header, lines[0]);
  EXPECT_EQ("TGK", lines[3]);
  // The entry's name, its residue 1 on the anchor, the loop's letters.
  EXPECT_EQ("1UBQ      1 TGK  1.80!    0         0.00     0.00    0.000", lines[6].substr(0, 58));
  const double spin = atof(lines[6].substr(lines[6].size() - 8).c_str());
  const double k = spin / 0.41887902047863906;
  EXPECT_NEAR(k, std::round(k), 1e-3) << "spins are multiples of 24 degrees";
  std::printf("native segment: first closing spin %.0f degrees\n", std::round(k) * 24);
  ApplyLine(path, 0);
  const Point3D *last = Atoms(0, uint16_t(first + kSpan - 1)), *anchor = Atoms(0, uint16_t(first + kSpan));
  const double cn = PointDistance(last[kAtomC], anchor[kAtomN]);
  EXPECT_GT(cn, 0.835);
  EXPECT_LT(cn, 1.835);
  EXPECT_GE(PointDistance(last[kAtomC], anchor[kAtomCA]), 2.0);
  EXPECT_GE(PointDistance(last[kAtomCA], anchor[kAtomN]), 2.15);
  std::printf("applied: C-N %.3f A, backbone rms to the native loop %.3f A\n", cn, RmsToNative());
  // Rated in place: the line keeps its length and gains its force-field energy.
  lines = TextLines(ReadWholeFile(path));
  EXPECT_EQ(lines[6].size(), 77u);
  float ff = 0;
  ASSERT_EQ(1, sscanf(lines[6].c_str() + lines[6].find('!') + 1, "%*d%f", &ff));
  EXPECT_NE(0.0f, ff);
  // Edit > Undo gives the loop back as it was.
  EXPECT_EQ(kUndoLoopApplied, undoKind);
  ASSERT_EQ(0, ExchangeLoopUndo());
  EXPECT_NEAR(0.0, RmsToNative(), 1e-9);  // Applied again, the line's ratings are used and the file stays.
  const std::string rated = ReadWholeFile(path);
  loopForceFieldEnergy = 0;
  ApplyLine(path, 0);
  EXPECT_EQ(rated, ReadWholeFile(path));
  EXPECT_NEAR(ff, loopForceFieldEnergy, 0.01);
  EXPECT_GT(RmsToNative(), 0.1);
}

TEST_F(LoopDatabaseTest, ATurnedSegmentIsReproducedAtTheSpinThatFoundIt) {
  // The whole fixture chain as database: every closing line of the native
  // segment (entry residue 8 on Leu 8) builds a loop; the best one lies on
  // the native loop.
  short l = LoadResidues("1ubq_chain.pdb", 1, 76);
  ASSERT_GT(l, 0);
  MakeDatabase({l}, "1.8");
  const std::string path = Scan();
  std::vector<std::string> lines = TextLines(ReadWholeFile(path));
  double best = 1e9;
  int nativeLines = 0;
  for (size_t i = 6; i < lines.size(); i++) {
    if (atoi(lines[i].substr(6, 5).c_str()) != 7) continue;  // entry index of Leu 8
    nativeLines++;
    ApplyLine(path, i - 6);
    best = std::min(best, RmsToNative());
  }
  ASSERT_GT(nativeLines, 0);
  std::printf("native segment: %d closing spins, best backbone rms %.3f A\n", nativeLines, best);
  EXPECT_LT(best, 3.0);
}

// A line already rated, applied again after Edit > Undo gave the user's
// loop back, gives every atom of the layer, hydrogens included, the place it
// had when first applied (to the last digit a PDB file writes): the
// hydrogens stayed where the loop before had left them.
TEST_F(LoopDatabaseTest, ALineBuildsTheSameLayerWhateverWasBuiltBefore) {
  MakeOwnLoopDatabase();
  const std::string path = Scan();
  ASSERT_GT(loopsFoundCount, 0u);
  ApplyLine(path, 0);  // built and rated
  const std::string once = LayerAsWritten(0);
  UndoLastAction();
  ASSERT_NE(once, LayerAsWritten(0)) << "the user's loop is the same";
  ApplyLine(path, 0);
  EXPECT_EQ(once, LayerAsWritten(0));
}

TEST_F(LoopDatabaseTest, RefusedDatabasesSayWhyAndChangeNothing) {
  MakeOwnLoopDatabase();
  const std::string good = ReadWholeFile(stuff + "/_loopDB_");
  ASSERT_GT(good.size(), 40u);
  const size_t entry = 16;  // the first entry's name
  struct Case {
    const char *what;
    std::string bytes;
    const char *message;
  };
  std::string v25 = good, mark = good, cut = good, longest = good, count = good, letters = good, nan = good,
              name = good, tooLong = good, hugeLongest = good;
  PutWord(&v25, 4, 25);
  PutWord(&mark, good.size() - 4, 7);
  cut.resize(good.size() - 30);
  PutWord(&longest, 12, 2);        // entries longer than the header's longest
  PutWord(&count, 8, 3);           // more entries announced than the file holds
  letters[entry + 16] = 'a';       // a letter that no result line can carry
  PutWord(&nan, entry + 16 + 16, 0x7FC00000);
  name[entry] = ' ';
  PutWord(&tooLong, entry + 8, 0x7FFFFFFF);
  PutWord(&hugeLongest, 12, 0x7FFFFFFF);
  const char *damaged = "The loop DB seems to be damaged.";
  const Case cases[] = {
      {"version 25", v25, "Bad version of loop DB:   (25)"},
      {"end mark", mark, damaged},
      {"cut short", cut, damaged},
      {"header longest", longest, damaged},
      {"entry count", count, damaged},
      {"letters", letters, damaged},
      {"NaN coordinate", nan, damaged},
      {"name", name, damaged},
      {"entry length", tooLong, damaged},
      {"huge longest", hugeLongest, "Not enough memory to hold the biggest chain"},
      {"empty", "", damaged},
  };
  const std::vector<double> before = Coordinates(0);
  for (const Case &c : cases) {
    WriteWholeFile(stuff + "/_loopDB_", c.bytes);
    shownMessages.clear();
    ScanLoopDatabase(0, first, kSpan);
    ASSERT_FALSE(shownMessages.empty()) << c.what;
    EXPECT_EQ(c.message, shownMessages.front()) << c.what;
    EXPECT_EQ(before, Coordinates(0)) << c.what;
  }
  unlink((stuff + "/_loopDB_").c_str());
  shownMessages.clear();
  EXPECT_EQ(1, ScanLoopDatabase(0, first, kSpan));
  EXPECT_EQ("Can't find '_loopDB_' in the '_stuff_' directory. This must be Downloaded from the WWW.",
            shownMessages.back());
}

// On a full disk the result file is cut short: it is removed and said.
TEST_F(LoopDatabaseTest, AResultFileCutShortByAFullDiskIsRemovedAndSaid) {
  MakeOwnLoopDatabase();
  const std::string report = SaveWithFileSizeLimit(64, [&] { return ScanLoopDatabase(0, first, kSpan); });
  EXPECT_EQ(report.substr(0, 2), "1\n");
  EXPECT_NE(report.find("Cannot write file: " + user + "/_loops_"), std::string::npos) << report;
  for (const std::string &name : FolderListing(user)) EXPECT_NE(name.rfind("_loops_", 0), 0u) << name;
}

TEST_F(LoopDatabaseTest, ADamagedEntryEndsTheScanKeepingTheLinesFoundBefore) {
  // Two entries: the fixture's loop, then the same with its end mark broken.
  short a = LoadResidues("1ubq_loop.pdb", 7, 8 + kSpan + 2);
  short b = LoadResidues("1ubq_copy.pdb", 7, 8 + kSpan + 2);
  MakeDatabase({a, b}, "1.8");
  std::string bytes = ReadWholeFile(stuff + "/_loopDB_");
  PutWord(&bytes, bytes.size() - 4, 0);
  WriteWholeFile(stuff + "/_loopDB_", bytes);
  const std::string path = Scan();
  ASSERT_GT(loopsFoundCount, 0u);
  EXPECT_EQ("The loop DB seems to be damaged.", shownMessages.front());
  EXPECT_EQ(6 + loopsFoundCount, TextLines(ReadWholeFile(path)).size());
  for (const std::string &line : TextLines(ReadWholeFile(path)))
    if (line.size() >= 77) EXPECT_EQ(16, atoi(line.substr(58, 11).c_str())) << "only the first entry's lines";
}

TEST_F(LoopDatabaseTest, ALineOfAnotherDatabaseIsNotApplied) {
  MakeOwnLoopDatabase();
  const std::string path = Scan();
  ASSERT_GT(loopsFoundCount, 0u);
  std::string bytes = ReadWholeFile(stuff + "/_loopDB_");
  bytes[16] = '2';  // another entry at that offset
  WriteWholeFile(stuff + "/_loopDB_", bytes);
  const std::vector<double> before = Coordinates(0);
  shownMessages.clear();
  ApplyLine(path, 0);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ("The current loop DB is not the same as the one used to find these loops", shownMessages.back());
  EXPECT_EQ(before, Coordinates(0));
  // A damaged entry at the right name: refused too, nothing built.
  bytes[16] = '1';
  PutWord(&bytes, bytes.size() - 4, 5);
  WriteWholeFile(stuff + "/_loopDB_", bytes);
  shownMessages.clear();
  ApplyLine(path, 0);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ("The loop DB seems to be damaged.", shownMessages.back());
  EXPECT_EQ(before, Coordinates(0));
}

TEST_F(LoopDatabaseTest, SequencesOfAMultipleOfEightLettersAreFollowedByEightZeroBytes) {
  for (int n : {7, 8, 16, 17}) {
    LoopDatabaseEntry e;
    std::memcpy(e.name, "9XYZ_", 5);
    e.count = n;
    e.resolution = 2.5f;
    e.sequence.assign(size_t(n), 'A');
    for (int i = 0; i < n * 4; i++) e.points.push_back({double(i), 1.0, 2.0});
    const std::string path = user + "/pad.db";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_EQ(0, WriteLoopDatabaseHeader(f, 1, n));
    ASSERT_EQ(0, WriteLoopDatabaseEntry(f, e));
    fclose(f);
    const size_t padded = size_t((n / 8 + 1) * 8);
    const std::string bytes = ReadWholeFile(path);
    EXPECT_EQ(16 + 16 + padded + size_t(n) * 48 + 4, bytes.size()) << n;
    EXPECT_EQ(std::string(padded - size_t(n), '\0'), bytes.substr(32 + size_t(n), padded - size_t(n))) << n;
    LoopDatabase db;
    ASSERT_EQ(0, OpenLoopDatabase(path.c_str(), &db, true));
    LoopDatabaseEntry back;
    ASSERT_EQ(0, ReadLoopDatabaseEntry(&db, &back)) << n;
    CloseLoopDatabase(&db);
    EXPECT_EQ(std::string(size_t(n), 'A'), std::string(back.sequence.begin(), back.sequence.end()));
    EXPECT_EQ(double(n * 4 - 1), back.points.back().x);
  }
}

TEST_F(LoopDatabaseTest, TheShippedDatabaseScansASixResidueGap) {
  // Thr 7 .. Thr 14 of ubiquitin: six groups rebuilt between Thr 7 and Thr 14.
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  first = GroupOfResidue(7);
  const std::string path = Scan(7);
  ASSERT_GT(loopsFoundCount, 0u);
  bool own = false;
  for (const std::string &line : TextLines(ReadWholeFile(path)))
    own |= line.rfind("1UBQ A    6 ", 0) == 0;  // the fixture is the database's first entry
  EXPECT_TRUE(own);
}

TEST_F(LoopDatabaseTest, TheToolsRefuseWhatTheyCannotUse) {
  // A layer that does not start with four linked amino acids.
  short l = LoadResidues("1ubq_short.pdb", 1, 3);
  ASSERT_GT(l, 0);
  shownMessages.clear();
  EXPECT_EQ(1, AppendToLoopDatabase(l));
  EXPECT_NE(std::string::npos, shownMessages.back().find(" cannot be added to loop DB because it does not start with a "
                                                         "peptidic chain of at least 4 aa"));
  // The big-endian database is never taken for the text one.
  MakeOwnLoopDatabase();
  const std::string db = ReadWholeFile(stuff + "/_loopDB_");
  EXPECT_EQ(1, AppendToLoopDatabase(0));
  EXPECT_EQ(db, ReadWholeFile(stuff + "/_loopDB_"));
  // Index and resolutions of the converted database.
  ASSERT_EQ(0, rename((stuff + "/_loopDB_").c_str(), (stuff + "/_loopDB_.flt").c_str()));
  ASSERT_EQ(0, WriteLoopDatabaseIndex());
  EXPECT_EQ("1UBQ\n", ReadWholeFile(stuff + "/loopDBindex.txt"));
  shownMessages.clear();
  EXPECT_EQ(1, SetLoopDatabaseResolutions());
  EXPECT_EQ("Can't read resolutions", shownMessages.back());
  WriteWholeFile(stuff + "/loopDBindex.resol", "2.75\n");
  ASSERT_EQ(0, SetLoopDatabaseResolutions());
  LoopDatabase d;
  ASSERT_EQ(0, OpenLoopDatabase((stuff + "/_loopDB_.xxx").c_str(), &d, false));
  LoopDatabaseEntry e;
  ASSERT_EQ(0, ReadLoopDatabaseEntry(&d, &e));
  CloseLoopDatabase(&d);
  EXPECT_FLOAT_EQ(2.75f, e.resolution);
  EXPECT_EQ(std::string("1UBQ_"), std::string(e.name));
}

TEST_F(LoopDatabaseTest, LoopClashesCountCaAndCbContactsWithTheLoop) {
  loopFirstGroup = first;
  loopGroupSpan = kSpan;
  const int16_t native = CountLoopClashes(0);
  // Lys 11's CA moved onto the CB of Ile 3: one more contact at least.
  const uint16_t ile3 = GroupOfResidue(3);
  Atoms(0, uint16_t(first + 3))[kAtomCA] = Atoms(0, ile3)[4];
  EXPECT_GT(CountLoopClashes(0), native);
}

TEST_F(LoopDatabaseTest, TheHitsModeKeepsCandidatesAndGivesTheLoopBack) {
  MakeOwnLoopDatabase();
  const std::vector<double> before = Coordinates(0);
  std::vector<LoopHit> hits(kLoopMaxHits);
  ASSERT_EQ(0, ScanLoopDatabase(0, first, kSpan, hits.data()));
  ASSERT_GT(loopsFoundCount, 0u);
  EXPECT_EQ(before, Coordinates(0));
  EXPECT_EQ(1, hits[0].segmentStart);
  EXPECT_EQ(std::string("1UBQ_"), std::string(hits[0].name));
  ASSERT_EQ(0, ApplyDatabaseLoopHit(hits[0]));
  const Point3D *last = Atoms(0, uint16_t(first + kSpan - 1)), *anchor = Atoms(0, uint16_t(first + kSpan));
  EXPECT_LT(PointDistance(last[kAtomC], anchor[kAtomN]), 1.835);
}

}  // namespace

namespace {

class LoopToolsTest : public LoopDatabaseTest {
 protected:
  // The torsions of the loop positions, for a table whose entry 0 of each
  // letter is the native one and entry 1 a left-handed turn.
  void NativeFirstTable() {
    DefaultLoopPhiPsiTable();
    for (uint16_t d = 0; d < kSpan; d++) {
      const uint16_t h = uint16_t(first + d);
      Point3D *p = Atoms(0, h);
      const int r = layerTable[0].groups[h]->code - 'A';
      loopPhiPsiTable[r][0][0] = DihedralAngle(Atoms(0, uint16_t(h - 1))[kAtomC], p[kAtomN], p[kAtomCA], p[kAtomC]);
      loopPhiPsiTable[r][0][1] = DihedralAngle(p[kAtomN], p[kAtomCA], p[kAtomC], Atoms(0, uint16_t(h + 1))[kAtomN]);
      loopPhiPsiTable[r][1][0] = 60;
      loopPhiPsiTable[r][1][1] = 30;
    }
  }
};

TEST_F(LoopToolsTest, ASideChainFitClosestToTheSavedOneKeepsItsConformation) {
  const uint16_t leu = first;  // Leu 8
  Group *G = layerTable[0].groups[leu];
  ASSERT_GT(G->atomCount, 5);
  const std::vector<Point3D> given(GroupAtoms(G) + 4, GroupAtoms(G) + G->atomCount);
  FitLoopSidechain(0, leu, true);
  double sum = 0;
  for (size_t i = 0; i < given.size(); i++) sum += std::pow(PointDistance(given[i], GroupAtoms(G)[4 + i]), 2);
  EXPECT_LT(std::sqrt(sum / double(given.size())), 1.0);
  // By contacts: some rotamer, every atom placed.
  FitLoopSidechain(0, leu, false);
  for (int i = 4; i < G->atomCount; i++) EXPECT_FALSE(IsMissing(GroupAtoms(G)[i])) << i;
}

TEST_F(LoopToolsTest, TheLigationKeepsTheAcceptableCandidateOfLowestEnergy) {
  NativeFirstTable();
  loopsFoundCount = 2;
  std::vector<LoopHit> hits(2);
  for (int d = 0; d < kSpan; d++) hits[1].positions[d] = 1;  // hits[0]: the native loop
  const short result = QuarnelLigation(0, first, kSpan, hits.data());
  int chosen = -1;
  for (int j = 0; j < 2; j++)
    if (hits[j].clashes < 5 && hits[j].forceFieldEnergy < kSpan * 1000.0f &&
        (chosen < 0 || hits[j].forceFieldEnergy < hits[chosen].forceFieldEnergy))
      chosen = j;
  std::printf("candidates: native clash %d FF %.1f; turned clash %d FF %.1f\n", hits[0].clashes,
              hits[0].forceFieldEnergy, hits[1].clashes, hits[1].forceFieldEnergy);
  EXPECT_EQ(0, chosen) << "the native loop has the lower energy";
  if (chosen < 0) {
    EXPECT_EQ(1, result);
    EXPECT_EQ(0u, loopsFoundCount);
    return;
  }
  ASSERT_EQ(0, result);
  // The layer holds the chosen candidate, its atoms marked without B-factor.
  // (Built with ideal bond lengths and angles: the native torsions give a
  // loop near the native one.)
  std::printf("chosen %d: backbone RMSD to the native loop %.3f A\n", chosen, RmsToNative());
  if (chosen == 0) EXPECT_LT(RmsToNative(), 0.75);
  else EXPECT_GT(RmsToNative(), 1.5);
  const Layer &L = layerTable[0];
  for (uint16_t g = first; g < first + kSpan; g++)
    for (int i = 0; i < L.groups[g]->atomCount; i++) EXPECT_EQ(kNoBFactor, L.atomRecords[g][i].bFactor);
}

TEST_F(LoopToolsTest, ThePhiPsiDumpWritesOneTableLineOfTheSelectedGroups) {
  const Layer &L = layerTable[0];
  for (uint32_t g = 0; g < L.groupCount; g++) L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  L.groups[3]->flags |= kGroupSelected;
  L.groups[5]->flags |= kGroupSelected;
  L.groups[20]->flags |= kGroupSelected;  // beyond group 16: left out
  ASSERT_EQ(0, AppendSelectedPhiPsi());
  ASSERT_EQ(0, AppendSelectedPhiPsi());
  double phi3, psi3, phi5, psi5;
  GetPhiPsi(0, 3, &phi3, &psi3);
  GetPhiPsi(0, 5, &phi5, &psi5);
  char want[128];
  snprintf(want, sizeof want, "A    2 %6.1f%6.1f%6.1f%6.1f\n", phi3, psi3, phi5, psi5);
  EXPECT_EQ(std::string(want) + want, ReadWholeFile(stuff + "/_angles_"));
}

TEST_F(LoopToolsTest, AnEntryWhoseResolutionIsNotGivenIsLeftOut) {
  short a = LoadResidues("1ubq_a.pdb", 1, 20), b = LoadResidues("2abc_b.pdb", 30, 50);
  ASSERT_GT(b, a);
  ASSERT_EQ(0, AppendToLoopDatabase(a));
  ASSERT_EQ(0, AppendToLoopDatabase(b));
  const std::vector<std::string> text = TextLines(ReadWholeFile(stuff + "/_loopDB_"));
  EXPECT_EQ("#loop_DB         2.    20. qorta 260", text[0]);
  HeadlessAnswerDialogText(4, "2");
  HeadlessAnswerDialog(2);  // Cancel for the first
  HeadlessAnswerDialogText(4, "2.5");
  HeadlessAnswerDialog(1);
  ASSERT_EQ(0, ConvertLoopDatabaseText());
  ASSERT_EQ(0, ConvertLoopDatabaseToFloat());
  LoopDatabase db;
  ASSERT_EQ(0, OpenLoopDatabase((stuff + "/_loopDB_.flt").c_str(), &db, false));
  EXPECT_EQ(1, db.count);
  LoopDatabaseEntry e;
  ASSERT_EQ(0, ReadLoopDatabaseEntry(&db, &e));
  CloseLoopDatabase(&db);
  EXPECT_EQ(std::string("2ABC_"), std::string(e.name));
  EXPECT_EQ(20, e.count);  // residue 50 is the chain's last: not linked on
  EXPECT_FLOAT_EQ(2.5f, e.resolution);
}

}  // namespace
