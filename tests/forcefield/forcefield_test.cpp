// GROMOS96 force field: the parameter and topology readers, the set-up of a
// layer (names, slots, charges, chain ends, pair lists, error list) and the
// force-field hydrogens, on real entries and small hand-made cases.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "building/termini.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "shell/commands/hydrogens.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/dialogs.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// A file that cannot be opened reads as an empty string: the stream buffer yields no characters
// and nothing reports it. A wrong path therefore shows up later, as a failed comparison or as an
// empty parameter file.
std::string ReadAll(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces the whole file. Binary mode keeps the bytes as given, and the stream closes on return,
// so a loader called on the next line sees the complete text.
void WriteAll(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Tests read the shipped data from the source tree through this path and write their changes to
// the scratch copy, so no test alters the shipped files.
std::string Source(const std::string &rel) { return std::string(CELVANE_SOURCE_DIR) + "/" + rel; }

// Lines of the error list of the last set-up below its fixed head.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  std::istringstream s(ReadAll(errorListPath));
  std::string line;
  int n = 0;
  while (std::getline(s, line))
    if (++n > 15 && !line.empty()) out.push_back(line);
  return out;
}

// Compares whole lines, so a message with a different path or a trailing blank does not count as
// found.
bool Has(const std::vector<std::string> &lines, const std::string &text) {
  for (const std::string &l : lines)
    if (l == text) return true;
  return false;
}

// Gives each test a private data folder and points baseFolder at it, so a test can damage or
// rewrite parameters and topologies before the loaders read them. The loaders and the layer table
// work on global state, which SetUp and TearDown reset around every test.
class ForceField : public testing::Test {
 protected:
  std::string scratch;

  // The order matters: folders are made parent first, the data files are copied, baseFolder is
  // redirected, and FreeForceField then drops tables an earlier test may have left. Without that
  // last step a test could run on parameters from another test's folder.
  void SetUp() override {
    ResetForLoading();
    scratch = ScratchFolder("forcefield");
    // A data folder of its own: the shipped parameters, and topologies a
    // test may replace.
    mkdir((scratch + "/_stuff_").c_str(), 0755);
    mkdir((scratch + "/_stuff_/grmtopol").c_str(), 0755);
    mkdir((scratch + "/_stuff_/grmparam").c_str(), 0755);
    mkdir((scratch + "/_stuff_/topology").c_str(), 0755);
    mkdir((scratch + "/usr").c_str(), 0755);
    for (const char *f : {"bonds.prm", "angles.prm", "improper.prm", "torsion.prm", "nonbonds.prm", "nbondsel.prm"})
      WriteAll(scratch + "/_stuff_/grmparam/" + f, ReadAll(Source(std::string("_stuff_/grmparam/") + f)));
    // Building-block names, not plain residue names: lysine is LYSH, histidine HISA or HISB, and
    // cysteine has a block for each bonding state. A block left out of this list would give
    // "Unknown Topology" lines in tests that expect none.
    for (const char *b : {"ALA", "ARG", "ASN", "ASP", "CYS", "CYSH", "CYS1", "CYS2", "GLN", "GLU", "GLY", "HISA",
                          "HISB", "ILE", "LEU", "LYSH", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL",
                          "HHT", "OXT", "HOH", "ZN", "CA", "MG", "NA", "CL", "CU"})
      WriteAll(Tpl(b), ReadAll(Source(std::string("_stuff_/grmtopol/") + b + ".tpl")));
    WriteAll(scratch + "/_stuff_/topology/ZN.het", ReadAll(Source("_stuff_/topology/ZN.het")));
    snprintf(baseFolder, sizeof baseFolder, "%s", scratch.c_str());
    snprintf(userFolder, sizeof userFolder, "%s/usr", scratch.c_str());
    FreeForceField();
    chargeModel = 0;
  }
  // Some tests leave chargeModel at 1 or 2 and topologies in the slots. Both are undone here so
  // that the order of the tests does not matter.
  void TearDown() override {
    CloseLoadedLayers();
    FreeForceField();
    chargeModel = 0;
  }

  // Path of a block's topology in the scratch copy. The tests also build the expected error
  // messages from it, since those quote the full path.
  std::string Tpl(const std::string &block) { return scratch + "/_stuff_/grmtopol/" + block + ".tpl"; }
  std::string Prm(const std::string &file) { return scratch + "/_stuff_/grmparam/" + file; }

  // Replaces the first occurrence of from in a shipped topology.
  void EditTpl(const std::string &block, const std::string &from, const std::string &to) {
    // The assertion catches a shipped topology whose text no longer contains the expected line;
    // without it the edit would do nothing and the test would check an undamaged file. It returns
    // from this helper only, so the calling test goes on, already marked as failed. Several edits
    // of one block add up, since each reads the file again.
    std::string t = ReadAll(Tpl(block));
    size_t k = t.find(from);
    ASSERT_NE(std::string::npos, k) << from;
    t.replace(k, from.size(), to);
    WriteAll(Tpl(block), t);
  }

  // A PDB file of the fixture's ATOM/HETATM lines that keep accepts.
  std::string Subset(const char *fixture, const std::function<bool(const std::string &)> &keep) {
    // Other records, TER among them, are dropped, so the loader sees bare coordinates. The column
    // layout of the kept lines is untouched.
    std::istringstream in(ReadAll(FixturePath(fixture)));
    std::string line, out;
    while (std::getline(in, line))
      if ((line.compare(0, 4, "ATOM") == 0 || line.compare(0, 6, "HETATM") == 0) && keep(line)) out += line + "\n";
    out += "END\n";
    // A new number for each call keeps two subsets of one test apart; with a single name the
    // second would overwrite the first.
    std::string path = scratch + "/subset" + std::to_string(subsetCount++) + ".pdb";
    WriteAll(path, out);
    return path;
  }
  int subsetCount = 0;

  // The index is taken before loading because the first model read goes into the slot after the
  // current last layer. The check is EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  short Load(const std::string &path) {
    short layer = short(lastLayerIndex + 1);
    EXPECT_GE(LoadAllModels(path.c_str()), 1) << path;
    return layer;
  }

  // Loads a file, adds both terminal groups and sets the force field up.
  short SetUpFile(const std::string &path) {
    // The terminal groups go in before the set-up, which ties the first and last residues to them:
    // the end residues' terms reach into the "OXT" group and "HHT" has bonds into the residue
    // after it. Added later, they would have no topology.
    short layer = Load(path);
    AddCTerminalOxygens(layer);
    AddNTerminalHydrogens(layer);
    EXPECT_EQ(0, SetupForceField(layer));
    return layer;
  }

  // Finds a residue by its number text; chain 0 accepts any chain and the first match wins.
  // Terminal groups are skipped by name, so the search gives the residue itself even where an
  // "HHT" or "OXT" carries the same number. Callers reach those groups as the result minus or plus
  // 1. Returns -1 when nothing matches.
  static int FindGroup(short layer, const char *number, char chain = 0) {
    const Layer &L = layerTable[layer];
    for (int g = 0; g < L.groupCount; g++)
      if (strcmp(L.groups[g]->number, number) == 0 && (!chain || L.groups[g]->chain == chain) &&
          strcmp(L.groups[g]->name, "HHT") != 0 && strcmp(L.groups[g]->name, "OXT") != 0)
        return g;
    return -1;
  }
  // Names are compared over four characters with their blanks, so " CD " must be written in full.
  // The search runs past atomCount into the hydrogen slots, which is how "1HE2" is found. Returns
  // -1 when the atom is absent.
  static int FindAtom(short layer, int group, const char *name) {
    const Layer &L = layerTable[layer];
    const Group *g = L.groups[group];
    for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++)
      if (strncmp(L.atomRecords[group][a].atomName, name, 4) == 0) return a;
    return -1;
  }
  // The resolved pair kinds of one atom: partner position -> kind.
  static std::map<const Point3D *, int> Pairs(short layer, int group, int atom) {
    // A null list and a list holding nothing but its end mark both give an empty map, and entries
    // without a resolved partner are skipped. A partner listed twice would collapse into one map
    // entry, so a test for duplicates has to walk the list itself.
    std::map<const Point3D *, int> m;
    for (const AtomPairEntry *e = layerTable[layer].atomRecords[group][atom].pairList; e && e->group != kEndMark; e++)
      if (e->partner) m[e->partner] = e->kind;
    return m;
  }
  // The address matters here, not the coordinates: pair entries point at the partner's position
  // inside its group, so this pointer serves as the key into the map Pairs returns.
  static const Point3D *At(short layer, int group, int atom) { return &GroupAtoms(layerTable[layer].groups[group])[atom]; }

  // Appends a one-atom hetero group at position p.
  static int AddAtomGroup(short layer, const char *resName, const char *atomName, Point3D p, uint16_t element,
                          uint16_t hbondClass) {
    // The layer's arrays are grown first so that index groupCount is valid for the new group and
    // its records. Nothing here marks the topology as stale; a test that wants the set-up to see
    // the new group sets that flag itself.
    Layer &L = layerTable[layer];
    EXPECT_EQ(0, GrowLayerGroups(&L, L.groupCount));
    Group *g;
    AtomRecord *r;
    EXPECT_EQ(0, NewGroup(2, &g, &r));
    snprintf(g->name, sizeof g->name, "%s", resName);
    snprintf(g->number, sizeof g->number, "900");
    g->code = kHeteroCode;
    g->atomCount = 1;
    g->chain = 'Z';
    // Five bytes are the four-character name and its terminator, so callers must pass names padded
    // to exactly four characters, such as "ZN  " or " O  ".
    memcpy(r[0].atomName, atomName, 5);
    r[0].element = element;
    r[0].hbondClass = hbondClass;
    // An arbitrary value that HetTopologiesAndUnusedRoutines reads back through FindHetAtom.
    r[0].bFactor = 1234;
    GroupAtoms(g)[0] = p;
    L.groups[L.groupCount] = g;
    L.atomRecords[L.groupCount] = r;
    // The count rises after the value is taken, so the caller gets the index of the group just
    // added.
    return L.groupCount++;
  }
};

// Builds a filter for Subset. The set and the chain are captured by value because the filter
// outlives this call. The length test comes first, since the other tests read columns up to 26.
// Waters are refused even when their number is in the set, because the comparison with "HOH" is
// non-zero for other residue names only.
std::function<bool(const std::string &)> Residues(std::set<int> numbers, char chain = 'A') {
  return [numbers, chain](const std::string &l) {
    return l.size() > 26 && l[21] == chain && numbers.count(std::stoi(l.substr(22, 4))) && l.compare(17, 3, "HOH");
  };
}

// ---- Parameter files ----------------------------------------------------------

struct ParamCase {
  const char *what;
  // An empty name stands for the case in which bonds.prm is deleted instead of rewritten.
  const char *file;
  std::string text;
  int count;            // entries loaded; -1 the table stays absent
  const char *message;  // the one message shown, or ""
};

std::string BondFile(const std::string &header, const std::string &count, const std::string &entries) {
  return header + "\n" + count + "\n#\n#\n#\n#\n" + entries;
}

// The reader accepts more text after this header but refuses another version number, as the first
// two cases below show.
const std::string kBondHeader = "#GROMOS96 Bond Parameters for Celvane 3.5";

class ParamFiles : public ForceField, public testing::WithParamInterface<ParamCase> {};

// Runs the bond reader on one prepared file and checks three things together: whether a table
// exists, how many entries it has, and which message was shown.
TEST_P(ParamFiles, LoadOrRefuseWithOneMessage) {
  const ParamCase &c = GetParam();
  if (c.file[0])
    WriteAll(Prm(c.file), c.text);
  else
    unlink(Prm("bonds.prm").c_str());
  // Messages from the fixture's set-up are dropped here, so the count below covers LoadBondParams
  // alone.
  ResetHeadlessDialogs();
  LoadBondParams();
  // A refused file leaves a null table and a count of 0. An accepted file with count 0 also has a
  // count of 0 but a table that is not null, so the pointer tells the two apart.
  if (c.count < 0) {
    EXPECT_EQ(nullptr, bondParams) << c.what;
    EXPECT_EQ(0u, bondParamCount) << c.what;
  } else {
    EXPECT_NE(nullptr, bondParams) << c.what;
    EXPECT_EQ(uint32_t(c.count), bondParamCount) << c.what;
  }
  if (c.message[0]) {
    // ASSERT, because the next line indexes the first message and must not run on an empty list.
    ASSERT_EQ(1u, shownMessages.size()) << c.what;
    EXPECT_EQ(c.message, shownMessages[0]) << c.what;
  } else {
    EXPECT_TRUE(shownMessages.empty()) << c.what;
  }
}

// Each refused file gives up the whole table, even when some entries are good: the case with a
// count of 3 and one entry leaves no table rather than a table of one. The code 65541 is 65536 +
// 5, so a reader that cut it to 16 bits would accept it as 5.
INSTANTIATE_TEST_SUITE_P(
    Bonds, ParamFiles,
    testing::Values(
        ParamCase{"header with a date after it", "bonds.prm",
                  BondFile(kBondHeader + " 2026-12-14", "1", "H     OA    1.5700e+07 0.1000 1\n"), 1, ""},
        ParamCase{"another version", "bonds.prm",
                  BondFile("#GROMOS96 Bond Parameters for Celvane 3.6", "1", "H     OA    1.5700e+07 0.1000 1\n"), -1,
                  "The file bonds.prm has a bad format"},
        ParamCase{"count 0", "bonds.prm", BondFile(kBondHeader, "0", ""), 0, ""},
        ParamCase{"file shorter than its count", "bonds.prm",
                  BondFile(kBondHeader, "3", "H     OA    1.5700e+07 0.1000 1\n"), -1,
                  "The file bonds.prm has a bad format"},
        ParamCase{"entry whose numbers do not parse", "bonds.prm",
                  BondFile(kBondHeader, "1", "H     OA    fifteen\n"), -1, "The file bonds.prm has a bad format"},
        ParamCase{"code beyond 16 bits (65541 is not code 5)", "bonds.prm",
                  BondFile(kBondHeader, "1", "H     OA    1.5700e+07 0.1000 65541\n"), -1,
                  "The file bonds.prm has a bad format"},
        ParamCase{"code that is no number", "bonds.prm", BondFile(kBondHeader, "1", "H     OA    1.5700e+07 0.1000 nan\n"),
                  -1, "The file bonds.prm has a bad format"},
        ParamCase{"no file", "", "", -1, "Cannot open file bonds.prm"}));

// Checks values after conversion, not as written: angles are stored as cosines and the improper
// angle in radians. The files hold one or two entries so that each expected number can be read off
// the text.
TEST_F(ForceField, ParameterValuesAndLookupsByCode) {
  // Both entries carry code 7 on purpose, with lengths 0.1 and 0.2. The lookup must give 0.1,
  // while the second entry stays reachable by index, its one-letter type padded to four
  // characters.
  WriteAll(Prm("bonds.prm"), BondFile(kBondHeader, "2", "A     B     1.0e+07 0.1000 7\nC     D     2.0e+07 0.2000 7\n"));
  WriteAll(Prm("angles.prm"), "#GROMOS96 Angles Parameters for Celvane 3.5\n2\n#\n#\n#\n#\n"
                              "X     Y     Z     100.00 180.00 1\nX     Y     Z     100.00 90.00 2\n");
  WriteAll(Prm("improper.prm"), "#GROMOS96 Improper Parameters for Celvane 3.5\n1\n#\n#\n#\n#\n"
                                "X    X    X    X    0.1020000 35.26439 2\n");
  WriteAll(Prm("torsion.prm"), "#GROMOS96 Torsion Parameters for Celvane 3.5\n1\n#\n#\n#\n#\n"
                               "X     X     X     X   5.860 -1.0 3 4\n");
  LoadBondParams();
  LoadAngleParams();
  LoadImproperParams();
  LoadTorsionParams();
  ASSERT_NE(nullptr, FindBondParam(7));
  EXPECT_DOUBLE_EQ(0.1, FindBondParam(7)->b0);  // the first entry of a code wins
  EXPECT_EQ(nullptr, FindBondParam(8));
  EXPECT_EQ(0, memcmp(bondParams[1].typeA, "C   ", 4));
  // The file gives 180 and 90 degrees, so the stored cosines are -1 and 0. The tolerance allows
  // for the cosine of 90 degrees not being exactly 0 in floating point.
  EXPECT_NEAR(-1.0, FindAngleParam(1)->cosTheta0, 1e-12);
  EXPECT_NEAR(0.0, FindAngleParam(2)->cosTheta0, 1e-12);
  // 35.26439 degrees times pi / 180 is 0.6154797 radians.
  EXPECT_NEAR(0.6154797, FindImproperParam(2)->xi0, 1e-7);
  // The torsion line "5.860 -1.0 3 4" reads as force constant, cosine of the phase, multiplicity
  // and code, so the lookup by 4 gives multiplicity 3.
  EXPECT_EQ(3, FindTorsionParam(4)->multiplicity);
  EXPECT_DOUBLE_EQ(-1.0, FindTorsionParam(4)->cosDelta);
  // After the release a lookup must return null instead of reading the freed table.
  FreeBondedParams();
  EXPECT_EQ(nullptr, bondParams);
  EXPECT_EQ(nullptr, FindBondParam(7));
}

// Makes a table of n types. The name is padded to ten characters, "T9" with 8 blanks and "T10"
// with 7, so the numbers start in the same column on every line for n up to 100. The four values
// are the C6 root and the three C12 roots, followed by the type's number counted from 1.
std::string NonBonded(int n) {
  std::string t = "#GROMOS96 NonBonded Parameters for Celvane 3.5\n" + std::to_string(n) + "\n#\n#\n#\n#\n";
  for (int i = 0; i < n; i++) t += "T" + std::to_string(i) + std::string(i < 10 ? 8 : 7, ' ') + " 0.05 0.001 0.002 0.003 " + std::to_string(i + 1) + "\n";
  return t;
}

// Writes n x n classes in row order; cls gets the row and the column, both from 0. The count in
// the head is a separate argument because it is compared with the number of types, not with the
// number of lines.
std::string Selection(int count, int n, const std::function<int(int, int)> &cls) {
  std::string t = "#GROMOS96 NonBonded Parameters Selection for Celvane 3.5\n" + std::to_string(count) + "\n#\n#\n#\n#\n";
  for (int k = 0; k < n * n; k++) t += "A     B         " + std::to_string(cls(k / n, k % n)) + "\n";
  return t;
}

TEST_F(ForceField, SelectionMatrixIsRowMajorAndCountMustMatch) {
  WriteAll(Prm("nonbonds.prm"), NonBonded(40));
  // Line k of the matrix holds class 1 + (k mod 3): type 3 meets type 5 at line 2 x 40 + 4 = 84.
  WriteAll(Prm("nbondsel.prm"), Selection(40, 40, [](int i, int j) { return 1 + (i * 40 + j) % 3; }));
  LoadNonBondParams();
  LoadNonBondSelection();
  ASSERT_EQ(40u, nonBondParamCount);
  ASSERT_NE(nullptr, nonBondSelection);
  EXPECT_EQ(1 + 84 % 3, nonBondSelection[2 * 40 + 4]);
  // The first number on the line is the C6 root, so index 1 of the three C12 roots is the third
  // number, 0.002.
  EXPECT_DOUBLE_EQ(0.002, nonBondParams[39].sqrtC12[1]);
  // The tables must go before each new attempt, so that the loaders read the rewritten file and a
  // null selection afterwards means that this file was refused.
  FreeForceField();
  ResetHeadlessDialogs();
  // The file agrees with itself (41 types, 41 x 41 classes) and is refused only because the
  // non-bonded table holds 40.
  WriteAll(Prm("nbondsel.prm"), Selection(41, 41, [](int, int) { return 1; }));
  LoadNonBondParams();
  LoadNonBondSelection();
  EXPECT_EQ(nullptr, nonBondSelection);
  ASSERT_EQ(1u, shownMessages.size());
  EXPECT_EQ("The file nbondsel.prm does not contain the same number of params as nonbonds.prm", shownMessages[0]);
  // A class outside 1-3 would index past the record: the file is refused.
  FreeForceField();
  // One entry of 1600 is out of range, the one at 7 x 40 + 3 = 283, and that is enough to refuse
  // the whole matrix.
  WriteAll(Prm("nbondsel.prm"), Selection(40, 40, [](int i, int j) { return i == 7 && j == 3 ? 4 : 1; }));
  LoadNonBondParams();
  LoadNonBondSelection();
  EXPECT_EQ(nullptr, nonBondSelection);
}

// The set-up refers to some types and codes by fixed number. If a shipped file were reordered,
// chain ends would silently get another type or parameter; this test notices it.
TEST_F(ForceField, ShippedParameterFilesHoldTheFixedTypesAndCodes) {
  LoadNonBondParams();
  LoadNonBondSelection();
  LoadBondParams();
  LoadAngleParams();
  ASSERT_EQ(43u, nonBondParamCount);
  // Type numbers count from 1 and the table from 0, hence the -1 below.
  const std::pair<int, const char *> fixed[] = {{2, "OM  "}, {7, "NL  "}, {11, "C   "}, {12, "CH1 "}, {18, "H   "}};
  for (const auto &f : fixed) EXPECT_EQ(0, memcmp(nonBondParams[f.first - 1].type, f.second, 4)) << f.first;
  // Bond code 5 and angle codes 10, 21 and 37 are the ones the set-up puts in at chain ends;
  // NeighbourAtomsAtChainEndsAndTerminalGroups sees them in use.
  EXPECT_NE(nullptr, FindBondParam(5));
  for (int code : {10, 21, 37}) EXPECT_NE(nullptr, FindAngleParam(code)) << code;
}

// ---- Exclusion lists ----------------------------------------------------------

TEST(ExclusionList, MarkedSixRingListsItsThirdNeighbourInBothRuns) {
  // A closed ring of bonds 0-1, 1-2 and so on to 5-0, ended by the mark the builder looks for.
  // With no count passed for the bonds, a list without that mark would be read past its end.
  std::vector<BondTerm> bonds;
  for (uint16_t i = 0; i < 6; i++) bonds.push_back({i, uint16_t((i + 1) % 6), 0, 0, 1, 0, 0});
  bonds.push_back({kEndMark, 0, 0, 0, 0, 0, 0});
  // A negative type marks an atom as part of such a ring. The builder turns the sign back, which
  // the check for 11 below confirms; a type left negative could not index the parameter table.
  int16_t types[6] = {-11, -11, -11, -11, -11, -11};
  int16_t *lists[6] = {};
  ASSERT_EQ(0, BuildExclusionList(6, types, bonds.data(), lists));
  // Two runs, each closed by 999. For atom 0 the first holds the excluded atoms: 1 and 2 one way
  // round, 5 and 4 the other way, then the opposite atom 3. The second run holds the 1-4 partners;
  // 3 stands there twice because it is reached both through 1-2-3 and through 5-4-3.
  const int16_t want0[] = {1, 2, 5, 4, 3, 999, 3, 3, 999};
  for (size_t k = 0; k < sizeof want0 / sizeof want0[0]; k++) EXPECT_EQ(want0[k], lists[0][k]) << k;
  for (int16_t t : types) EXPECT_EQ(11, t);
  // Unmarked, the same ring keeps the third neighbour as a 1-4 pair only.
  int16_t plain[6] = {11, 11, 11, 11, 11, 11};
  ASSERT_EQ(0, BuildExclusionList(6, plain, bonds.data(), lists));
  const int16_t want1[] = {1, 2, 5, 4, 999, 3, 3, 999};
  for (size_t k = 0; k < sizeof want1 / sizeof want1[0]; k++) EXPECT_EQ(want1[k], lists[0][k]) << k;
  // The builder allocates one list per atom and the caller owns them.
  for (int16_t *l : lists) free(l);
}

// ---- Residue topologies -------------------------------------------------------

TEST_F(ForceField, ShippedTopologiesLoadOnEveryFixtureWithoutErrorLines) {
  // Names are gathered over all fixtures, because no single one has to contain every building
  // block.
  std::set<std::string> used;
  for (const char *fixture : {"1ubq.pdb", "1a0q.pdb", "3al1.pdb", "1tii.pdb"}) {
    CloseLoadedLayers();
    short layer = SetUpFile(FixturePath(fixture));
    const Layer &L = layerTable[layer];
    for (const std::string &line : ErrorLines()) {
      // Hetero groups other than the shipped ions have no topology.
      EXPECT_NE(std::string::npos, line.find("Unknown Topology: Cannot open file")) << fixture << ": " << line;
    }
    for (int g = 0; g < L.groupCount; g++) {
      const Group *G = L.groups[g];
      // Codes above 'Y' are hetero groups, which may lack a topology; everything up to 'Y' must
      // have one.
      if (G->code > 'Y') continue;
      EXPECT_NE(kNoSlot, G->topologySlot) << fixture << " group " << g << " " << G->name;
      used.insert(G->name);
    }
  }
  // Makes sure that the fixtures exercise these blocks at all; otherwise the test could pass
  // without loading them. CYSH, HISB and the metal-bound CYS are not expected here and have tests
  // of their own.
  for (const char *b : {"ALA", "ARG", "ASN", "ASP", "CYS1", "CYS2", "GLN", "GLU", "GLY", "HISA", "ILE", "LEU",
                        "LYSH", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL", "HHT", "OXT"})
    EXPECT_TRUE(used.count(b)) << b;
}

// One fault made by replacing from with to in a block's topology. An empty from stands for
// deleting the file.
struct TopologyFault {
  const char *what;
  const char *block;
  const char *from;
  const char *to;
  std::string message;  // with <path> for the topology's path
};

class TopologyFaults : public ForceField, public testing::WithParamInterface<TopologyFault> {};

// The subset holds a single isoleucine, residue 3, between two intact neighbours. One damaged
// block must therefore give exactly one error line, and a second line would mean that the fault
// had spread to another group.
TEST_P(TopologyFaults, AreOneErrorLineAndLeaveTheGroupWithoutTopology) {
  const TopologyFault &c = GetParam();
  if (c.from[0])
    EditTpl(c.block, c.from, c.to);
  else
    unlink(Tpl(c.block).c_str());
  short layer = Load(Subset("1ubq.pdb", Residues({2, 3, 4})));
  AddCTerminalOxygens(layer);
  AddNTerminalHydrogens(layer);
  // A group without a topology is no failure of the set-up: it still returns 0, and
  // errorListHasErrors carries the news instead.
  EXPECT_EQ(0, SetupForceField(layer));
  std::string message = c.message;
  size_t k = message.find("<path>");
  if (k != std::string::npos) message.replace(k, 6, Tpl(c.block));
  std::vector<std::string> lines = ErrorLines();
  ASSERT_EQ(1u, lines.size()) << c.what;
  EXPECT_EQ(message, lines[0]) << c.what;
  EXPECT_TRUE(errorListHasErrors) << c.what;
  int g = FindGroup(layer, "3");
  EXPECT_EQ(kNoSlot, layerTable[layer].groups[g]->topologySlot) << c.what;
  // The failure is reported in the error list's text window, never as an alert.
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(TextWindowTitles(), std::vector<std::string>{errorListPath});
}

// The faults cover the stages of reading a topology: opening it, its section headers, its atom
// lines, its term lines and the parameters these refer to. The code 65556 is 65536 + 20, so it
// would pass for the valid code 20 if it were cut to 16 bits; it must give the same message as the
// unknown code 99.
INSTANTIATE_TEST_SUITE_P(
    Ile, TopologyFaults,
    testing::Values(
        TopologyFault{"no ANGLE header", "ILE", "//ANGLE", "//ANGEL",
                      "Bad file format for topology: <path>  ANGLE statement not found"},
        TopologyFault{"no NAME line", "ILE", "//NAME", "#NAME", "Bad file format for topology: <path>"},
        TopologyFault{"atom the group lacks", "ILE", " CD      CH3", " CQ      CH3",
                      "Atom Name ' CQ ' found in <path> not present in your PDB file"},
        TopologyFault{"term naming an unknown atom", "ILE", " CG1      CD        26", " CG1      CX        26",
                      "Unknown atom name in file <path> in line  CG1      CX        26"},
        TopologyFault{"bond code without parameters", "ILE", " N        CA        20", " N        CA        99",
                      "Missing Bond Parameter for  N   <->  CA  in file 'bonds.prm'"},
        TopologyFault{"bond code beyond 16 bits (65556 is not code 20)", "ILE", " N        CA        20",
                      " N        CA        65556", "Missing Bond Parameter for  N   <->  CA  in file 'bonds.prm'"},
        TopologyFault{"type beyond the non-bonded table", "ILE", " CD      CH3       0.0000     14",
                      " CD      CH3       0.0000     99", "Bad file format for topology: <path>"},
        TopologyFault{"missing file", "ILE", "", "",
                      "Unknown Topology: Cannot open file <path>"}));

TEST_F(ForceField, ErrorListOpensWithItsFixedHead) {
  unlink(Tpl("ALA").c_str());
  // Alanine 28 is the only one in the subset, so exactly one error follows the head.
  SetUpFile(Subset("1ubq.pdb", Residues({27, 28, 29})));  // LYS ALA GLU
  std::string head = "/Two kinds of errors are reporeted here:\n\n/Missing topologies: \n"
                     "To compute energy, a topology must be provided for each residue\n"
                     "They can be found in the _stuff_/grmtopol/ directory.\n"
                     "There is one file per group. The filename must match exactly the name\n"
                     "of the residue in your PDB file. Nucleotides or sugars are not yet supported,\n"
                     "and amino-acids are in the pH7 default protonation.\n\n/Bad Atom Name: \n"
                     "Atoms names for a residue must match exactly those found in the\n"
                     "topology. Currently, modification or adding of a topology is complex,\n"
                     "and I don't recommend it. More topologies will come later.\n/" +
                     std::string(77, '-') + "\n\nUnknown Topology: Cannot open file " + Tpl("ALA") + "\n";
  // The whole file is compared, spelling and blanks included. The head takes 15 lines, the number
  // ErrorLines skips; a change to the text has to be made in both places.
  EXPECT_EQ(head, ReadAll(errorListPath));
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(TextWindowTitles(), std::vector<std::string>{errorListPath});
}

// With every text window taken the warning names the error list instead.
TEST_F(ForceField, ErrorListWithoutATextWindowIsNamedInAWarning) {
  unlink(Tpl("ALA").c_str());
  // Pretends that every text window is in use, so the error list cannot be opened in one.
  textWindowCount = kTextWindowCount;
  SetUpFile(Subset("1ubq.pdb", Residues({27, 28, 29})));
  // Set back before the assertions: a failing ASSERT would leave the test at once, and later tests
  // would find no free window.
  textWindowCount = 0;
  ASSERT_EQ(2u, shownMessages.size());
  EXPECT_EQ("Warning: some topologies were not assigned. Details can be found in your 'usrstuff' directory in the "
            "file: error_list" + std::to_string(errorListCounter) + ".txt",
            shownMessages[1]);
}

TEST_F(ForceField, MissingTopologyFileIsReportedOncePerGroup) {
  unlink(Tpl("LEU").c_str());
  short layer = SetUpFile(FixturePath("1ubq.pdb"));
  // Leucines are counted in the loaded layer rather than written as a number. The slot sharing
  // that saves reading a topology twice must not hide the error of the second and later groups.
  int leucines = 0;
  for (int g = 0; g < layerTable[layer].groupCount; g++) leucines += strcmp(layerTable[layer].groups[g]->name, "LEU") == 0;
  std::vector<std::string> lines = ErrorLines();
  EXPECT_EQ(size_t(leucines), lines.size());
  EXPECT_TRUE(Has(lines, "Unknown Topology: Cannot open file " + Tpl("LEU")));
}

TEST_F(ForceField, CommentsChargeColumnsAndDigitHydrogenNames) {
  // Comments in the atom and term blocks count as nothing.
  EditTpl("GLN", "//NAME GLN\n", "//NAME GLN\n! a comment\n# another\n");
  EditTpl("GLN", "//ANGLE\n", "# bonds end\n//ANGLE\n");
  // Model 1's column holding 3.0 keeps the default and writes a note.
  EditTpl("GLN", " CD      C         0.3800     11    0.3800", " CD      C         0.2900     11    3.0000");
  // Set before the set-up, which copies the charges of the chosen model onto the atoms.
  chargeModel = 1;
  short layer = SetUpFile(Subset("1ubq.pdb", Residues({1, 2, 3})));
  int g = FindGroup(layer, "2");
  ASSERT_GE(g, 0);
  const TopologySlot &s = topologySlots[layerTable[layer].groups[g]->topologySlot];
  // Nine heavy atoms, the amide hydrogen and the two side-chain amide hydrogens. A comment line
  // taken for an atom would make it more.
  EXPECT_EQ(12, s.atomCount);
  std::vector<std::string> lines = ErrorLines();
  EXPECT_TRUE(Has(lines, "No charge found for  CDC   Using Default value: "));
  EXPECT_FALSE(errorListHasErrors);  // a note, not a failure
  // The edit also changed the default column from 0.38 to 0.29, so this value can come only from
  // the edited line's default and not from the shipped charge.
  EXPECT_FLOAT_EQ(0.29f, layerTable[layer].atomRecords[g][FindAtom(layer, g, " CD ")].charge);
  // 1HE2 of the structure is HE21 of the topology, 2HE2 is HE22.
  int h1 = FindAtom(layer, g, "1HE2"), h2 = FindAtom(layer, g, "2HE2");
  ASSERT_GE(h1, 0);
  EXPECT_FLOAT_EQ(0.415f, layerTable[layer].atomRecords[g][h1].charge);
  EXPECT_EQ(18, layerTable[layer].atomRecords[g][h2].forceFieldType);
}

TEST_F(ForceField, NeighbourAtomsAtChainEndsAndTerminalGroups) {
  short layer = SetUpFile(Subset("1ubq.pdb", Residues({74, 75, 76})));
  const Layer &L = layerTable[layer];
  // Residue 74 is the first one here only because the subset starts there; the terminal groups are
  // added at the ends of what was loaded, so they sit directly before 74 and after 76.
  int first = FindGroup(layer, "74"), last = FindGroup(layer, "76");
  ASSERT_EQ("HHT", std::string(L.groups[first - 1]->name));
  ASSERT_EQ("OXT", std::string(L.groups[last + 1]->name));
  // "HHT" reaches its residue: two N-H bonds.
  int hb = 0;
  // An offset of 1 means the atom belongs to the next group; atom 0 there is the residue's
  // nitrogen.
  for (const BondTerm *b = topologySlots[L.groups[first - 1]->topologySlot].bonds; b->a != kEndMark; b++)
    hb += b->offsetB == 1 && b->b == 0 && b->code == 2;
  EXPECT_EQ(2, hb);
  // Terms reaching the previous group are left out after "HHT".
  for (const BondTerm *b = topologySlots[L.groups[first]->topologySlot].bonds; b->a != kEndMark; b++)
    EXPECT_TRUE(b->offsetA >= 0 && b->offsetB >= 0) << b->a << "-" << b->b;
  // "+N" of the last residue is the oxygen of its "OXT" group, with code 5.
  bool found = false;
  for (const BondTerm *b = topologySlots[L.groups[last]->topologySlot].bonds; b->a != kEndMark; b++)
    if (b->offsetB == 1) {
      // The term was written for the nitrogen of a following residue. At the chain end it is
      // turned to atom 0 of "OXT", and the bond code changes with it, since a C-O bond takes other
      // parameters than a peptide bond.
      EXPECT_EQ(0, b->b);
      EXPECT_EQ(5, b->code);
      found = true;
    }
  EXPECT_TRUE(found);
  // The chain-end angles took codes 21 and 37; N-H of the first residue code 10.
  std::multiset<int> codes;
  // Atom 2 is the carbonyl carbon. With CA and two oxygens around it there are three angles: two
  // take code 21 and one takes 37. A multiset is needed because code 21 must be counted twice.
  for (const AngleTerm *a = topologySlots[L.groups[last]->topologySlot].angles; a->centre != kEndMark; a++)
    if (a->centre == 2) codes.insert(a->code);
  EXPECT_EQ(2u, codes.count(21));
  EXPECT_EQ(1u, codes.count(37));
  bool nh = false;
  // Looks for the angle hydrogen, N, CA: centre 0, with the residue's own amide hydrogen at one
  // end and atom 1 at the other.
  for (const AngleTerm *a = topologySlots[L.groups[first]->topologySlot].angles; a->centre != kEndMark; a++)
    if (a->centre == 0 && a->end1 == AmideIndex(L.groups[first]) && a->end2 == 1) nh = a->code == 10;
  EXPECT_TRUE(nh);
}

TEST_F(ForceField, MissingChainEndBondStopsTheComputationWithoutEndingTheProgram) {
  // The last residue of 1ubq is GLY 76: its topology loses the C-O bond.
  EditTpl("GLY", " C        O         4\n", "");
  short layer = Load(FixturePath("1ubq.pdb"));
  AddCTerminalOxygens(layer);
  AddNTerminalHydrogens(layer);
  // Unlike a bad topology, this ends the set-up with 1. The layer stays marked as stale, so a
  // later call tries again instead of taking the half-made result as finished.
  EXPECT_EQ(1, SetupForceField(layer));
  EXPECT_TRUE(Has(ErrorLines(), "Bond not Found. Please send your PDB file for debugging. Sorry. I will try to "
                                "leave without crashing the computer..."));
  EXPECT_TRUE(layerTable[layer].flags & kLayerTopologyStale);
  EXPECT_EQ(nullptr, bondParams);  // the bonded tables are released all the same
}

// ---- Set-up of a layer ----------------------------------------------------------

TEST_F(ForceField, DisulfideCysteinesAreRenamedAndPairedFromTheLowerOne) {
  short layer = SetUpFile(FixturePath("1a0q.pdb"));
  const Layer &L = layerTable[layer];
  int a = FindGroup(layer, "23", 'L'), b = FindGroup(layer, "88", 'L');
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_STREQ("CYS1", L.groups[a]->name);
  EXPECT_STREQ("CYS2", L.groups[b]->name);
  // The one slot is the amide hydrogen. A free cysteine has two, so a disulfide partner that kept
  // its thiol hydrogen would fail here.
  EXPECT_EQ(1, L.groups[a]->hydrogenSlots);
  EXPECT_EQ(1, L.groups[b]->hydrogenSlots);
  EXPECT_NE(L.groups[a]->topologySlot, L.groups[b]->topologySlot);
  // Atoms 5, 4 and 1 are SG, CB and CA. Across the bridge SG-SG' is a bond and SG-CB' two bonds,
  // both excluded. SG-CA', CB-CB' and CA-SG' are three bonds apart and are 1-4 pairs. A pair that
  // is absent makes at() throw, which also fails the test.
  std::map<const Point3D *, int> sg = Pairs(layer, a, 5);
  EXPECT_EQ(kPairExcluded, sg.at(At(layer, b, 5)));
  EXPECT_EQ(kPairExcluded, sg.at(At(layer, b, 4)));
  EXPECT_EQ(kPair14, sg.at(At(layer, b, 1)));
  EXPECT_EQ(kPair14, Pairs(layer, a, 4).at(At(layer, b, 4)));
  EXPECT_EQ(kPair14, Pairs(layer, a, 1).at(At(layer, b, 5)));
  EXPECT_EQ(0u, Pairs(layer, b, 5).count(At(layer, a, 5)));  // each pair once
}

TEST_F(ForceField, SlotsAreSharedExceptAtChainEndsAcrossTwoChains) {
  short layer = SetUpFile(FixturePath("1a0q.pdb"));
  const Layer &L = layerTable[layer];
  std::map<std::string, std::set<int>> slotsByName;
  std::set<int> privateSlots;
  int privateGroups = 0;
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (G->topologySlot == kNoSlot) continue;
    // A slot is private when its terms were altered for one group: the terminal groups themselves,
    // disulfide cysteines, and the residues directly before an "OXT" or after an "HHT". Sharing
    // such a slot would hand the altered terms to residues in mid-chain.
    bool priv = !strcmp(G->name, "HHT") || !strcmp(G->name, "OXT") || (G->flags & kGroupDisulfide) ||
                (g + 1 < L.groupCount && !strcmp(L.groups[g + 1]->name, "OXT")) ||
                (g > 0 && !strcmp(L.groups[g - 1]->name, "HHT"));
    if (priv) {
      privateGroups++;
      EXPECT_TRUE(privateSlots.insert(G->topologySlot).second) << "shared private slot, group " << g;
      // Adding 32 gives the lower-case letter, so the slot of an "HHT" group is named with an 'h'
      // first. That keeps a private slot from matching a residue name.
      EXPECT_EQ(G->name[0] + 32, topologySlots[G->topologySlot].name[0]);
    } else {
      slotsByName[G->name].insert(G->topologySlot);
    }
  }
  for (const auto &n : slotsByName) EXPECT_EQ(1u, n.second.size()) << n.first;
  int hht = 0, oxt = 0;
  for (int g = 0; g < L.groupCount; g++) {
    hht += !strcmp(L.groups[g]->name, "HHT");
    oxt += !strcmp(L.groups[g]->name, "OXT");
  }
  EXPECT_GE(hht, 2);  // both chains, and every segment after a gap
  EXPECT_EQ(hht, oxt);
  // One slot per ordinary name plus one per private group accounts for the whole table, so nothing
  // was loaded twice or left over.
  EXPECT_EQ(int(slotsByName.size()) + privateGroups, topologyCount);
}

TEST_F(ForceField, ManyChainsGetAllTheirTopologies) {
  // 30 two-residue chains: 120 private slots for their ends alone.
  std::istringstream in(ReadAll(FixturePath("1ubq.pdb")));
  std::string line, lines, out;
  while (std::getline(in, line))
    if (line.compare(0, 4, "ATOM") == 0 && (line.compare(22, 4, "   1") == 0 || line.compare(22, 4, "   2") == 0))
      lines += line + "\n";
  const char ids[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  // With its two terminal groups each chain has four groups, and all four are chain ends or next
  // to one. None can share a slot, so 30 chains need 30 x 4 = 120.
  for (int c = 0; c < 30; c++) {
    std::istringstream s(lines);
    while (std::getline(s, line)) {
      line[21] = ids[c];
      char x[9];
      // Each copy is moved 30 A further along x, or the chains would lie on top of each other. The
      // number is written back into the same eight columns, and the buffer of nine holds it with
      // its terminator.
      snprintf(x, sizeof x, "%8.3f", std::stod(line.substr(30, 8)) + 30.0 * c);
      line.replace(30, 8, x);
      out += line + "\n";
    }
    out += "TER\n";
  }
  WriteAll(scratch + "/chains.pdb", out + "END\n");
  short layer = SetUpFile(scratch + "/chains.pdb");
  const Layer &L = layerTable[layer];
  ASSERT_EQ(30 * 4, L.groupCount);
  for (int g = 0; g < L.groupCount; g++) EXPECT_NE(kNoSlot, L.groups[g]->topologySlot) << g;
  EXPECT_EQ(120, topologyCount);
  for (const std::string &m : shownMessages) EXPECT_EQ(std::string::npos, m.find("Can't load more topologies"));
}

TEST_F(ForceField, ChargeColumnsAndChainEndsPerModel) {
  struct Want {
    float nz, n1, ca1, c76, o76, h1;
  };
  // Rows are charge models 0 to 2. In model 0 both ends come out neutral: -0.744 + 3 x 0.248 = 0
  // and 0.72 - 2 x 0.36 = 0. In model 1 they carry whole charges: 0.129 + 0.127 + 3 x 0.248 = 1
  // and 0.27 - 2 x 0.635 = -1. Model 2 puts +1 on the nitrogen and -0.5 on each oxygen.
  const Want want[3] = {{-0.744f, -0.744f, 0.0f, 0.72f, -0.36f, 0.248f},
                        {0.129f, 0.129f, 0.127f, 0.27f, -0.635f, 0.248f},
                        {1.0f, 1.0f, 0.0f, 0.0f, -0.5f, 0.0f}};
  short layer = Load(FixturePath("1ubq.pdb"));
  AddCTerminalOxygens(layer);
  AddNTerminalHydrogens(layer);
  for (uint16_t model = 0; model < 3; model++) {
    chargeModel = model;
    // Marks the layer as stale. Without it the set-up would find nothing to do and leave the
    // charges of the previous model on the atoms.
    ClearTopologySlots();
    ASSERT_EQ(0, SetupForceField(layer));
    const Layer &L = layerTable[layer];
    int lys = FindGroup(layer, "6"), met = FindGroup(layer, "1"), gly = FindGroup(layer, "76");
    EXPECT_STREQ("LYSH", L.groups[lys]->name);
    EXPECT_FLOAT_EQ(want[model].nz, L.atomRecords[lys][FindAtom(layer, lys, " NZ ")].charge) << model;
    EXPECT_FLOAT_EQ(want[model].n1, L.atomRecords[met][0].charge) << model;
    EXPECT_EQ(7, L.atomRecords[met][0].forceFieldType);
    EXPECT_FLOAT_EQ(want[model].ca1, L.atomRecords[met][1].charge) << model;
    EXPECT_EQ(12, L.atomRecords[met][1].forceFieldType);
    // The three hydrogens at the start of the chain lie in two groups: "HHT" before the residue,
    // and the residue's own amide slot. Both must get the same charge, as must the last residue's
    // oxygen and the one in "OXT".
    EXPECT_FLOAT_EQ(want[model].h1, L.atomRecords[met - 1][0].charge) << model;
    EXPECT_FLOAT_EQ(want[model].h1, L.atomRecords[met][AmideIndex(L.groups[met])].charge) << model;
    EXPECT_FLOAT_EQ(want[model].c76, L.atomRecords[gly][2].charge) << model;
    EXPECT_FLOAT_EQ(want[model].o76, L.atomRecords[gly][3].charge) << model;
    EXPECT_FLOAT_EQ(want[model].o76, L.atomRecords[gly + 1][0].charge) << model;
    EXPECT_EQ(2, L.atomRecords[gly + 1][0].forceFieldType);
  }
}

TEST_F(ForceField, StaleFlagsDecideWhetherTheSetUpRuns) {
  short layer = SetUpFile(Subset("1ubq.pdb", Residues({1, 2, 3})));
  short other = Load(Subset("1ubq.pdb", Residues({10, 11})));
  EXPECT_FALSE(layerTable[layer].flags & kLayerTopologyStale);
  // The counter goes up with each error list written, so it tells whether a call did the work or
  // returned early.
  uint32_t counter = errorListCounter;
  EXPECT_EQ(0, SetupForceField(layer));
  EXPECT_EQ(counter, errorListCounter);  // nothing to do: no new error list
  // The bonded tables are released after a set-up, since the terms already hold their values; the
  // non-bonded table stays because the energy needs it.
  EXPECT_EQ(nullptr, bondParams);
  EXPECT_NE(nullptr, nonBondParams);
  // Slots are shared between layers, so clearing them has to reset every loaded layer, the one
  // never set up included. A group left with an old slot number would later point at another
  // residue's topology.
  ClearTopologySlots();
  EXPECT_EQ(0, topologyCount);
  for (short l : {layer, other}) {
    EXPECT_TRUE(layerTable[l].flags & kLayerTopologyStale);
    for (int g = 0; g < layerTable[l].groupCount; g++) EXPECT_EQ(kNoSlot, layerTable[l].groups[g]->topologySlot);
  }
  EXPECT_EQ(0, SetupForceField(layer));
  EXPECT_EQ(counter + 1, errorListCounter);
  EXPECT_NE(std::string::npos, std::string(errorListPath).find("usr/error_list" + std::to_string(counter + 1) + ".txt"));
}

// The set-up keeps the data files it read while they stay the same files: one
// written over since is read again, even when its size and modification time
// are what they were.
TEST_F(ForceField, DataFileChangedSinceTheLastSetUpIsReadAgain) {
  // Each replacement has the length of the text it replaces, so the size of the file does not
  // change.
  const struct {
    const char *what;
    std::string file, from, to;
  } cases[] = {
      {"a charge of a topology", Tpl("GLN"), " CD      C         0.3800", " CD      C         0.4200"},
      {"a bond parameter", Prm("bonds.prm"), "X     X     7.1500e+06 0.1530 26", "X     X     7.2500e+06 0.1530 26"},
  };
  // Files settled long ago, as the shipped ones are.
  auto age = [](const std::string &path, struct timespec *when) {
    // Moves the file's times one hour back. The previous round has just rewritten a file, so both
    // are aged again at the start of each round.
    clock_gettime(CLOCK_REALTIME, when);
    when->tv_sec -= 3600;
    struct timespec times[2] = {*when, *when};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
  };
  short layer = Load(Subset("1ubq.pdb", Residues({1, 2, 3})));
  AddCTerminalOxygens(layer);
  AddNTerminalHydrogens(layer);
  int gln = FindGroup(layer, "2");
  auto chargeOfCD = [&] { return layerTable[layer].atomRecords[gln][FindAtom(layer, gln, " CD ")].charge; };
  // Reads the constant from a term of the loaded topology, not from the bond table, which is
  // released after the set-up. Returns 0 when no bond has code 26.
  auto bondConstant = [&] {
    const TopologySlot &s = topologySlots[layerTable[layer].groups[gln]->topologySlot];
    for (const BondTerm *b = s.bonds; b && b->a != kEndMark; b++)
      if (b->code == 26) return b->kb;
    return 0.0;
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto &each : cases) {
      struct timespec when;
      age(each.file, &when);
    }
    FreeForceField();
    ASSERT_EQ(0, SetupForceField(layer));
    EXPECT_FLOAT_EQ(0.38f, chargeOfCD());
    EXPECT_DOUBLE_EQ(7.15e6, bondConstant());
    std::string text = ReadAll(c.file);
    size_t at = text.find(c.from);
    ASSERT_NE(std::string::npos, at);
    struct stat before;
    ASSERT_EQ(0, stat(c.file.c_str(), &before));
    // The replacement also changes text in place, so the last line of the loop can put the old
    // value back at the same position.
    WriteAll(c.file, text.replace(at, c.from.size(), c.to));
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    // With size and modification time as before, a check on those two alone would keep the old
    // data and the expectations below would fail.
    ASSERT_EQ(0, utimensat(AT_FDCWD, c.file.c_str(), times, 0));
    FreeForceField();
    ASSERT_EQ(0, SetupForceField(layer));
    // Just one of the two values may change in each round; the other shows that its file still
    // gives what it gave.
    EXPECT_FLOAT_EQ(c.file == Tpl("GLN") ? 0.42f : 0.38f, chargeOfCD());
    EXPECT_DOUBLE_EQ(c.file == Tpl("GLN") ? 7.15e6 : 7.25e6, bondConstant());
    // Restored for the next round, which starts by expecting the shipped values of both files.
    WriteAll(c.file, text.replace(at, c.to.size(), c.from));
  }
}

TEST_F(ForceField, HistidineTautomerFollowsItsHydrogenBondPartner) {
  short layer = Load(Subset("1ubq.pdb", Residues({68})));
  int g = FindGroup(layer, "68");
  EXPECT_EQ('A', ChooseHisTautomer(layer, uint16_t(g)));  // alone: a tie gives HISA
  const Point3D *p = GroupAtoms(layerTable[layer].groups[g]);
  // Atoms 7, 8 and 9 are CD2, CE1 and NE2. This is where a hydrogen on NE2 would be, 1 A away in
  // the plane of the ring.
  Point3D h = PlacePlanarAtom(p[9], p[7], p[8], 1.0, BondAngle(p[7], p[9], p[8]));
  // Since that hydrogen is 1 A from NE2, a factor of 2.9 puts the water's oxygen on the same line
  // at 2.9 A: a straight hydrogen bond that only the form protonated at NE2 can make.
  Point3D o = {p[9].x + 2.9 * (h.x - p[9].x), p[9].y + 2.9 * (h.y - p[9].y), p[9].z + 2.9 * (h.z - p[9].z)};
  AddAtomGroup(layer, "HOH", " O  ", o, 8, kDonor | kAcceptor);
  EXPECT_EQ('B', ChooseHisTautomer(layer, uint16_t(g)));
  layerTable[layer].flags |= kLayerTopologyStale;
  RenameToBuildingBlocks(layer);
  EXPECT_STREQ("HISB", layerTable[layer].groups[g]->name);
  // Ten heavy atoms take 0 to 9 and the amide hydrogen 10, so the ring hydrogen is atom 11. Its
  // name shows which nitrogen carries it.
  EXPECT_STREQ(" HE2", layerTable[layer].atomRecords[g][11].atomName);
  EXPECT_EQ(0, SetupForceField(layer));
  EXPECT_NE(kNoSlot, layerTable[layer].groups[g]->topologySlot);
  EXPECT_TRUE(ErrorLines().empty()) << testing::PrintToString(ErrorLines());
}

TEST_F(ForceField, FreeCysteineIsCysh) {
  short layer = SetUpFile(Subset("1a0q.pdb", Residues({22, 23, 24}, 'L')));  // partner 88 left out
  int c = FindGroup(layer, "23", 'L');
  EXPECT_STREQ("CYSH", layerTable[layer].groups[c]->name);
  // The amide and the thiol hydrogen. With its partner absent from the file, the residue must not
  // be taken for half of a disulfide.
  EXPECT_EQ(2, layerTable[layer].groups[c]->hydrogenSlots);
  EXPECT_NE(kNoSlot, layerTable[layer].groups[c]->topologySlot);
  EXPECT_TRUE(ErrorLines().empty()) << testing::PrintToString(ErrorLines());
}

TEST_F(ForceField, MetalBoundCysteineAndUnsafeNames) {
  short layer = Load(Subset("1a0q.pdb", Residues({23}, 'L')));  // its disulfide partner left out
  int cys = -1;
  for (int g = 0; g < layerTable[layer].groupCount; g++)
    if (layerTable[layer].groups[g]->code == 'C') cys = g;
  ASSERT_GE(cys, 0);
  Point3D sg = GroupAtoms(layerTable[layer].groups[cys])[5];
  // A zinc 2.4 A from SG is close enough to count as bound, so the cysteine loses its thiol
  // hydrogen and keeps one slot.
  AddAtomGroup(layer, "ZN", "ZN  ", Point3D{sg.x + 2.4, sg.y, sg.z}, 30, 0);
  // Placed 20 A away so that it does not affect the cysteine. Its name contains path characters,
  // which must be removed before it becomes part of a file name: "./A/" ends up as A.tpl.
  int odd = AddAtomGroup(layer, "./A/", " X  ", Point3D{sg.x + 20, sg.y, sg.z}, 6, 0);
  layerTable[layer].flags |= kLayerTopologyStale;
  EXPECT_EQ(0, SetupForceField(layer));
  const Group *c = layerTable[layer].groups[cys];
  EXPECT_STREQ("CYS ", c->name);
  EXPECT_TRUE(c->flags & kGroupForceField1);
  EXPECT_EQ(1, c->hydrogenSlots);
  EXPECT_NE(kNoSlot, c->topologySlot) << testing::PrintToString(ErrorLines());
  // A residue name never leaves the topology folder.
  EXPECT_TRUE(Has(ErrorLines(), "Unknown Topology: Cannot open file " + scratch + "/_stuff_/grmtopol/A.tpl"));
  EXPECT_EQ(kNoSlot, layerTable[layer].groups[odd]->topologySlot);
}

TEST_F(ForceField, PairListsOfAPeptideBondAndAGlycine) {
  short layer = SetUpFile(Subset("1ubq.pdb", Residues({9, 10, 11})));  // THR GLY LYS
  int t = FindGroup(layer, "9"), g = FindGroup(layer, "10");
  ASSERT_STREQ("GLY", layerTable[layer].groups[g]->name);
  // Atom 2 is the carbonyl carbon of the threonine. The next N is one bond away and the next CA
  // two, both excluded; the next C is three bonds away and is a 1-4 pair.
  std::map<const Point3D *, int> c = Pairs(layer, t, 2);
  EXPECT_EQ(kPairExcluded, c.at(At(layer, g, 0)));
  EXPECT_EQ(kPairExcluded, c.at(At(layer, g, 1)));
  EXPECT_EQ(kPair14, c.at(At(layer, g, 2)));
  // The glycine's atom 4 is its amide hydrogen, 1-3 from C: excluded, not 1-4.
  EXPECT_EQ(kPairExcluded, c.at(At(layer, g, 4)));
  EXPECT_EQ(kPair14, Pairs(layer, t, 0).at(At(layer, g, 0)));   // N-CA-C-N'
  EXPECT_EQ(kPair14, Pairs(layer, t, 3).at(At(layer, g, 4)));   // O-C-N'-H'
  EXPECT_EQ(kPair14, Pairs(layer, t, 4).at(At(layer, g, 0)));   // CB-CA-C-N'
  // The glycine's amide hydrogen (atom 4) has no pair with the next N.
  EXPECT_EQ(0u, Pairs(layer, g, 4).count(At(layer, g + 1, 0)));
  // Every list is sorted and holds each partner once.
  const Layer &L = layerTable[layer];
  for (int gi = 0; gi < L.groupCount; gi++) {
    for (int a = 0; a < L.groups[gi]->atomCount + L.groups[gi]->hydrogenSlots; a++) {
      // Walks the raw list, because the map from Pairs would hide a partner listed twice. A
      // repeated partner could be corrected for twice in the energy.
      std::set<const Point3D *> seen;
      for (const AtomPairEntry *e = L.atomRecords[gi][a].pairList; e && e->group != kEndMark; e++) {
        if (e->partner) {
          EXPECT_TRUE(seen.insert(e->partner).second) << gi << " " << a;
        }
      }
    }
  }
}

TEST_F(ForceField, HetTopologiesAndUnusedRoutines) {
  // A writable array, because the call rewrites the name in place: " ZN " comes back left-aligned
  // as "ZN  ".
  char name[16] = " ZN ";
  HetAtomRecord records[85];
  int16_t count = 0;
  ASSERT_EQ(0, LoadHetTopology(name, records, &count, 85));
  EXPECT_STREQ("ZN  ", name);
  ASSERT_EQ(1, count);
  short layer = Load(Subset("1ubq.pdb", Residues({1})));
  int z = AddAtomGroup(layer, "ZN", "ZN  ", Point3D{1, 2, 3}, 30, 0);
  char gname[6] = {};
  Point3D pos;
  uint16_t b;
  ASSERT_EQ(0, FindHetAtom(layer, uint16_t(z), 0, records, gname, &pos, &b));
  EXPECT_EQ(0, memcmp(gname, "ZN   ", 5));
  EXPECT_EQ(1234, b);
  char missing[16] = "QQQ";
  ResetHeadlessDialogs();
  EXPECT_EQ(1, LoadHetTopology(missing, records, &count, 85));
  // The spelling is that of the program's message and has to match it letter for letter.
  EXPECT_EQ("Uknown residue: No topology for residue QQQ.het", shownMessages.at(0));
  char exists[16] = " ZN";
  EXPECT_EQ(0, HetTopologyExists(exists, true));
  EXPECT_EQ(0, memcmp(exists, "ZN  ", 4));

  // Zeroed, so the first term is appended to an empty list.
  TopologySlot slot = {};
  // Each atom is passed as group offset and then index, and the code comes last: the third atom is
  // index 3 of the same group, and the fourth is atom 0 of the next one. After appending, the
  // entry behind the new term must hold the end mark, since readers of the list stop there.
  ASSERT_EQ(0, AppendTorsionTerm(&slot, 0, 1, 0, 2, 0, 3, 1, 0, 999));
  EXPECT_EQ(3, slot.torsions[0].atoms[2]);
  EXPECT_EQ(1, slot.torsions[0].offsets[3]);
  EXPECT_EQ(kEndMark, slot.torsions[1].atoms[0]);
  free(slot.torsions);
  EXPECT_EQ(0.0f, ChargePotentialAt(layer, 0, 0, 0));  // a freshly read layer has no charges
}

// ---- Energy over atoms and tables the force field lacks -------------------------

constexpr uint16_t kAllTerms = 0x6F | kEnergyPrepare | kEnergyRestore;  // no report

// Residues 1-3 of ubiquitin and one water 3 A from MET 1's N, with or
// without its two hydrogens.
std::string PeptideAndWater(bool hydrogens) {
  // Writes PDB lines by fixed columns. The names carry a leading blank and are padded to four
  // characters, which gives " O  " and " H1 " as the loader expects them.
  std::string t;
  auto atom = [&](int serial, const char *name, double x, double y, double z, const char *element) {
    char line[96];
    snprintf(line, sizeof line, "HETATM%5d %-4s HOH A 101    %8.3f%8.3f%8.3f  1.00 20.00          %2s\n", serial, name, x,
             y, z, element);
    t += line;
  };
  atom(901, " O", 27.340, 24.430, 5.614, "O");
  if (hydrogens) {
    atom(902, " H1", 28.297, 24.430, 5.900, "H");
    atom(903, " H2", 27.100, 25.357, 5.900, "H");
  }
  return t;
}

TEST_F(ForceField, WaterHydrogensTheTopologyLacksAreLeftOutOfTheEnergy) {
  // Without this the loader would drop the water and there would be nothing to test.
  loadIgnoreSolvent = 0;
  float energy[2];
  for (int withH = 0; withH < 2; withH++) {
    CloseLoadedLayers();
    FreeForceField();
    std::string path = Subset("1ubq.pdb", Residues({1, 2, 3}));
    std::string text = ReadAll(path);
    text.insert(text.rfind("END"), PeptideAndWater(withH));
    WriteAll(path, text);
    short layer = Load(path);
    const Layer &L = layerTable[layer];
    int w = L.groupCount - 1;
    ASSERT_STREQ("HOH", L.groups[w]->name);
    ASSERT_EQ(withH ? 3 : 1, L.groups[w]->atomCount);
    energy[withH] = ComputeEnergy(layer, 0, L.groupCount, kAllTerms);
    // Taken again because the preparation can add terminal groups, which moves the water's index;
    // L is a reference, so its count is current.
    w = L.groupCount - 1;
    EXPECT_EQ(4, L.atomRecords[w][0].forceFieldType);
    std::vector<std::string> lines = ErrorLines();
    if (!withH) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // Type 0 means that the topology does not know the atom. It must take no part in any term,
    // which is why both runs have to give the same energy.
    EXPECT_EQ(0, L.atomRecords[w][1].forceFieldType);
    EXPECT_EQ(0, L.atomRecords[w][2].forceFieldType);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Atom Name ' H1 ' of HOH 101 not present in the topology HOH: left out of the energy", lines[0]);
    EXPECT_EQ("Atom Name ' H2 ' of HOH 101 not present in the topology HOH: left out of the energy", lines[1]);
    EXPECT_TRUE(errorListHasErrors);
  }
  EXPECT_FLOAT_EQ(energy[0], energy[1]);
  EXPECT_TRUE(std::isfinite(energy[1]));
}

// A topology that names an atom twice still loads, and its lists are
// released per atom of the group.
TEST_F(ForceField, RepeatedAtomLineOfATopology) {
  EditTpl("ALA", " CB      CH3       0.0000     14    0.0000    0.0000\n",
          " CB      CH3       0.0000     14    0.0000    0.0000\n CB      CH3       0.0000     14    0.0000    0.0000\n");
  short layer = SetUpFile(Subset("1ubq.pdb", Residues({27, 28, 29})));  // LYS ALA GLU
  EXPECT_TRUE(ErrorLines().empty());
  int ala = FindGroup(layer, "28");
  ASSERT_NE(kNoSlot, layerTable[layer].groups[ala]->topologySlot);
  // Atom 4 is CB, the one named twice. The second line must land on the same atom instead of
  // shifting those after it.
  EXPECT_EQ(14, layerTable[layer].atomRecords[ala][4].forceFieldType);
  EXPECT_TRUE(std::isfinite(ComputeEnergy(layer, 0, layerTable[layer].groupCount, kAllTerms)));
}

// A way to damage the non-bonded files, with the exact messages the next load must show, in order.
struct MissingNonBonded {
  const char *what;
  std::function<void(const std::string &folder)> damage;
  std::vector<std::string> messages;
};

class NonBondedTables : public ForceField, public testing::WithParamInterface<MissingNonBonded> {};

// The totals line of a report: bonds, angles, torsions, impropers,
// Lennard-Jones, Coulomb.
std::vector<double> Totals(const std::string &report) {
  // Columns that cannot be read stay 0, so a report without a totals line gives six zeros. The
  // test therefore also requires the intact run to have a Lennard-Jones term other than 0.
  std::vector<double> v(6, 0.0);
  size_t k = report.find("KJ/mol");
  if (k != std::string::npos)
    sscanf(report.c_str() + k, "KJ/mol %lf%lf%lf%lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  return v;
}

// Without the non-bonded table or the selection matrix the Lennard-Jones
// term has no data: it counts 0, the report says why, and every other term
// is what it is with the tables.
TEST_P(NonBondedTables, LeaveTheLennardJonesTermEmptyAndTheReportSaysSo) {
  const MissingNonBonded &c = GetParam();
  const char *kNote = "//The Lennard-Jones term was left out: the non-bonded parameters (nonbonds.prm, nbondsel.prm) "
                      "could not be read.\n";
  short layer = Load(Subset("1ubq.pdb", Residues({1, 2, 3})));
  // The intact files are used first to get the reference values; the tables are then freed so that
  // the second run reads the damaged ones.
  ComputeEnergy(layer, 0, layerTable[layer].groupCount, kAllTerms | kEnergyReport);
  std::string good = ReadAll(energyReportPath);
  EXPECT_EQ(std::string::npos, good.find(kNote));
  FreeForceField();
  c.damage(scratch + "/_stuff_/grmparam/");
  ResetHeadlessDialogs();
  float total = ComputeEnergy(layer, 0, layerTable[layer].groupCount, kAllTerms | kEnergyReport);
  // The table's own messages; the report is shown in a text window.
  EXPECT_EQ(c.messages, shownMessages) << c.what;
  EXPECT_EQ(energyReportPath, TextWindowTitles().back()) << c.what;
  std::string report = ReadAll(energyReportPath);
  EXPECT_NE(std::string::npos, report.find(kNote)) << c.what;
  std::vector<double> want = Totals(good), got = Totals(report);
  EXPECT_NE(0.0, want[4]);
  EXPECT_EQ(0.0, got[4]) << c.what;
  // Exact equality is right here: both values are read from printed text, and these terms do not
  // use the damaged tables.
  for (int i : {0, 1, 2, 3, 5}) EXPECT_EQ(want[i], got[i]) << c.what << " column " << i;
  EXPECT_TRUE(std::isfinite(total));
}

// A refused nonbonds.prm brings a second message, because the selection matrix is then compared
// with a table of 0 types. Damage to nbondsel.prm alone gives one message.
INSTANTIATE_TEST_SUITE_P(
    Damaged, NonBondedTables,
    testing::Values(
        MissingNonBonded{"no nbondsel.prm", [](const std::string &d) { unlink((d + "nbondsel.prm").c_str()); },
                         {"Cannot open file nbondsel.prm"}},
        MissingNonBonded{"nonbonds.prm of another version",
                         [](const std::string &d) {
                           std::string t = ReadAll(d + "nonbonds.prm");
                           t.replace(t.find("3.5"), 3, "3.6");
                           WriteAll(d + "nonbonds.prm", t);
                         },
                         {"The file nonbonds.prm has a bad format",
                          "The file nbondsel.prm does not contain the same number of params as nonbonds.prm"}},
        MissingNonBonded{"nbondsel.prm cut short",
                         [](const std::string &d) {
                           std::string t = ReadAll(d + "nbondsel.prm");
                           WriteAll(d + "nbondsel.prm", t.substr(0, t.size() / 2));
                         },
                         {"The file nbondsel.prm has a bad format"}}));

// ---- Force-field hydrogens ------------------------------------------------------

double Torsion(const Point3D *p, int a, int b, int c, const Point3D &d) { return DihedralAngle(p[a], p[b], p[c], d); }

TEST_F(ForceField, WatersKeptInALayerHaveATopology) {
  loadIgnoreSolvent = 0;
  short layer = SetUpFile(Subset("1ubq.pdb", [](const std::string &l) {
    // The record name is tested before the residue number, so the limit of 3 applies to the
    // protein only and the waters are kept whatever their number.
    return l.compare(17, 3, "HOH") == 0 || (l.compare(0, 4, "ATOM") == 0 && std::stoi(l.substr(22, 4)) <= 3);
  }));
  EXPECT_TRUE(ErrorLines().empty());
  const Layer &L = layerTable[layer];
  int waters = 0;
  for (int g = 0; g < L.groupCount; g++) {
    if (strcmp(L.groups[g]->name, "HOH") != 0) continue;
    waters++;
    EXPECT_NE(kNoSlot, L.groups[g]->topologySlot);
    EXPECT_EQ(4, L.atomRecords[g][0].forceFieldType);
  }
  EXPECT_GT(waters, 10);
}

TEST_F(ForceField, HydrogenTableOfUbiquitin) {
  short layer = Load(FixturePath("1ubq.pdb"));
  BuildHydrogenTable(layer);
  const Layer &L = layerTable[layer];
  ASSERT_GT(L.hydrogenCount, 0);
  EXPECT_FALSE(L.flags & kLayerHydrogensStale);
  std::map<int, int> perGroup;
  for (int h = 0; h < L.hydrogenCount; h++) {
    perGroup[L.hydrogens[h].group]++;
    EXPECT_FALSE(IsMissing(L.hydrogens[h].position)) << h;
  }
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    int want = 0;
    // Every residue but proline has one amide hydrogen, and the side chain adds its own: 1 on a
    // histidine ring, 3 on lysine NZ, 5 on arginine (NE and two NH2), 5 on phenylalanine or
    // tyrosine, 2 on a side-chain amide, 1 on a hydroxyl. Hydrogens on aliphatic carbons have no
    // entries, as those are part of the carbon's type.
    switch (G->code) {
      case 'P': want = 0; break;
      case 'H': want = 2; break;
      case 'K': want = 4; break;
      case 'R': want = 6; break;
      case 'F': case 'Y': want = 6; break;
      case 'N': case 'Q': want = 3; break;
      case 'S': case 'T': want = 2; break;
      case 'X': want = 0; break;
      default: want = G->code <= 'Y' ? 1 : 0;
    }
    EXPECT_EQ(want, perGroup[g]) << g << " " << G->name;
  }
  // The first residue's own amide hydrogen is eclipsed with C about N-CA.
  int met = FindGroup(layer, "1");
  ASSERT_STREQ("HHT", L.groups[met - 1]->name);
  const Point3D *p = GroupAtoms(L.groups[met]);
  EXPECT_NEAR(0.0, Torsion(p, 2, 1, 0, p[AmideIndex(L.groups[met])]), 0.01);
  // Lysine NZ: three hydrogens 120 degrees apart, the first trans to CD.
  int lys = FindGroup(layer, "6");
  const Point3D *k = GroupAtoms(L.groups[lys]);
  // The side-chain hydrogens follow the amide hydrogen, so the first one on NZ is one further on.
  // Atoms 6, 7 and 8 are CD, CE and NZ.
  int h0 = AmideIndex(L.groups[lys]) + 1;
  EXPECT_NEAR(180.0, std::fabs(Torsion(k, 6, 7, 8, k[h0])), 0.01);
  double t1 = Torsion(k, 6, 7, 8, k[h0 + 1]), t2 = Torsion(k, 6, 7, 8, k[h0 + 2]);
  // The remainder brings the difference into -180 to 180, so a difference of 240 degrees counts as
  // 120.
  EXPECT_NEAR(120.0, std::fabs(std::remainder(t1 - t2, 360.0)), 0.01);
  EXPECT_NEAR(1.0, std::sqrt(std::pow(k[h0].x - k[8].x, 2) + std::pow(k[h0].y - k[8].y, 2) + std::pow(k[h0].z - k[8].z, 2)), 1e-6);
  // Restoring from the table puts every hydrogen back where it was.
  std::vector<Point3D> before;
  // Copied first, because the entries are rebuilt below from the positions stored in the groups.
  for (int h = 0; h < L.hydrogenCount; h++) before.push_back(L.hydrogens[h].position);
  for (uint16_t g = 0; g < L.groupCount; g++) ClearGroupHydrogens(layer, g);
  for (uint16_t h = 0; h < L.hydrogenCount; h++) RestoreHydrogenPosition(layer, h);
  int count = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) AddGroupHydrogenEntries(layer, g, &count);
  ASSERT_EQ(L.hydrogenCount, count);
  // Compared byte by byte: the positions must come back unchanged, not merely close.
  for (int h = 0; h < count; h++) EXPECT_EQ(0, memcmp(&before[h], &L.hydrogens[h].position, sizeof(Point3D))) << h;
}

TEST_F(ForceField, AddHydrogensCommandTakesTheCurrentLayerOrAll) {
  short a = Load(Subset("1ubq.pdb", Residues({1, 2, 3}))), b = Load(Subset("1ubq.pdb", Residues({10, 11})));
  controlLayer = a;
  // Cleared so that the flags checked below come from the command alone.
  redrawFlags = 0;
  AddHydrogensCommand(false);
  EXPECT_GT(layerTable[a].hydrogenCount, 0);
  EXPECT_EQ(0, layerTable[b].hydrogenCount);
  EXPECT_EQ(0x1u, redrawFlags);
  AddHydrogensCommand(true);
  EXPECT_GT(layerTable[b].hydrogenCount, 0);
}

TEST_F(ForceField, SerineHydroxylIsTransWithNothingNear) {
  short layer = Load(Subset("1ubq.pdb", Residues({20})));
  BuildHydrogenTable(layer);
  int s = FindGroup(layer, "20");
  const Group *G = layerTable[layer].groups[s];
  const Point3D *p = GroupAtoms(G);
  // Atoms 1, 4 and 5 are CA, CB and OG; the hydroxyl hydrogen follows the amide one. The absolute
  // value is needed because 180 and -180 are the same torsion.
  EXPECT_NEAR(180.0, std::fabs(Torsion(p, 1, 4, 5, p[AmideIndex(G) + 1])), 0.01);
}

TEST_F(ForceField, PlacementDoesNotDependOnTheViewOrientation) {
  short layer = Load(Subset("1ubq.pdb", Residues({4, 5, 6, 7, 45, 59, 68})));
  BuildHydrogenTable(layer);
  std::vector<Point3D> before;
  for (int h = 0; h < layerTable[layer].hydrogenCount; h++) before.push_back(layerTable[layer].hydrogens[h].position);
  RotateLayerX(layer, 0.7);
  RotateLayerY(layer, -1.3);
  RotateLayerZ(layer, 2.1);
  // Forces a new placement in the turned frame. Otherwise the old hydrogens could merely turn
  // along with the layer and the test would prove nothing.
  layerTable[layer].flags |= kLayerTopologyStale;
  BuildHydrogenTable(layer);
  // Rotations do not commute, so they are undone in the opposite order.
  RotateLayerZ(layer, -2.1);
  RotateLayerY(layer, 1.3);
  RotateLayerX(layer, -0.7);
  ASSERT_EQ(before.size(), size_t(layerTable[layer].hydrogenCount));
  for (size_t h = 0; h < before.size(); h++) {
    const Point3D &q = layerTable[layer].hydrogens[h].position;
    EXPECT_NEAR(before[h].x, q.x, 1e-6) << h;
    EXPECT_NEAR(before[h].y, q.y, 1e-6) << h;
    EXPECT_NEAR(before[h].z, q.z, 1e-6) << h;
  }
}

TEST_F(ForceField, FailedTopologyStillHasItsEntriesAtTheMissingPosition) {
  // The two edits together turn the line "//NAME SER" into "# SER", a comment.
  EditTpl("SER", "//NAME", "//NAMEX\n# shifted");
  EditTpl("SER", "//NAMEX\n# shifted", "#");  // line 7 is no longer //NAME
  short layer = Load(Subset("1ubq.pdb", Residues({19, 20, 21})));
  BuildHydrogenTable(layer);
  const Layer &L = layerTable[layer];
  int s = FindGroup(layer, "20"), n = 0;
  for (int h = 0; h < L.hydrogenCount; h++)
    if (L.hydrogens[h].group == s) {
      n++;
      EXPECT_TRUE(IsMissing(L.hydrogens[h].position));
    }
  // The amide and the hydroxyl hydrogen. The entries exist although they have no place, so code
  // that goes through the table must expect the missing position.
  EXPECT_EQ(2, n);
}

TEST_F(ForceField, WatersOnlyGiveNoTable) {
  loadIgnoreSolvent = 0;
  short layer = Load(Subset("1ubq.pdb", [](const std::string &l) { return l.compare(17, 3, "HOH") == 0; }));
  ASSERT_GT(layerTable[layer].groupCount, 0);
  BuildHydrogenTable(layer);
  EXPECT_EQ(0, layerTable[layer].hydrogenCount);
  EXPECT_EQ(nullptr, layerTable[layer].hydrogens);
  // The stale mark stays because no table was made.
  EXPECT_TRUE(layerTable[layer].flags & kLayerHydrogensStale);
}

TEST_F(ForceField, ScoreOfTrialHydrogenPositions) {
  short layer = Load(Subset("1ubq.pdb", Residues({20})));
  // The donor is at the origin and the trial hydrogen 1 A along x. With the acceptor on the same
  // axis, its distance from the hydrogen is its x minus 1 and the hydrogen bond is straight.
  Point3D d = {0, 0, 0}, h = {1, 0, 0};
  int far = AddAtomGroup(layer, "HOH", " O  ", Point3D{100, 0, 0}, 8, kAcceptor);
  EXPECT_DOUBLE_EQ(0.0, ScoreHydrogenPosition(layer, 0, d, h, true));
  GroupAtoms(layerTable[layer].groups[far])[0] = Point3D{2.1, 0, 0};  // 1.1 A from H: too close
  EXPECT_DOUBLE_EQ(-0.5, ScoreHydrogenPosition(layer, 0, d, h, true));
  GroupAtoms(layerTable[layer].groups[far])[0] = Point3D{3.0, 0, 0};  // 2.0 A, straight
  EXPECT_DOUBLE_EQ(1.5, ScoreHydrogenPosition(layer, 0, d, h, true));
  // Slightly beyond the longest hydrogen bond the score is 1.0 and not 0, so the limit fades out
  // rather than cutting off.
  GroupAtoms(layerTable[layer].groups[far])[0] = Point3D{1 + hbondMaxDistH + 0.03, 0, 0};
  EXPECT_DOUBLE_EQ(1.0, ScoreHydrogenPosition(layer, 0, d, h, true));
  layerTable[layer].atomRecords[far][0].hbondClass = 0;  // not an acceptor: a clash in all-atoms mode
  GroupAtoms(layerTable[layer].groups[far])[0] = Point3D{2.5, 0, 0};
  EXPECT_DOUBLE_EQ(-3.0, ScoreHydrogenPosition(layer, 0, d, h, true));
  // The last argument decides whether atoms that accept no hydrogen bond count: the same contact
  // at 1.5 A costs 3 with it and nothing without it.
  EXPECT_DOUBLE_EQ(0.0, ScoreHydrogenPosition(layer, 0, d, h, false));
}

TEST(TwoAnglePlacement, BothPointsMeetBothAnglesOrNoneExists) {
  Point3D a = {0.3, -0.2, 0.5}, b = {1.8, -0.1, 0.4}, c = {-0.4, 1.2, 0.6}, f, s;
  // A direction from a at given angles to both b and c has two solutions, mirror images across the
  // plane of the three atoms. Both are checked against both angles, and they must differ.
  ASSERT_EQ(0, PlaceByTwoAnglesBoth(&f, &s, a, b, c, 1.0, 109.5, 109.5));
  for (const Point3D &p : {f, s}) {
    EXPECT_NEAR(109.5, BondAngle(p, a, b), 1e-6);
    EXPECT_NEAR(109.5, BondAngle(p, a, c), 1e-6);
  }
  EXPECT_GT(std::fabs(f.z - s.z) + std::fabs(f.x - s.x), 0.1);
  // The directions from a to b and to c are about 113 degrees apart. No direction can be within 10
  // degrees of both, as that would need them at most 20 degrees apart.
  EXPECT_EQ(1, PlaceByTwoAnglesBoth(&f, &s, a, b, c, 1.0, 10, 10));
  EXPECT_DOUBLE_EQ(kNoSolution, f.x);
  EXPECT_DOUBLE_EQ(kNoSolution, s.x);
  // A missing input also returns 1, but the result is the missing position rather than
  // kNoSolution, so a caller can tell an absent atom from an impossible geometry.
  EXPECT_EQ(1, PlaceByTwoAnglesBoth(&f, &s, MissingPoint(), b, c, 1.0, 109.5, 109.5));
  EXPECT_TRUE(IsMissing(f));
}

}  // namespace
