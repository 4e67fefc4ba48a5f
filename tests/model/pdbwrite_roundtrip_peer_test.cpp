// The writer's round trip through gemmi, one row per kind of value that can
// leave the PDB columns: every written file reads back in gemmi exactly as
// the layer holds it (occupancy and B-factor as their columns hold them), or
// the save is refused with a message and nothing is written.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "support/run_command.h"
#include "windows/messages.h"

namespace {

// Prints v with the given decimals and drops the sign of a negative zero: -0.0004 at three
// decimals gives "0.000", the same text as a value rounded to zero from above.
std::string Fixed(double v, int decimals) {
  char text[48];
  snprintf(text, sizeof text, "%.*f", decimals, v);
  std::string s = text;
  if (s[0] == '-' && std::strtod(s.c_str(), nullptr) == 0) s.erase(0, 1);
  return s;
}

// Residue number and insertion code of a group's number text, decimal or
// hybrid-36 as other programs write it.
void NumberOf(const char *text, long *number, std::string *insertion) {
  insertion->clear();
  // strtol stops at the first character after the decimal digits, and that one is the insertion
  // code: "52A" gives 52 and "A".
  if (isdigit((unsigned char)text[0]) || text[0] == '-') {
    char *end;
    *number = strtol(text, &end, 10);
    if (*end) *insertion = std::string(1, *end);
    return;
  }
  // Four base-36 digits are shifted so that the upper-case block starts at 10000. "A000" is 466560
  // in base 36, less 466560, plus 10000; "ZZZZ" comes to 1223055, and the 26 * 36^3 added for
  // lower case puts "a000" right after it at 1223056.
  const char *digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  bool lower = islower((unsigned char)text[0]);
  long v = 0;
  for (int i = 0; i < 4; i++) v = v * 36 + long(strchr(digits, toupper((unsigned char)text[i])) - digits);
  *number = v - 10 * 36 * 36 * 36 + 10000 + (lower ? 26L * 36 * 36 * 36 : 0);
  if (text[4]) *insertion = std::string(1, text[4]);
}

// strnlen bounds the read at n because a field such as the single chain character has no
// terminator. Spaces are removed wherever they stand, so padding does not affect the comparison.
std::string TrimmedField(const char *s, size_t n) {
  std::string out(s, strnlen(s, n));
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

// The limits are what six characters with two decimals can show: 9999999 becomes 999.99 and
// -100000 becomes -99.99.
double Column(int32_t hundredths) { return std::max(-9999, std::min(99999, hundredths)) / 100.0; }

// Layer 0 as the writer puts it out, in gemmi's line format without the serial.
std::vector<std::string> AtomRecords() {
  std::vector<std::string> out;
  const Layer &L = layerTable[0];
  bool raw = L.flags & kLayerRawSequence;
  // Name of the last group that is not an OXT pseudo-group; the OXT that follows is expected under
  // it.
  std::string previous;
  for (uint32_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (g->flags & kGroupNTermPseudo) continue;
    bool oxt = g->flags & kGroupCTermPseudo;
    // Outside an OXT group, code 'X' means that the group's last atom is not expected in the file,
    // so the count is one short.
    uint32_t atoms = g->atomCount - (g->code == 'X' && !oxt ? 1 : 0);
    long number;
    std::string insertion;
    NumberOf(g->number, &number, &insertion);
    std::string residue = oxt ? previous : TrimmedField(g->name, 3);
    for (uint32_t a = 0; a < atoms; a++) {
      Point3D p = GroupAtoms(g)[a];
      // A missing atom leaves no line, except in a raw-sequence layer, where it is expected with
      // 9999.999 in all three coordinates.
      if (IsMissing(p)) {
        if (!raw) continue;
        p = Point3D{9999.999, 9999.999, 9999.999};
      }
      const AtomRecord &r = L.atomRecords[gi][a];
      out.push_back(TrimmedField(&g->chain, 1) + "|" + std::to_string(number) + "|" + insertion + "|" + residue + "|" +
                    (oxt ? "OXT" : TrimmedField(r.atomName, 4)) + "|" + Fixed(p.x, 3) + "|" + Fixed(p.y, 3) + "|" +
                    Fixed(p.z, 3) + "|" + Fixed(Column(r.occupancy), 2) + "|" + Fixed(Column(r.bFactor), 2));
    }
    if (!oxt) previous = TrimmedField(g->name, 3);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct GemmiAtoms {
  std::vector<std::string> atoms;  // sorted, without the serial
  long lastSerial = 0;
  size_t serials = 0;  // distinct serial numbers
};

GemmiAtoms ReadWithGemmi(const std::string &path) {
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/model/gemmi_atoms.py " + path,
                          &out);
  EXPECT_EQ(status, 0) << out.substr(0, 500);
  GemmiAtoms g;
  std::vector<long> serials;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // The serial is the last field, so the line is cut at its last bar, and what remains has the
    // field order of AtomRecords. Lines with no bar are passed over.
    size_t bar = line.rfind('|');
    if (bar == std::string::npos) continue;
    serials.push_back(atol(line.c_str() + bar + 1));
    g.atoms.push_back(line.substr(0, bar));
  }
  std::sort(g.atoms.begin(), g.atoms.end());
  // This has to come before the serials are sorted, since afterwards the back would be the largest
  // serial instead of the last one printed.
  if (!serials.empty()) g.lastSerial = serials.back();
  std::sort(serials.begin(), serials.end());
  g.serials = size_t(std::unique(serials.begin(), serials.end()) - serials.begin());
  return g;
}

std::string Folder() { return ScratchFolder("pdbwrite-roundtrip"); }

int LoadText(const std::string &name, const std::string &text, bool sequence = false) {
  std::string path = Folder() + "/" + name;
  WriteWholeFile(path, text);
  // The load mode is a global and is put back to 0 before returning; otherwise later loads in this
  // process would run in sequence mode too.
  sequenceLoadMode = sequence ? 1 : 0;
  int n = LoadForTest(path);
  sequenceLoadMode = 0;
  return n;
}

// Glycines numbered by the text of columns 23-27, the way another program
// writes residue numbers from 10000 on.  (The lower-case block after "ZZZZ"
// is left out: the gemmi here reads "a000" as "A000".)
std::string HybridNumbered() {
  const char *numbers[] = {"9999 ", "A000 ", "A001 ", "A001A", "A00Z ", "ZZZZ "};
  std::string pdb;
  int serial = 1;
  double x = 0;
  for (const char *n : numbers) {
    const char *names[] = {" N  ", " CA ", " C  ", " O  "};
    for (int a = 0; a < 4; a++) {
      std::string line = PdbAtom(false, serial++, names[a], "GLY", 'A', 1, x + a * 1.2, a * 0.7, 0.5 * a, ' ',
                                 0.25 * (a + 1), 10.0 + a);
      // PdbAtom is passed residue number 1, and the five characters for number and insertion code
      // are then overwritten. The texts in the list are exactly five long, which keeps the columns
      // after them in place.
      line.replace(22, 5, n);
      pdb += line;
    }
    x += 3.8;
  }
  return pdb + "END\n";
}

std::string RandomSequence(size_t n) {
  // The fixed seed makes calls with the same n return the same letters. The probe test depends on
  // this when it builds its sequence twice.
  std::mt19937 random(29);
  const char *letters = "ACDEFGHIKLMNPQRSTVWY";
  std::string s = ">random\n";
  for (size_t i = 0; i < n; i++) s += letters[random() % 20];
  return s + "\n";
}

struct Row {
  const char *name;
  std::function<void()> make;  // loads and changes layer 0
  bool refused;
  bool project;
  long lastSerial;  // 0: not checked
};

void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

class WriterRoundTrip : public testing::TestWithParam<Row> {};

TEST_P(WriterRoundTrip, ReadsBackEqualInGemmiOrIsRefused) {
  const Row &row = GetParam();
  ResetLayerState("pdbwrite-roundtrip");
  ScriptModelCount(true, 1);
  rebuildSideChains = 0;
  row.make();
  // A failed ASSERT inside make leaves only that lambda, so the test checks here that a layer is
  // loaded before it goes on.
  ASSERT_GE(lastLayerIndex, 0);
  std::string path = Folder() + "/" + row.name + ".pdb";
  ResetHeadlessDialogs();
  short result = row.project ? SaveProjectToFile(path.c_str()) : SaveLayerToFile(0, path.c_str(), true);
  if (row.refused) {
    EXPECT_EQ(result, 1);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_NE(shownMessages[0].find("was not saved"), std::string::npos) << shownMessages[0];
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing is written";
    return;
  }
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];
  GemmiAtoms read = ReadWithGemmi(path);
  std::vector<std::string> expected = AtomRecords();
  ASSERT_EQ(read.atoms.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) ASSERT_EQ(read.atoms[i], expected[i]) << i;
  EXPECT_EQ(read.serials, expected.size()) << "every atom has its own serial";
  if (row.lastSerial) {
    EXPECT_EQ(read.lastSerial, row.lastSerial);
  }
}

void Load1ubq() { ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1); }

// In the last row 25002 glycines of four atoms give 100008 serials, so the numbering runs past
// 99999.
const Row kRows[] = {
    {"below-the-columns", [] { Load1ubq(); GroupAtoms(layerTable[0].groups[20])[2].x = -1000.0; }, true, false, 0},
    {"above-the-columns", [] { Load1ubq(); GroupAtoms(layerTable[0].groups[70])[0].z = 10000.0; }, true, false, 0},
    {"project-beyond-the-columns",
     [] {
       Load1ubq();
       // The second copy becomes layer 1, and only that one is out of range: one such layer must
       // refuse the whole project.
       Load1ubq();
       GroupAtoms(layerTable[1].groups[5])[1].y = -4321.0;
     },
     true, true, 0},
    {"at-the-column-edges",
     [] {
       Load1ubq();
       GroupAtoms(layerTable[0].groups[3])[1] = Point3D{-999.999, 9999.999, -999.999};
       // x stops at 9999.98 because an x of 9999.99 counts as missing when read back and is
       // refused; y and z may go up to 9999.999.
       GroupAtoms(layerTable[0].groups[4])[1] = Point3D{9999.98, -999.999, 9999.999};
     },
     false, false, 0},
    {"hybrid-36-numbers", [] { ASSERT_EQ(LoadText("hybrid.pdb", HybridNumbered()), 1); }, false, false, 0},
    {"built-numbers-beyond-9999",
     [] {
       Load1ubq();
       // Group 9 gets 9999 and group 10 gets 10000, so the numbering crosses from decimal to
       // hybrid-36 inside the layer.
       for (uint32_t i = 0; i < layerTable[0].groupCount; i++)
         snprintf(layerTable[0].groups[i]->number, sizeof layerTable[0].groups[i]->number, "%u", 9990 + i);
     },
     false, false, 0},
    {"large-occupancy-and-b",
     [] {
       Load1ubq();
       Layer &L = layerTable[0];
       int32_t values[] = {9999999, 100000, 99999, 10000, 9999, 9998, -9999, -100000};
       // Forty groups run through the eight values five times. The B-factors are shifted by three
       // places, so a group's two values differ in their place in the list.
       for (uint32_t i = 0; i < 40; i++) {
         L.atomRecords[i][0].occupancy = values[i % 8];
         L.atomRecords[i][1].bFactor = values[(i + 3) % 8];
       }
     },
     false, false, 0},
    {"raw-sequence-of-1500-as-a-project", [] { ASSERT_EQ(LoadText("s1500.txt", RandomSequence(1500), true), 1); },
     false, true, 0},
    {"serials-beyond-99999",
     [] { ASSERT_EQ(LoadText("g25002.txt", ">g\n" + std::string(25002, 'G') + "\n", true), 1); }, false, false,
     100008},
};

INSTANTIATE_TEST_SUITE_P(Rows, WriterRoundTrip, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row> &info) {
                           // googletest accepts only letters, digits and underscores in a test
                           // name.
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The probe writes a raw sequence loaded as Load Raw Sequence loads it.
TEST(ProbeWritesSequences, ARawSequenceIsLoadedAndWritten) {
  std::string folder = ResetLayerState("probe-sequence");
  std::string fasta = folder + "/s.fasta", out = folder + "/s.pdb";
  WriteWholeFile(fasta, RandomSequence(1500));
  std::string log;
  std::string probe = std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe";
  ASSERT_EQ(RunCommand("QORTA_USRSTUFF=" + folder + " QORTA_BASE=" + CELVANE_SOURCE_DIR + " " + probe +
                           " write --sequence " + fasta + " " + out,
                       &log),
            0)
      << log;
  EXPECT_EQ(log.find("message"), std::string::npos) << log;
  GemmiAtoms read = ReadWithGemmi(out);
  // The same as loading the sequence here and saving it.
  ResetLayerState("probe-sequence-here");
  ASSERT_EQ(LoadText("s.fasta", RandomSequence(1500), true), 1);
  EXPECT_TRUE(layerTable[0].flags & kLayerRawSequence);
  std::vector<std::string> expected = AtomRecords();
  ASSERT_EQ(read.atoms.size(), expected.size());
  EXPECT_TRUE(read.atoms == expected);
  // More than 10500 atoms must be there, so two equally short lists cannot pass.
  EXPECT_GT(expected.size(), 1500u * 7);
}

}  // namespace
