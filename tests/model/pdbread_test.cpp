// The PDB reader on small hand-made files: records, residue assembly, models,
// hydrogens, damaged input and the load messages.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/bonds.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/pdbwrite.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace {

// One ATOM/HETATM line in the fixed columns.  name is the 4 characters of
// columns 13-16, number the 4 characters of columns 23-26.
std::string Atom(const char *kw, int serial, const char *name, const char *res, char chain, const char *number,
                 double x, double y, double z, const char *element = "", double occ = 1.0, double b = 10.0,
                 char icode = ' ') {
  // Text fields are both padded and cut to their width, so a short or long name cannot shift the
  // columns after it. Numbers are only padded: a serial must stay within -9999 to 99999 and a
  // coordinate within -999.999 to 9999.999. Column 17, the alternate location, is left blank.
  char line[128];
  snprintf(line, sizeof line, "%-6s%5d %-4.4s %-3.3s %c%4.4s%c   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n", kw,
           serial, name, res, chain, number, icode, x, y, z, occ, b, element);
  return line;
}

// A residue in ideal-ish geometry along x, shifted by dx: N, CA, C, O and the
// side-chain atoms given.
std::string Residue(int &serial, const char *res, const char *number, double dx, char chain = 'A',
                    std::vector<std::pair<const char *, std::vector<double>>> side = {}) {
  // The serial is taken by reference and moved on by one for each atom, so the caller can go on
  // numbering with the atoms it adds next.
  std::string s;
  s += Atom("ATOM", serial++, " N  ", res, chain, number, dx + 0.0, 0.0, 0.0);
  s += Atom("ATOM", serial++, " CA ", res, chain, number, dx + 1.46, 0.0, 0.0);
  s += Atom("ATOM", serial++, " C  ", res, chain, number, dx + 2.0, 1.42, 0.0);
  s += Atom("ATOM", serial++, " O  ", res, chain, number, dx + 1.3, 2.4, 0.0);
  // Side-chain coordinates are written as given; dx moves the backbone only, so a shifted residue
  // needs its side chain placed by the caller.
  for (auto &a : side) s += Atom("ATOM", serial++, a.first, res, chain, number, a.second[0], a.second[1], a.second[2]);
  return s;
}

// Each test writes its text to a file in a scratch folder and loads it through LoadAllModels, then
// looks at the layer table and at the messages shown. Tests that load more than once call
// ResetForLoading in between, because settings, layers and messages are shared by the whole
// program.
class Reader : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    dir = ScratchFolder("pdbread");
  }
  void TearDown() override { CloseLoadedLayers(); }
  int Load(const std::string &text, const char *name = "t.pdb") {
    std::string path = dir + "/" + name;
    // Binary mode keeps CR and LF as the test wrote them. The stream is a temporary, so the file
    // is written out and closed at the end of this statement, before the reader opens it.
    std::ofstream(path, std::ios::binary) << text;
    return LoadAllModels(path.c_str());
  }
  Group *G(int i, int layer = 0) { return layerTable[layer].groups[i]; }
  const AtomRecord *R(int i, int layer = 0) { return layerTable[layer].atomRecords[i]; }
  // Looks for the text anywhere inside a message, so a test may name just the part that matters to
  // it.
  bool Said(const char *part) {
    for (auto &m : shownMessages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  std::string dir;
};

TEST_F(Reader, AlphaCarbonTraceIsIgnoredWithItsMessage) {
  // Two residues with nothing but their CA, 3.8 A apart as in a real chain. The message names the
  // file without its extension: trace.pdb gives "trace".
  std::string t = Atom("ATOM", 1, " CA ", "ALA", 'A', "   1", 0, 0, 0) + Atom("ATOM", 2, " CA ", "GLY", 'A', "   2", 3.8, 0, 0);
  EXPECT_EQ(0, Load(t, "trace.pdb"));
  EXPECT_TRUE(Said("trace: File Ignored (either it is not a valid PDB file, or it contains only a Carbon Alpha trace)."));
}

TEST_F(Reader, WaterFollowsTheSolventSettings) {
  std::string t = Atom("HETATM", 1, " O  ", "HOH", 'W', " 301", 0, 0, 0, "O") +
                  Atom("HETATM", 2, " H1 ", "HOH", 'W', " 301", 0.96, 0, 0, "H") +
                  Atom("HETATM", 3, " H2 ", "HOH", 'W', " 301", -0.24, 0.93, 0, "H");
  EXPECT_EQ(0, Load(t));  // ignored by default
  ResetForLoading();
  loadIgnoreSolvent = 0;
  ASSERT_EQ(1, Load(t));
  EXPECT_EQ(1, layerTable[0].groupCount);
  EXPECT_EQ(3, G(0)->atomCount);
  EXPECT_EQ(0x40043u, G(0)->flags);
  EXPECT_EQ(2, layerTable[0].hydrogenCount);
  // Both hydrogens leave the heavy atom as their parent; atom 0 is the water's O.
  EXPECT_EQ(0, layerTable[0].hydrogens[0].parentAtom);
  ResetForLoading();
  loadIgnoreSolvent = 0;
  loadShowSolvent = 0;
  ASSERT_EQ(1, Load(t));
  // The water is loaded although it is not to be shown: the value differs from the one above in
  // bit 0 alone.
  EXPECT_EQ(0x40042u, G(0)->flags);
}

TEST_F(Reader, ResidueNumbersKeepSignFourDigitsAndInsertionCode) {
  // The stored number drops the leading blanks and takes the insertion code at its end: "  52"
  // with code A becomes "52A". A four-digit number fills its columns without a blank before it.
  struct {
    const char *columns;
    char icode;
    const char *stored;
  } cases[] = {{"1234", ' ', "1234"}, {" -12", ' ', "-12"}, {"  52", 'A', "52A"}, {"   7", ' ', "7"}};
  for (auto &c : cases) {
    ResetForLoading();
    int serial = 1;
    std::string t;
    const char *names[4] = {" N  ", " CA ", " C  ", " O  "};
    for (int i = 0; i < 4; i++)
      t += Atom("ATOM", serial++, names[i], "GLY", 'A', c.columns, i * 1.2, 0, 0, "", 1, 10, c.icode);
    ASSERT_EQ(1, Load(t)) << c.columns;
    EXPECT_STREQ(c.stored, G(0)->number);
  }
}

TEST_F(Reader, AChangeOfInsertionCodeStartsANewGroup) {
  std::string t;
  const char *names[4] = {" N  ", " CA ", " C  ", " O  "};
  for (int i = 0; i < 4; i++) t += Atom("ATOM", i + 1, names[i], "GLY", 'A', "  52", i * 1.2, 0, 0);
  // Name, chain and number are those of the first residue; the code in column 27 is the one sign
  // that a new residue begins.
  for (int i = 0; i < 4; i++) t += Atom("ATOM", i + 5, names[i], "GLY", 'A', "  52", 5 + i * 1.2, 0, 0, "", 1, 10, 'A');
  ASSERT_EQ(1, Load(t));
  ASSERT_EQ(2, layerTable[0].groupCount);
  EXPECT_STREQ("52", G(0)->number);
  EXPECT_STREQ("52A", G(1)->number);
}

TEST_F(Reader, TemplateOrderWhateverTheFileOrder) {
  int serial = 1;
  std::string t;
  // The side chain comes before the backbone and from its far end: x runs from 7 for NZ down to 3
  // for CB. A reader that stored atoms as they come would put NZ in slot 0.
  const char *side[5] = {" NZ ", " CE ", " CD ", " CG ", " CB "};
  for (int i = 0; i < 5; i++) t += Atom("ATOM", serial++, side[i], "LYS", 'A', "   1", 7 - i, 1, 0);
  t += Residue(serial, "LYS", "   1", 0);
  ASSERT_EQ(1, Load(t));
  const char *want[9] = {" N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " CD ", " CE ", " NZ "};
  ASSERT_EQ(9, G(0)->atomCount);
  for (int i = 0; i < 9; i++) EXPECT_STREQ(want[i], R(0)[i].atomName);
  EXPECT_DOUBLE_EQ(3.0, GroupAtoms(G(0))[4].x);  // CB as read
  EXPECT_EQ('K', G(0)->code);
  EXPECT_EQ(4, G(0)->hydrogenSlots);  // H, HZ1, HZ2, HZ3
}

TEST_F(Reader, IsoleucineCDReadsAsCD1) {
  int serial = 1;
  std::string t = Residue(serial, "ILE", "   1", 0,
                          'A', {{" CB ", {2, -1, 0}}, {" CG1", {3, -1, 0}}, {" CG2", {2, -2, 0}}, {" CD ", {4, -1, 0}}});
  ASSERT_EQ(1, Load(t));
  // Slot 7 is the last of the isoleucine order N, CA, C, O, CB, CG1, CG2, CD1. The atom written as
  // CD must fill it under the new name and with its own coordinates.
  EXPECT_STREQ(" CD1", R(0)[7].atomName);
  EXPECT_DOUBLE_EQ(4.0, GroupAtoms(G(0))[7].x);
  // With CD taken as CD1 the side chain is complete, so there is nothing to rebuild.
  EXPECT_EQ(0u, G(0)->flags & 0x2000);
}

TEST_F(Reader, OneMissingBackboneAtomIsRebuiltOrKeptMissing) {
  int serial = 1;
  std::string noN = Residue(serial, "ALA", "   1", 0, 'A', {{" CB ", {2, -1, 0}}});
  noN.erase(0, noN.find('\n') + 1);  // drop N
  ASSERT_EQ(1, Load(noN));
  const Point3D *p = GroupAtoms(G(0));
  // The helper writes N at 1.46 A from CA. A distance of 1.449 therefore shows that N was built
  // anew and not left over from the text.
  EXPECT_NEAR(1.449, std::sqrt(SquaredDistance(p[0], p[1])), 1e-6);
  ResetForLoading();
  serial = 1;
  std::string noCA = Residue(serial, "ALA", "   1", 0, 'A', {{" CB ", {2, -1, 0}}});
  size_t a = noCA.find('\n') + 1, b = noCA.find('\n', a) + 1;
  // Cuts out the second line, the CA. Unlike N it is not rebuilt: the residue is kept and its slot
  // 1 stays missing.
  noCA.erase(a, b - a);
  ASSERT_EQ(1, Load(noCA));
  EXPECT_TRUE(IsMissing(GroupAtoms(G(0))[1]));
}

TEST_F(Reader, LeftJustifiedNamesAreReadAsRightJustified) {
  // By the PDB convention a name starting in column 13 has a two-letter element, so "CA  " would
  // be calcium. Inside an amino acid it has to be taken as the alpha carbon, or neither residue
  // would have its backbone.
  std::string t = Atom("ATOM", 1, "N   ", "GLY", 'A', "   1", 0, 0, 0) + Atom("ATOM", 2, "CA  ", "GLY", 'A', "   1", 1.46, 0, 0) +
                  Atom("ATOM", 3, "C   ", "GLY", 'A', "   1", 2, 1.4, 0) + Atom("ATOM", 4, "O   ", "GLY", 'A', "   1", 1.3, 2.4, 0) +
                  Atom("ATOM", 5, "N   ", "SER", 'A', "   2", 3.3, 1.4, 0) + Atom("ATOM", 6, "CA  ", "SER", 'A', "   2", 4, 2.6, 0) +
                  Atom("ATOM", 7, "C   ", "SER", 'A', "   2", 5.5, 2.5, 0) + Atom("ATOM", 8, "O   ", "SER", 'A', "   2", 6, 3.5, 0) +
                  Atom("ATOM", 9, "CB  ", "SER", 'A', "   2", 3.5, 3.9, 0) + Atom("ATOM", 10, "OG  ", "SER", 'A', "   2", 3.9, 5, 0);
  ASSERT_EQ(1, Load(t));
  ASSERT_EQ(2, layerTable[0].groupCount);
  // Slot 5 is the serine's OG, the last atom of the text, so the side chain is checked as well as
  // the backbone.
  EXPECT_FALSE(IsMissing(GroupAtoms(G(1))[5]));
  EXPECT_EQ(0u, G(1)->flags & 0x2000);
}

TEST_F(Reader, NucleotidesInCurrentNamingAreRead) {
  // A DNA adenine written with primes and OP1/OP2, no 2'-hydroxyl.
  const char *names[] = {" P  ", " OP1", " OP2", " O5'", " C5'", " C4'", " O4'", " C3'", " O3'", " C2'", " C1'",
                         " N9 ", " C8 ", " N7 ", " C5 ", " C6 ", " N6 ", " N1 ", " C2 ", " N3 ", " C4 "};
  std::string t;
  // The atoms are only strung out along x so that no two coincide. The test is about names, and
  // the geometry is not that of a nucleotide.
  for (int i = 0; i < 21; i++) t += Atom("ATOM", i + 1, names[i], " DA", 'B', "   1", i * 0.5, (i % 3) * 0.7, 0);
  t += Atom("ATOM", 22, "H5''", " DA", 'B', "   1", 9, 9, 9, "H");
  ASSERT_EQ(1, Load(t));
  // Nucleotides have lower-case codes, which keeps adenine 'a' apart from alanine 'A'.
  EXPECT_EQ('a', G(0)->code);
  EXPECT_EQ(21, G(0)->atomCount);
  // Names are stored in the older form: the prime becomes an asterisk and OP1 becomes O1P. Code
  // that looks an atom up by name has to use that form.
  EXPECT_STREQ(" O5*", R(0)[3].atomName);
  EXPECT_STREQ(" O1P", R(0)[1].atomName);
  for (int i = 0; i < 21; i++) EXPECT_FALSE(IsMissing(GroupAtoms(G(0))[i])) << i;
  // The hydrogen is counted in the layer's hydrogen table and does not add to the 21 atoms of the
  // group.
  EXPECT_EQ(1, layerTable[0].hydrogenCount);
}

TEST_F(Reader, HydrogensByNameOrElementGoToTheHydrogenTable) {
  int serial = 1;
  std::string t = Residue(serial, "ASN", "   1", 0, 'A',
                          {{" CB ", {2, -1, 0}}, {" CG ", {3, -1, 0}}, {" OD1", {3.5, 0, 0}}, {" ND2", {3.5, -2, 0}}});
  // Three ways to know a hydrogen: the current name HD21, the older form with the digit in front,
  // and an unknown name where only the element column tells.
  t += Atom("ATOM", serial++, "HD21", "ASN", 'A', "   1", 4.5, -2, 0, "H");
  t += Atom("ATOM", serial++, "1HD2", "ASN", 'A', "   1", 3.2, -3, 0, "H");
  // It has no name to go by, so its parent is chosen by distance: N is 1.03 A away, CA 1.32 A and
  // C 1.59 A.
  t += Atom("ATOM", serial++, " XX ", "ASN", 'A', "   1", 0.5, 0.9, 0, "H");
  ASSERT_EQ(1, Load(t));
  EXPECT_EQ(8, G(0)->atomCount);
  ASSERT_EQ(3, layerTable[0].hydrogenCount);
  // Slot 7 is ND2 in the order N, CA, C, O, CB, CG, OD1, ND2.
  EXPECT_EQ(7, layerTable[0].hydrogens[0].parentAtom);  // HD21 on ND2
  EXPECT_EQ(0, layerTable[0].hydrogens[2].parentAtom);  // nearest N
}

TEST_F(Reader, ModifiedResidueIsOrderedAndLinkedBothWays) {
  int serial = 1;
  std::string t = Residue(serial, "GLY", "   1", 0);
  // MSE with its backbone written after the side chain, then another residue.
  t += Atom("HETATM", serial++, " CB ", "MSE", 'A', "   2", 4.5, 3.5, 1);
  t += Atom("HETATM", serial++, " SE ", "MSE", 'A', "   2", 4.5, 5.2, 1, "SE");
  // The backbone follows CB and SE in the text, yet N and O must end up in slots 0 and 3, where
  // the linking and the code that reads backbones by index expect them.
  t += Atom("HETATM", serial++, " N  ", "MSE", 'A', "   2", 3.2, 1.6, 0, "N");
  t += Atom("HETATM", serial++, " CA ", "MSE", 'A', "   2", 4.6, 2.0, 0, "C");
  t += Atom("HETATM", serial++, " C  ", "MSE", 'A', "   2", 5.2, 1.0, 0, "C");
  t += Atom("HETATM", serial++, " O  ", "MSE", 'A', "   2", 5.0, -0.2, 0, "O");
  t += Atom("ATOM", serial++, " N  ", "GLY", 'A', "   3", 6.3, 1.5, 0);
  t += Atom("ATOM", serial++, " CA ", "GLY", 'A', "   3", 7.5, 0.8, 0);
  t += Atom("ATOM", serial++, " C  ", "GLY", 'A', "   3", 8.8, 1.5, 0);
  t += Atom("ATOM", serial++, " O  ", "GLY", 'A', "   3", 8.9, 2.7, 0);
  ASSERT_EQ(1, Load(t));
  ASSERT_EQ(3, layerTable[0].groupCount);
  Group *m = G(1);
  // A modified residue given as HETATM but with a full backbone gets the code X and is linked into
  // the chain like its neighbours.
  EXPECT_EQ('X', m->code);
  EXPECT_STREQ(" N  ", R(1)[0].atomName);
  EXPECT_STREQ(" O  ", R(1)[3].atomName);
  // Six atoms are read from the text; the seventh is the backbone H, which the reader adds in the
  // last slot.
  EXPECT_EQ(7, m->atomCount);
  EXPECT_STREQ(" H  ", R(1)[6].atomName);
  // Bit 0x100 marks a link to the next group and 0x80 one to the group before. Both joints have C
  // and N about 1.21 A apart, within the limit of 2.0 A, so the middle residue carries both bits.
  EXPECT_TRUE(G(0)->flags & 0x100);
  EXPECT_TRUE(m->flags & 0x80);
  EXPECT_TRUE(m->flags & 0x100);
  EXPECT_TRUE(G(2)->flags & 0x80);
}

TEST_F(Reader, LinkDistanceLimit) {
  // The limit belongs to the linked side: exactly 2.0 A still makes the link and 2.01 A does not.
  // Both values survive the three decimals of the file.
  struct {
    double gap;
    bool linked;
  } cases[] = {{2.0, true}, {2.01, false}};
  for (auto &c : cases) {
    ResetForLoading();
    int serial = 1;
    std::string t = Residue(serial, "GLY", "   1", 0);
    // N of the next residue c.gap from C (2.0, 1.42, 0).
    t += Atom("ATOM", serial++, " N  ", "GLY", 'A', "   2", 2.0 + c.gap, 1.42, 0);
    t += Atom("ATOM", serial++, " CA ", "GLY", 'A', "   2", 5.5, 1.42, 0);
    t += Atom("ATOM", serial++, " C  ", "GLY", 'A', "   2", 6.5, 2.42, 0);
    t += Atom("ATOM", serial++, " O  ", "GLY", 'A', "   2", 6.5, 3.6, 0);
    ASSERT_EQ(1, Load(t));
    EXPECT_EQ(c.linked, (G(0)->flags & 0x100) != 0) << c.gap;
  }
}

TEST_F(Reader, TerminalOxygenBecomesAnOXTGroup) {
  int serial = 1;
  std::string t = Residue(serial, "GLY", "   1", 0) + Atom("ATOM", serial++, " OXT", "GLY", 'A', "   1", 3.2, 1.0, 0);
  ASSERT_EQ(1, Load(t));
  // The OXT does not become a fifth atom of the glycine but a group of its own, with its single
  // atom in slot 0.
  ASSERT_EQ(2, layerTable[0].groupCount);
  EXPECT_STREQ("OXT", G(1)->name);
  // Both sides carry a mark: 0x200000 on the OXT group and 0x800000 on the residue that it ends.
  // The two have to be kept in step.
  EXPECT_TRUE(G(1)->flags & 0x200000);
  EXPECT_TRUE(G(0)->flags & 0x800000);
  EXPECT_DOUBLE_EQ(3.2, GroupAtoms(G(1))[0].x);
}

// A model of one glycine per model, n models.
std::string Models(int n, bool trailing) {
  std::string t;
  for (int m = 1; m <= n; m++) {
    char line[32];
    snprintf(line, sizeof line, "MODEL     %4d\n", m);
    t += line;
    int serial = 1;
    // Each model is shifted along x by its own number, so two models never have the same
    // coordinates. The serials start again at 1, as they do in real ensembles.
    t += Residue(serial, "GLY", "   1", m);
    t += "ENDMDL\n";
  }
  if (trailing) t += "CONECT    1    2\nMASTER        0    0    0    0    0    0    0    0    4    0    0    0\n";
  return t + "END\n";
}

TEST_F(Reader, ModelCountsAndTheLinesAfterTheLastModel) {
  // Asking for more models than there are loads those there are: 3 models with 10 asked give 3
  // layers. Asking for fewer stops early, even with lines after the last model.
  struct {
    int models;
    bool trailing;
    int asked;  // 0: no answer scripted
    int layers;
  } cases[] = {{2, false, 2, 2}, {2, false, 1, 1}, {3, true, 2, 2}, {3, true, 10, 3}, {1, true, 0, 1}, {2, true, 4, 2}};
  for (auto &c : cases) {
    ResetForLoading();
    // A file with one model has no answer scripted for the dialog and must load without one.
    if (c.asked) ScriptModelCount(true, c.asked);
    EXPECT_EQ(c.layers, Load(Models(c.models, c.trailing))) << c.models << " models, asked " << c.asked;
    // The CONECT and MASTER lines after the last ENDMDL must not be taken for a further model
    // without atoms, which would be reported as an ignored file.
    EXPECT_FALSE(Said("File Ignored"));
    CloseLoadedLayers();
  }
}

TEST_F(Reader, ModelsStopAtTheLastLayerSlot) {
  // More models are asked for than there are layer slots. The load fills the slots, tells the user
  // and still returns the layers it made.
  ScriptModelCount(true, 40);
  EXPECT_EQ(kLayerSlots, Load(Models(40, false)));
  EXPECT_TRUE(Said("All layers are in use"));
}

TEST_F(Reader, ConectBondsInsideAndAcrossGroups) {
  int serial = 1;
  std::string t = Residue(serial, "GLY", "   1", 0);  // serials 1-4
  // Ligand: three atoms in a row, 1.5 A apart, the first 2.4 A from the GLY O.
  t += Atom("HETATM", 10, " C1 ", "LIG", 'A', " 101", 1.3, 4.8, 0, "C");
  t += Atom("HETATM", 11, " C2 ", "LIG", 'A', " 101", 1.3, 6.3, 0, "C");
  t += Atom("HETATM", 12, " C3 ", "LIG", 'A', " 101", 1.3, 7.8, 0, "C");
  // The bonds 10-11 and 11-12 are named from both ends, 10-4 from the ligand only. A record seen
  // twice must not give a second bond, and the bond across is stored with the ligand.
  t += "CONECT   10   11    4\nCONECT   11   10   12\nCONECT   12   11\n";
  ASSERT_EQ(1, Load(t));
  Group *lig = G(1);
  ASSERT_EQ(3, lig->bondCount);  // 10-11, 10-O, 11-12: each once
  int across = 0;
  for (int i = 0; i < lig->bondCount; i++)
    if (lig->bonds[i].partnerGroup == 0) {
      across++;
      EXPECT_EQ(3, lig->bonds[i].partnerAtom);  // the O named, not every atom near it
    }
  EXPECT_EQ(1, across);
  // The ligand's records are complete, so there is no call for bonding it by distance.
  EXPECT_FALSE(Said("lacked proper CONNECT"));
}

TEST_F(Reader, ConectAcrossLimitsAndPathway) {
  // In a plain file a named bond between groups is made at 2.4 A and refused at 3.0 A. The line
  // #PATHWAY at the top of the file lifts that refusal.
  struct {
    double distance;
    bool pathway;
    bool made;
  } cases[] = {{2.4, false, true}, {3.0, false, false}, {3.0, true, true}};
  for (auto &c : cases) {
    ResetForLoading();
    int serial = 1;
    std::string t = c.pathway ? "#PATHWAY\n" : "";
    t += Residue(serial, "GLY", "   1", 0);
    // The zinc stands straight above the glycine's O at (1.3, 2.4), so the length of the bond is
    // exactly the distance of the case.
    t += Atom("HETATM", 10, "ZN  ", " ZN", 'A', " 101", 1.3, 2.4 + c.distance, 0, "ZN");
    t += "CONECT   10    4\n";
    ASSERT_EQ(1, Load(t));
    EXPECT_EQ(c.made ? 1 : 0, G(1)->bondCount) << c.distance;
    // The message has to appear when the bond is refused and stay away when it is made, so both
    // directions are checked at once.
    EXPECT_EQ(!c.made, Said("some HETATM CONNECT requests were ignored")) << c.distance;
  }
}

// CONECT finds an atom by any serial a file can give it, the first and last
// of the five columns and the negative ones included, and a serial no atom
// has (beyond every serial read, or in the table's middle) names nothing.
TEST_F(Reader, ConectFindsEverySerialAndNoneThatIsMissing) {
  // The three cases without a bond miss in different ways: 60000 is above and -5000 below the
  // serials of their file, while 99998 lies between 4 and 99999 where no atom has it. A lookup by
  // serial must check both ends and also know its empty places.
  struct {
    int zincSerial, named;
    bool made;
  } cases[] = {{99999, 99999, true}, {-9999, -9999, true}, {-1, -1, true},   {0, 0, true},
               {5000, 5000, true},   {10, 60000, false},   {10, -5000, false}, {99999, 99998, false}};
  for (auto &c : cases) {
    ResetForLoading();
    int serial = 1;
    std::string t = Residue(serial, "GLY", "   1", 0);
    t += Atom("HETATM", c.zincSerial, "ZN  ", " ZN", 'A', " 101", 1.3, 4.8, 0, "ZN");
    char conect[32];
    // A five-digit serial stands directly against the keyword, as in "CONECT99999    4", so the
    // record can be read by its columns but not by splitting it at blanks.
    snprintf(conect, sizeof conect, "CONECT%5d    4\n", c.named);
    ASSERT_EQ(1, Load(t + conect));
    EXPECT_EQ(c.made ? 1 : 0, G(1)->bondCount) << c.zincSerial << " named " << c.named;
  }
}

TEST_F(Reader, LongConectBondMakesTheGroupBondByDistance) {
  std::string t = Atom("HETATM", 1, " C1 ", "LIG", 'A', " 101", 0, 0, 0, "C") +
                  Atom("HETATM", 2, " C2 ", "LIG", 'A', " 101", 1.5, 0, 0, "C") +
                  Atom("HETATM", 3, " C3 ", "LIG", 'A', " 101", 4.7, 0, 0, "C") + "CONECT    1    3\n";
  // The one record is too long to be believed, so the group falls back to bonding by distance. C2
  // and C3 are 3.2 A apart, over the 2.000 A named in the message, and C3 is left without a bond.
  ASSERT_EQ(1, Load(t, "lig.pdb"));
  ASSERT_EQ(1, G(0)->bondCount);  // C1-C2 by distance; the 4.7 A record dropped
  EXPECT_EQ(0, G(0)->bonds[0].atom);
  EXPECT_EQ(1, G(0)->bonds[0].partnerAtom);
  EXPECT_TRUE(Said("lig : some HETATM had to be connected by proximity (2.000)"));
}

TEST_F(Reader, LigandWithoutConectIsBondedByDistanceHydrogensFromHeavyAtoms) {
  std::string t = Atom("HETATM", 1, " C1 ", "LIG", 'A', " 101", 0, 0, 0, "C") +
                  Atom("HETATM", 2, " O1 ", "LIG", 'A', " 101", 1.4, 0, 0, "O") +
                  Atom("HETATM", 3, " H1 ", "LIG", 'A', " 101", -1.0, 0, 0, "H");
  ASSERT_EQ(1, Load(t));
  ASSERT_EQ(2, G(0)->bondCount);
  // Both bonds start at C1, 1.4 A from O1 and 1.0 A from H1, so the hydrogen is only ever the
  // partner. O1 and H1 are 2.4 A apart and not bonded.
  for (int i = 0; i < 2; i++) EXPECT_EQ(0, G(0)->bonds[i].atom);
  EXPECT_TRUE(Said("at least one HETATM group lacked proper CONNECT informations"));
}

TEST_F(Reader, UnknownResiduesBecomeHeteroGroupsAndAreCounted) {
  int serial = 1;
  std::string t = Residue(serial, "UNK", "   1", 0) + Residue(serial, "GLY", "   2", 5);
  ASSERT_EQ(1, Load(t));
  // A full backbone under ATOM does not help an unknown name: the residue keeps its four atoms as
  // a hetero group, is counted, and the message gives the count of 1.
  EXPECT_EQ(127, G(0)->code);
  EXPECT_EQ(4, G(0)->atomCount);
  EXPECT_TRUE(Said("ATOMS of unknown groups have been treated as HETATM. Number of groups treated as HETATM:   (1)"));
}

TEST_F(Reader, TemplateLibraryFiles) {
  // An unknown residue becomes GLY; a residue with only CA is collapsed on it.
  int serial = 1;
  // The NOTHIN line makes the file a template library and the TEMBR line names the layer. Residues
  // are then read by looser rules: in an ordinary file the unknown name would give a hetero group.
  std::string t = "TEMBR     ABCDE\nNOTHIN     \n" + Residue(serial, "XYZ", "   1", 0) +
                  Atom("ATOM", serial++, " CA ", "ALA", 'A', "   2", 9, 0, 0);
  ASSERT_EQ(1, Load(t));
  EXPECT_STREQ("ABCDE", layerTable[0].name);
  EXPECT_TRUE(layerTable[0].flags & 0x200);
  EXPECT_STREQ("GLY", G(0)->name);
  EXPECT_TRUE(Said("Unknown Amino-acid replaced by GLY at pos."));
  ASSERT_EQ(2, layerTable[0].groupCount);
  // The five atoms of the alanine, N to CB, all take the place of its one CA at x = 9, so code
  // that measures in such a residue meets distances of 0.
  for (int i = 0; i < 5; i++) EXPECT_DOUBLE_EQ(9.0, GroupAtoms(G(1))[i].x) << i;
}

TEST_F(Reader, MalformedTemplateResidueRefusesTheFile) {
  // N and CA are neither a whole backbone nor the lone CA that a library may hold. The reader then
  // refuses the whole file instead of dropping the residue.
  std::string t = "NOTHIN     \n" + Atom("ATOM", 1, " N  ", "XYZ", 'A', "   1", 0, 0, 0) +
                  Atom("ATOM", 2, " CA ", "XYZ", 'A', "   1", 1.4, 0, 0);
  EXPECT_EQ(0, Load(t, "tmpl.pdb"));
  EXPECT_TRUE(Said("TEMBR file tmpl needs some clean up"));
  // The layer begun for the refused file has to be given back; -1 stands for no layer loaded.
  EXPECT_EQ(-1, lastLayerIndex);
}

TEST_F(Reader, CenmatOnlyInTemplateLibraries) {
  int serial = 1;
  // CENMAT carries a shift, here 10 A along x. The N written at x = 0 stays there in an ordinary
  // file and moves to 10 in a library, where the record is obeyed.
  std::string body = "CENMAT 10.0 0.0 0.0\n" + Residue(serial, "GLY", "   1", 0);
  ASSERT_EQ(1, Load(body));
  EXPECT_DOUBLE_EQ(0.0, GroupAtoms(G(0))[0].x);
  ResetForLoading();
  ASSERT_EQ(1, Load("NOTHIN     \n" + body));
  EXPECT_DOUBLE_EQ(10.0, GroupAtoms(G(0))[0].x);
}

TEST_F(Reader, OverfullResidueKeepsItsFirstAtoms) {
  int serial = 1;
  std::string t = Residue(serial, "GLY", "   1", 0);
  // With the four backbone atoms the residue has 84 atoms, more than its slots. The backbone is
  // written first and so keeps its places; what no longer fits is counted in droppedAtoms and not
  // stored.
  for (int i = 0; i < 80; i++) t += Atom("ATOM", serial++, " HX ", "GLY", 'A', "   1", 0.5, 0.5 + i * 0.01, 0, "H");
  ASSERT_EQ(1, Load(t));
  EXPECT_EQ(kResidueSlots - 4, layerTable[0].hydrogenCount);
  EXPECT_EQ(4 + 80 - kResidueSlots, reader.droppedAtoms);
}

TEST_F(Reader, OwnFilesAreRecognised) {
  // The mark is accepted in a REMARK or an AUTHOR line, with or without a version after the name.
  const char *heads[] = {"REMARK    File generated by Celvane  1.00b1\n", "AUTHOR    File generated by Celvane\n"};
  for (const char *h : heads) {
    ResetForLoading();
    int serial = 1;
    ASSERT_EQ(1, Load(std::string(h) + Residue(serial, "GLY", "   1", 0)));
    EXPECT_TRUE(fileFromThisProgram) << h;
  }
  ResetForLoading();
  int serial = 1;
  // The same sentence with another origin must not count. The reset before it matters, since the
  // flag is global and true from the loop above.
  ASSERT_EQ(1, Load("REMARK    File generated by someone else\n" + Residue(serial, "GLY", "   1", 0)));
  EXPECT_FALSE(fileFromThisProgram);
}

TEST_F(Reader, DamagedInputNeverCrashes) {
  int serial = 1;
  std::string good = Residue(serial, "GLY", "   1", 0);
  // Damage costs no more than the line it is in: the good residue that follows still gives one
  // layer. The last case has no such residue and shows that a line ending after its coordinates is
  // enough for an atom.
  struct {
    std::string text;
    int layers;
  } cases[] = {
      {"ATOM      1  N   GLY A   1      abc\n" + good, 1},        // unreadable coordinates: line passed over
      {std::string(3000, 'x') + "\n" + good, 1},                 // over-long line read cut, the rest read on
      {std::string("\x01\x02\xff\xfe binary\n") + good, 1},  // garbage lines are skipped
      {"ATOM\nHETATM\nCONECT\nCONECT 99999 99998\n" + good, 1},  // stubs of records
      {"", 0},
      {"HETATM    1 C1   LIG A 101       1.000   1.000   1.000\n", 1},  // short line, no occupancy
  };
  for (auto &c : cases) {
    ResetForLoading();
    EXPECT_EQ(c.layers, Load(c.text)) << c.text.substr(0, 40);
  }
  // These look at the layer of the last case, whose line has neither occupancy nor B-factor.
  // Missing columns read as full occupancy and as the marker for no B-factor, not as 0.
  EXPECT_EQ(100, R(0)[0].occupancy);
  EXPECT_EQ(kNoBFactor, R(0)[0].bFactor);
}

TEST_F(Reader, OccupancyAndBFactorScaling) {
  std::string t = Atom("HETATM", 1, "ZN  ", " ZN", 'A', " 101", 0, 0, 0, "ZN", 0.45, 123.45);
  ASSERT_EQ(1, Load(t));
  // Both values are stored as whole hundredths: 0.45 becomes 45 and 123.45 becomes 12345. Code
  // that shows or writes them has to divide by 100.
  EXPECT_EQ(45, R(0)[0].occupancy);
  EXPECT_EQ(12345, R(0)[0].bFactor);
  // The element is held as its atomic number, 30 for zinc.
  EXPECT_EQ(30, R(0)[0].element);
}

TEST_F(Reader, FractionalCoordinatesBlock) {
  // The first line gives the cell: edges of 10, 20 and 30 A and right angles. With such angles a
  // fraction only has to be multiplied by its edge.
  std::string t = "#fract  10.000   20.000   30.000  90.00  90.00  90.00\nC  0.100 0.200 0.300\nFE(1) 0.5 0.5 0.5\nEND\n";
  ASSERT_EQ(1, Load(t));
  Group *g = G(0);
  EXPECT_STREQ("FRC", g->name);
  ASSERT_EQ(2, g->atomCount);
  // 0.1 x 10 = 1, 0.2 x 20 = 4 and 0.3 x 30 = 9.
  EXPECT_NEAR(1.0, GroupAtoms(g)[0].x, 1e-9);
  EXPECT_NEAR(4.0, GroupAtoms(g)[0].y, 1e-9);
  EXPECT_NEAR(9.0, GroupAtoms(g)[0].z, 1e-9);
  // The label in brackets is cut off and the name is put in PDB columns: the one-letter element
  // starts in the second column, the two-letter FE in the first.
  EXPECT_STREQ(" C  ", R(0)[0].atomName);
  EXPECT_STREQ("FE  ", R(0)[1].atomName);
  EXPECT_EQ(26, R(0)[1].element);
  // The cell is kept as a CRYST1 record, as if the file had held one.
  EXPECT_EQ(0, strncmp(layerTable[0].cryst1, "CRYST1  10.000", 14));
}

TEST_F(Reader, ProjectFileLayersEndWithQORTAE) {
  int serial = 1;
  std::string one = Residue(serial, "GLY", "   1", 0);
  serial = 1;
  std::string two = Residue(serial, "ALA", "   1", 5, 'B', {{" CB ", {7, -1, 0}}});
  // QORTAE ends a layer but not the file: the residue after it goes into a second layer. The other
  // QORTA lines belong to the layer before them and must not be read as atoms.
  ASSERT_EQ(2, Load(one + "QORTAf  1\nQORTAm   1.0 0.0 0.0 0.0\nQORTAE\n" + two + "QORTAf  1\nEND\n"));
  EXPECT_STREQ("GLY", G(0, 0)->name);
  EXPECT_STREQ("ALA", G(0, 1)->name);
}

TEST_F(Reader, RemarksOnStandardOutput) {
  int serial = 1;
  std::string t = Residue(serial, "SER", "  12", 0, 'C');  // no CB, no OG
  // The OG has two oddities at once: a partial occupancy, which is reported, and an x of 9999.99,
  // which makes it count as missing although its line is there.
  t += Atom("ATOM", serial++, " OG ", "SER", 'C', "  12", 9999.99, 0, 0, "", 0.45);
  // With rebuilding on, the absent CB and OG would be filled in, and the checks for missing atoms
  // below would find them placed.
  rebuildSideChains = 0;
  // The capture must start before the load, since the remarks are printed while the file is read.
  testing::internal::CaptureStdout();
  ASSERT_EQ(1, Load(t));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("Partial occupancy:  0.45 for atom  OG  of SER 12 of chain 'C'\n")) << out;
  EXPECT_NE(std::string::npos, out.find("Missing Atom:  CB  for residue SER 12 of chain 'C'\n")) << out;
  EXPECT_NE(std::string::npos,
            out.find("Atom:  OG  for residue SER 12 of chain 'C' was treated as missing (coord = 9999.99)\n"))
      << out;
  EXPECT_TRUE(IsMissing(GroupAtoms(G(0))[5]));
  EXPECT_EQ(0u, G(0)->flags & 0x2000);  // rebuilding is off
}

TEST_F(Reader, MoreGroupsThanALayerIndexesAreCutAndReported) {
  loadIgnoreSolvent = 0;
  std::string t;
  char number[8];
  // 66000 waters are more than the 65536 groups that a 16-bit index can tell apart.
  for (int i = 0; i < 66000; i++) {
    // The number starts again at 0 after 9999, as it has only four columns. Residues next to each
    // other still differ in it, so each water becomes a group of its own.
    snprintf(number, sizeof number, "%4d", i % 10000);
    // The waters stand on a grid 3 A apart, 50 by 50 in a plane and one plane for each 2500, so no
    // two coincide and the coordinates fit their columns.
    t += Atom("HETATM", i % 100000, " O  ", "HOH", 'W', number, (i % 50) * 3.0, (i / 50 % 50) * 3.0, (i / 2500) * 3.0, "O");
  }
  ASSERT_EQ(1, Load(t, "big.pdb"));
  EXPECT_GT(layerTable[0].groupCount, 65000);
  EXPECT_TRUE(Said("big : the file holds more groups than a layer can; only the first ones are loaded."));
}

// ---- Variants of a real entry -------------------------------------------------

std::string Join(const std::vector<std::string> &lines, const char *end = "\n") {
  std::string out;
  for (const std::string &l : lines) out += l + end;
  return out;
}

// A comparison at position 0 just fails on a short or empty line. The helpers below test with this
// first, because comparing at position 22 would throw on a line such as END.
bool IsAtomText(const std::string &l) { return l.compare(0, 4, "ATOM") == 0 || l.compare(0, 6, "HETATM") == 0; }

// Each atom line followed by the lines more(line) makes.
std::string AfterEachAtom(const std::string &text, const std::function<std::string(const std::string &)> &more) {
  std::string out;
  for (const std::string &l : TextLines(text)) {
    out += l + "\n";
    if (IsAtomText(l)) out += more(l);
  }
  return out;
}

// The same line under another record name (columns 1-6).
std::string Renamed(const std::string &line, const char *keyword) {
  char k[8];
  // The keyword is padded to six characters, so the text taken over from column 7 on keeps its
  // columns whatever the length of the new name.
  snprintf(k, sizeof k, "%-6s", keyword);
  return std::string(k) + line.substr(6) + "\n";
}

// The lines of residue `number` of 1ubq (columns 23-26).
std::vector<std::string> ResidueLines(const std::string &text, const char *number) {
  std::vector<std::string> out;
  for (const std::string &l : TextLines(text))
    if (IsAtomText(l) && l.compare(22, 4, number) == 0) out.push_back(l);
  return out;
}

// 1ubq with SER 20 also given as an alternate location of PRO 19 (a
// microheterogeneity: two residue names at one position).  interleaved: the
// two residues' lines alternate, else PRO's come first.
std::string Microheterogeneity(const std::string &text, bool interleaved) {
  std::vector<std::string> pro = ResidueLines(text, "  19"), ser = ResidueLines(text, "  20");
  for (std::string &l : pro) l[16] = 'A';
  // These are copies: the lines of SER 20 itself stay in the text at their own place, and only the
  // copies are renumbered to 19 and marked B.
  for (std::string &l : ser) {
    l[16] = 'B';
    l.replace(22, 4, "  19");
  }
  std::vector<std::string> both;
  // Runs to the longer of the two lists, so that when the shorter one ends the rest of the other
  // still follows.
  for (size_t i = 0; i < pro.size() || i < ser.size(); i++) {
    if (i < pro.size()) both.push_back(pro[i]);
    if (interleaved && i < ser.size()) both.push_back(ser[i]);
  }
  if (!interleaved) both.insert(both.end(), ser.begin(), ser.end());
  std::string out;
  bool done = false;
  for (const std::string &l : TextLines(text)) {
    // The first line of residue 19 is replaced by the whole mixture and the others of that residue
    // are left out, since the mixture already holds them.
    if (IsAtomText(l) && l.compare(22, 4, "  19") == 0) {
      if (!done) out += Join(both);
      done = true;
      continue;
    }
    out += l + "\n";
  }
  return out;
}

// 1ubq as one model of a file: MODEL before its first atom, ENDMDL after its last.
std::string AsModel(const std::string &text, int model) {
  std::string out;
  bool started = false;
  std::vector<std::string> lines = TextLines(text);
  // The last atom line has to be known before the lines are written, because ENDMDL goes straight
  // after it. Header and tail stay outside the model.
  size_t last = 0;
  for (size_t i = 0; i < lines.size(); i++)
    if (IsAtomText(lines[i])) last = i;
  for (size_t i = 0; i < lines.size(); i++) {
    if (IsAtomText(lines[i]) && !started) {
      out += "MODEL     " + std::to_string(model) + "\n";
      started = true;
    }
    out += lines[i] + "\n";
    if (i == last) out += "ENDMDL\n";
  }
  return out;
}

// Text inserted before the END line.
std::string BeforeEnd(const std::string &text, const std::string &more) {
  // Finds the last line that begins with END, so the text must have one after its first line.
  // Without it npos + 1 wraps to 0 and the new lines would land at the front.
  size_t at = text.rfind("\nEND");
  return text.substr(0, at + 1) + more + text.substr(at + 1);
}

// The coordinate columns of one atom line replaced.
std::string WithCoordinates(std::string line, const char *x, const char *y, const char *z) {
  // Columns 31-54 are three fields of eight characters. Each argument must be exactly that wide,
  // or the occupancy and what follows it would shift.
  line.replace(30, 24, std::string(x) + y + z);
  return line;
}

bool EveryCoordinateFiniteOrMissing(short layer) {
  const Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++) {
    const Point3D *p = GroupAtoms(L.groups[g]);
    // A missing atom is let through first, so only atoms that claim to have a place are tested for
    // NaN and infinity.
    for (int a = 0; a < L.groups[g]->atomCount; a++)
      if (!IsMissing(p[a]) && !(std::isfinite(p[a].x) && std::isfinite(p[a].y) && std::isfinite(p[a].z)))
        return false;
  }
  return true;
}

// Gives the first group that fits or -1. The name is compared with its blanks, so zinc has to be
// asked for as " ZN".
int FindGroup(short layer, const char *name, const char *number) {
  const Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++)
    if (strcmp(L.groups[g]->name, name) == 0 && strcmp(L.groups[g]->number, number) == 0) return g;
  return -1;
}

// Files met in the wild that hold the same structure as 1ubq, or 1ubq with a
// small damage: each is read as the entry itself (or as the check says).
TEST_F(Reader, VariantsOfARealEntryReadAsTheEntry) {
  const std::string ubq = ReadWholeFile(FixturePath("1ubq.pdb"));
  // Loaded under the same file name as the variants below, so that nothing taken from the name can
  // make the dumps differ.
  ASSERT_EQ(1, Load(ubq, "ubq.pdb"));
  const std::string plain = DumpLayerText(0);
  const int groups = layerTable[0].groupCount;
  // The OXT line is taken by its place in the file; the check after the next line stops the test
  // at once if the fixture no longer has it there.
  const std::string oxt = TextLines(ubq)[921];
  ASSERT_EQ(0, oxt.compare(12, 4, " OXT"));

  struct Variant {
    const char *what;
    std::string text;
    int models;                 // models asked for in the model-count dialog, 0 none
    int layers;                 // layers loaded
    bool same;                  // every layer dumps as 1ubq itself
    std::function<void()> check;
  };
  // The copies keep the columns of the atom, coordinates included. Only the record name says that
  // they are not further atoms.
  const std::string sigatm = AfterEachAtom(ubq, [](const std::string &l) { return Renamed(l, "SIGATM"); });
  const std::string siguij = AfterEachAtom(
      ubq, [](const std::string &l) { return Renamed(l, "ANISOU") + Renamed(l, "SIGUIJ") + "REMARK 999 a note\n"; });
  std::vector<std::string> lines = TextLines(ubq);
  std::string blankCRLF;
  // A blank line follows each seventh line, from the fourth on, and falls among the atoms as well
  // as in the header.
  for (size_t i = 0; i < lines.size(); i++) blankCRLF += lines[i] + (i % 7 == 3 ? "\r\n\r\n" : "\r\n");
  const std::string nanText =
      BeforeEnd(ubq, WithCoordinates("HETATM 2001 ZN    ZN A 101      10.000  10.000  10.000  1.00 20.00          ZN",
                                     "     nan", "  10.000", "  10.000") +
                         "\n");
  std::string nanOxt = ubq;
  // Only y becomes infinite while x and z stay good numbers. The atom has to count as missing as a
  // whole, since a point with one unusable coordinate would spoil each distance taken from it.
  nanOxt.replace(nanOxt.find(oxt), oxt.size(), WithCoordinates(oxt, "  40.862", "     inf", "  36.251"));
  // A ZN ion, then an alanine with only N and CA (dropped by the builder), then
  // CONECT records naming the dropped atoms.
  const std::string dropped = BeforeEnd(
      ubq,
      "HETATM 2001 ZN    ZN A 101      10.000  10.000  10.000  1.00 20.00          ZN\n"
      "ATOM   2002  N   ALA B   1      12.000  10.000  10.000  1.00 20.00           N\n"
      "ATOM   2003  CA  ALA B   1      13.400  10.000  10.000  1.00 20.00           C\n"
      "CONECT 2002 2001\nCONECT 2001 2002\nCONECT 2003 2001 2002\n");

  // The first atom of the group is stored missing, and no coordinate of the
  // layer is a NaN or an infinity.
  auto firstAtomMissing = [&](const char *name, const char *number) {
    // Captures by value because the check runs in the loop below, when the call that made it has
    // returned and its parameters are gone.
    return [=] {
      int g = FindGroup(0, name, number);
      ASSERT_GE(g, 0);
      EXPECT_TRUE(IsMissing(GroupAtoms(G(g))[0]));
      EXPECT_TRUE(EveryCoordinateFiniteOrMissing(0));
    };
  };
  const Variant variants[] = {
      {"SIGATM after each atom line", sigatm, 0, 1, true, nullptr},
      {"ANISOU, SIGUIJ and REMARK after each atom line", siguij, 0, 1, true, nullptr},
      {"blank lines among CR LF lines", blankCRLF, 0, 1, true, nullptr},
      {"CR CR LF line ends", Join(lines, "\r\r\n"), 0, 1, true, nullptr},
      {"two single-model files one after the other", AsModel(ubq, 1) + AsModel(ubq, 1), 2, 2, true, nullptr},
      {"PRO A and SER B at one position, in turn", Microheterogeneity(ubq, true), 0, 1, true, nullptr},
      {"PRO A and SER B at one position, one after the other", Microheterogeneity(ubq, false), 0, 1, true, nullptr},
      {"nan in a hetero atom", nanText, 0, 1, false, firstAtomMissing(" ZN", "101")},
      {"inf in the terminal oxygen", nanOxt, 0, 1, false, firstAtomMissing("OXT", "76")},
      {"CONECT naming atoms of a dropped residue", dropped, 0, 1, false,
       [&] {
         // One group more than the plain entry: the zinc is kept and the alanine with only N and
         // CA is not.
         ASSERT_EQ(groups + 1, layerTable[0].groupCount);
         EXPECT_STREQ(" ZN", G(groups)->name);
         // The records still name serials 2002 and 2003, whose atoms are gone. They must yield no
         // bond, rather than one to whatever atom now has that place.
         EXPECT_EQ(0, G(groups)->bondCount);
       }},
  };
  for (const Variant &v : variants) {
    SCOPED_TRACE(v.what);
    // The layers of the variant before are closed first, so that the count and the dumps are those
    // of this load.
    CloseLoadedLayers();
    ResetForLoading();
    if (v.models) ScriptModelCount(true, v.models);
    int loaded = Load(v.text, "ubq.pdb");
    EXPECT_EQ(v.layers, loaded);
    EXPECT_FALSE(Said("File Ignored"));
    // With another number of layers the comparisons below could read slots that were not filled,
    // so the failure is noted and the next variant tried.
    if (loaded != v.layers) continue;
    if (v.same) {
      for (short layer = 0; layer < v.layers; layer++) EXPECT_EQ(plain, DumpLayerText(layer)) << "layer " << layer;
    }
    if (v.check) v.check();
  }
}

// Build > Ligate Backbone places the carbonyl O of every residue it links
// again: 1.229 A from C, in the peptide plane, opposite the next N.
TEST_F(Reader, LigatingRebuildsTheCarbonylOxygens) {
  ASSERT_EQ(1, Load(ReadWholeFile(FixturePath("1ubq.pdb")), "ubq.pdb"));
  Layer &L = layerTable[0];
  std::vector<Point3D> crystal;
  for (int g = 0; g < L.groupCount; g++) {
    Point3D *p = GroupAtoms(G(g));
    // Groups without a fourth atom, such as the OXT, get a dummy point. That keeps the list in
    // step with the group index, by which it is read below.
    crystal.push_back(G(g)->atomCount > 3 ? p[3] : Point3D{0, 0, 0});
  }
  // Loading links without touching O.
  LinkBackbone(0, false);
  for (int g = 0; g + 1 < L.groupCount; g++)
    if (G(g)->atomCount > 3) {
      EXPECT_EQ(crystal[g].x, GroupAtoms(G(g))[3].x);
    }
  for (int g = 0; g < L.groupCount; g++) {
    // The links are cleared so that they have to be made again, and each O is pushed 1 A off. A
    // right position afterwards can then come only from the rebuilding.
    G(g)->flags &= ~uint32_t(kGroupLinkedNext | kGroupLinkedPrev);
    if (G(g)->atomCount > 3) GroupAtoms(G(g))[3].x += 1.0;
  }
  LinkBackbone(0, true);
  int checked = 0;
  double sum = 0;  // distances from the crystal's O
  for (int g = 0; g + 1 < L.groupCount; g++) {
    // Pairs without a link have no next N to build from. Codes above 'Y' are no amino acids here:
    // nucleotides have lower-case letters and unknown groups 127.
    if (!(G(g)->flags & kGroupLinkedNext) || G(g)->code > 'Y' || G(g + 1)->code > 'Y') continue;
    const Point3D *p = GroupAtoms(G(g));
    Point3D ca = p[1], c = p[2], o = p[3], n = GroupAtoms(G(g + 1))[0];
    EXPECT_NEAR(1.229, std::sqrt(SquaredDistance(c, o)), 0.002) << g;
    // Seen along the CA-C axis, O stands opposite the next N.
    EXPECT_GT(std::fabs(DihedralAngle(o, ca, c, n)), 179.9) << g;
    double off = std::sqrt(SquaredDistance(o, crystal[g]));
    EXPECT_LT(off, 0.25) << g;
    sum += off;
    checked++;
  }
  // Ubiquitin has 76 residues and so 75 peptide links. The floor keeps the loop from passing by
  // skipping nearly all of them.
  EXPECT_GE(checked, 74);
  // A single O may lie up to 0.25 A from the crystal's, where the peptide is not quite flat, but
  // the mean has to be much closer.
  EXPECT_LT(sum / checked, 0.1);
}

// The header kept for the writer stops at 4 MB (text and its NUL), cut at a
// line: a header that fills the limit exactly is kept whole; past it neither
// the line that does not fit nor any later one is kept, even one short enough
// to fit in what is left.  Seen in the saved file.
TEST_F(Reader, KeptHeaderIsCutAtTheLimitAtALine) {
  const size_t kLimit = 4u << 20;
  // Each line carries its own number, so a lost or doubled line shows up in the comparison. The
  // length must be greater than that of the head, or the number itself would be cut.
  auto line = [](size_t i, size_t length) {
    char head[32];
    snprintf(head, sizeof head, "REMARK 999 %zu ", i);
    std::string l = head;
    l.resize(length, 'x');
    return l;
  };
  struct {
    const char *what;
    size_t room;  // what the last kept line leaves of the limit
  } cases[] = {{"exactly at the limit", 0}, {"20 bytes short of it", 20}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ResetForLoading();
    // Lines of 80 characters, and one shorter, so that the kept text with its
    // NUL leaves room bytes of the limit.
    std::vector<std::string> kept;
    // Starts at 1 for the closing NUL; a line of 80 characters then costs 81 bytes with its line
    // end.
    size_t used = 1;
    while (used + 81 <= kLimit - c.room) {
      kept.push_back(line(kept.size(), 80));
      used += 81;
    }
    // The limit is 4194304 bytes. 51781 full lines and the NUL make 4194262, which leaves 42: a
    // line of 41 characters and its line end. With 20 bytes to be kept free, 22 are left and the
    // line has 21 characters.
    if (used < kLimit - c.room) {
      kept.push_back(line(kept.size(), kLimit - c.room - used - 1));
      used = kLimit - c.room;
    }
    ASSERT_EQ(used, kLimit - c.room);
    std::string text;
    for (const std::string &l : kept) text += l + "\n";
    text += line(kept.size(), 80) + "\n";  // does not fit
    // Takes 9 bytes and would fit in the 20 that one case leaves. Keeping it would put a hole in
    // the header, as the line before it was refused.
    text += "REMARK 1\n";                  // would fit where room is left
    // The crystal frame after the long REMARK block is kept whatever the limit.
    const std::vector<std::string> frame = {
        "CRYST1   50.840   42.770   28.950  90.00  90.00  90.00 P 21 21 21    4",
        "ORIGX1      1.000000  0.000000  0.000000        0.00000",
        "ORIGX2      0.000000  1.000000  0.000000        0.00000",
        "ORIGX3      0.000000  0.000000  1.000000        0.00000",
        "SCALE1      0.019670  0.000000  0.000000        0.00000",
        "SCALE2      0.000000  0.023381  0.000000        0.00000",
        "SCALE3      0.000000  0.000000  0.034542        0.00000",
        "MTRIX1   1 -0.999000  0.010000  0.040000       10.00000    1",
        "MTRIX2   1  0.010000  0.999000  0.000000        0.00000    1",
        "MTRIX3   1 -0.040000  0.000000 -0.999000        0.00000    1"};
    // The frame comes after the limit is reached, so it is saved only if it is kept apart from the
    // text that the limit cuts.
    for (const std::string &l : frame) text += l + "\n";
    int serial = 1;
    ASSERT_EQ(1, Load(text + Residue(serial, "GLY", "   1", 0)));
    std::string saved = dir + "/saved.pdb";
    ASSERT_EQ(0, SaveLayerToFile(0, saved.c_str(), true));
    std::vector<std::string> remarks;
    std::ifstream in(saved);
    // The writer adds remarks of its own, told by the program's name or a link in them. The lines
    // made here contain neither, so what remains is the kept header.
    for (std::string l; std::getline(in, l);)
      if (l.compare(0, 7, "REMARK ") == 0 && l.find("Celvane") == std::string::npos &&
          l.find("http") == std::string::npos)
        remarks.push_back(l);
    // The counts are compared first and stop the test, so a wrong cut is reported as two numbers,
    // and back() below has a line to return.
    ASSERT_EQ(remarks.size(), kept.size());
    // Compared as a truth value, because a failed EXPECT_EQ could print both lists of some 50000
    // lines. The last line is compared on its own to show where the cut fell.
    EXPECT_TRUE(remarks == kept);
    EXPECT_EQ(remarks.back(), kept.back());
    std::vector<std::string> frameSaved;
    std::ifstream again(saved);
    for (std::string l; std::getline(again, l);)
      for (const char *key : {"CRYST1", "ORIGX", "SCALE", "MTRIX"})
        if (l.compare(0, strlen(key), key) == 0) frameSaved.push_back(l);
    // The ten records must come back unchanged and in the order in which they were read.
    EXPECT_TRUE(frameSaved == frame) << frameSaved.size() << " frame records saved";
  }
}

}  // namespace
