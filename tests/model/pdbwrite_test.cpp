// The PDB writer and the saves over a chosen file: round trips through the
// reader, record formats, job files, merges, projects and orientation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>
#include "model/frames.h"
#include "model/transform.h"
#include "Quickdraw.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/pdbwrite.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/hhtgroup.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace {

// Splits at newlines. A newline at the very end adds no empty line, so back() is the last record
// of a file that ends properly.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Matches by prefix only, so a short tag gathers a whole family: "QORTA" finds the records of
// every QORTA kind, "QORTAf" just the flag lines. A line shorter than the tag never matches.
std::vector<std::string> LinesWithPrefix(const std::string &text, const std::string &tag) {
  std::vector<std::string> out;
  for (const std::string &l : Lines(text))
    if (l.compare(0, tag.size(), tag) == 0) out.push_back(l);
  return out;
}

// The "by element" marker is the colour index of the current background, defaultColour. It has to
// be fetched again after the background changes, because an index taken earlier then stands for an
// ordinary colour.
int32_t ByElementMarker() { return int32_t(Color2Index(&defaultColour)); }

int32_t Index(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c{r, g, b};
  return int32_t(Color2Index(&c));
}

// Each test starts from a reset layer state with a scratch folder of its own. SaveAndReload closes
// the layers, so references to a Layer or Group taken before it must not be used afterwards.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = ResetLayerState("pdbwrite"); }
  std::string Scratch(const std::string &name) const { return folder + "/" + name; }
  // Saves layer 0, closes everything and loads the file back.
  std::string SaveAndReload(const std::string &name) {
    std::string path = Scratch(name);
    // EXPECT is used in this helper because ASSERT cannot leave a function that returns a value.
    EXPECT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
    CloseAllLayers();
    EXPECT_EQ(LoadForTest(path), 1);
    return path;
  }
  // Set once in SetUp. A test that calls ResetLayerState again under another name still writes its
  // scratch files here.
  std::string folder;
};

TEST_F(WriterTest, FixturesSurviveALoadWriteLoadRoundTrip) {
  for (const char *name : {"1ubq.pdb", "1a0q.pdb", "1tii.pdb", "3al1.pdb", "1d3z.pdb"}) {
    SCOPED_TRACE(name);
    ResetLayerState("pdbwrite-roundtrip");
    ScriptModelCount(true, 1);
    ASSERT_GE(LoadForTest(FixturePath(name)), 1);
    // The text dump is the yardstick for the round trip: whatever DumpLayerText prints of the
    // layer has to come out identical after saving and loading.
    std::string before = DumpLayerText(0);
    SaveAndReload(std::string("again-") + name);
    EXPECT_EQ(DumpLayerText(0), before);
  }
}

TEST_F(WriterTest, ColoursFlagsAndTheBackgroundSurvive) {
  loadDefaultsOnlyForeign = 1;
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  Layer &L = layerTable[0];
  int32_t marker = ByElementMarker();
  int32_t pink = Index(65535, 28180, 65535), red = Index(65535, 0, 0), green = Index(0, 65535, 0);
  L.groups[0]->colourSideChain = pink;
  L.groups[0]->colourBackbone = marker;  // by element under a coloured side chain
  L.groups[1]->colourSideChain = marker;
  L.groups[1]->colourBackbone = red;
  L.groups[2]->colourRibbon = green;
  L.groups[3]->colourLabel = red;
  // The colour records carry two decimals, and 100 / 65535 is about 0.0015, which prints as 0.00.
  // This grey therefore comes back as plain black, as checked below.
  L.groups[4]->colourSideChain = L.groups[4]->colourBackbone = Index(100, 100, 100);
  // Only the low six bits are replaced; the higher flags keep what the load gave them. Since 7 and
  // 64 share no factor, 64 groups in a row take all 64 combinations: group 0 gets 0, group 9 gets
  // 63, group 10 gets 6.
  for (int i = 0; i < L.groupCount; i++) L.groups[i]->flags = (L.groups[i]->flags & ~0x3Fu) | uint32_t(i * 7 % 64);
  std::string path = Scratch("coloured.pdb");
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  std::string text = ReadWholeFile(path);
  // 28180 / 65535 is 0.43 at two decimals, so this is the line for pink.
  EXPECT_NE(text.find("QORTAc 1.00 0.43 1.00 "), std::string::npos);
  // The file is opened while another background is in use.
  CloseAllLayers();
  SetRGBFraction(&defaultColour, 1, 1, 1);
  // Taken after the background turned white. Colours saved as "by element" must come back as this
  // new marker, not as the index they had when the file was written.
  int32_t newMarker = ByElementMarker();
  ASSERT_EQ(LoadForTest(path), 1);
  const Layer &R = layerTable[0];
  EXPECT_EQ(R.groups[0]->colourSideChain, pink);
  EXPECT_EQ(R.groups[0]->colourBackbone, newMarker);
  EXPECT_EQ(R.groups[1]->colourSideChain, newMarker);
  EXPECT_EQ(R.groups[1]->colourBackbone, red);
  EXPECT_EQ(R.groups[2]->colourRibbon, green);
  // Nothing was coloured here but the ribbon, so the side chain has to read as "by element" still.
  EXPECT_EQ(R.groups[2]->colourSideChain, newMarker);
  EXPECT_EQ(R.groups[3]->colourLabel, red);
  EXPECT_EQ(R.groups[4]->colourSideChain, Index(0, 0, 0));  // 0.00 0.00 0.00
  for (int i = 0; i < R.groupCount; i++) EXPECT_EQ(R.groups[i]->flags & 0x3Fu, uint32_t(i * 7 % 64)) << i;
}

TEST_F(WriterTest, FlagLinesHoldTwentyGroupsAndColourRecordsOnlyWhenNeeded) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  Layer &L = layerTable[0];
  int32_t marker = ByElementMarker();
  for (int i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    // With the four colours at the marker no group has a colour of its own to record, which is
    // what lets the test expect no colour lines at all.
    g->colourSideChain = g->colourBackbone = g->colourRibbon = g->colourLabel = marker;
    // The first 45 groups are selected and the rest are not, whatever the load left. Written
    // twenty to a line they make two full flag lines and one of five.
    g->flags = i < 45 ? g->flags | kGroupSelected : g->flags & ~uint32_t(kGroupSelected);
  }
  std::string path = Scratch("selected.pdb");
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), false), 0);
  std::string text = ReadWholeFile(path);
  std::vector<std::string> flags = LinesWithPrefix(text, "QORTAf");
  ASSERT_EQ(flags.size(), 3u);
  // A flag line is the six-character tag followed by three characters per group, 66 characters for
  // twenty groups.
  EXPECT_EQ(flags[0].size(), 6u + 3 * 20);
  EXPECT_EQ(flags[1].size(), 6u + 3 * 20);
  EXPECT_EQ(flags[2].size(), 6u + 3 * 5);
  for (const char *tag : {"QORTAc", "QORTAC", "QORTAR", "QORTAl", "QORTAb"})
    EXPECT_TRUE(LinesWithPrefix(text, tag).empty()) << tag;
  EXPECT_EQ(LinesWithPrefix(text, "QORTAm").size(), 3u);
  EXPECT_TRUE(LinesWithPrefix(text, "QORTAa").empty());  // projects only
  EXPECT_EQ(Lines(text).back(), "END");
}

// Coordinates columns 31-54 of the ATOM records of a text.
std::vector<std::string> CoordinateColumns(const std::string &text, size_t count) {
  std::vector<std::string> out;
  // The six-character tag keeps HETATM records out, and the 24 characters are the three coordinate
  // columns of eight. They are kept as text, so a comparison is exact to the last decimal.
  for (const std::string &l : Lines(text))
    if (l.compare(0, 6, "ATOM  ") == 0 && out.size() < count) out.push_back(l.substr(30, 24));
  return out;
}

TEST_F(WriterTest, SaveInOriginalOrientation) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // A layer that stands where it was read keeps its CRYST1 either way.
  saveInOriginalOrientation = 0;
  std::string unmoved = Scratch("unmoved.pdb");
  ASSERT_EQ(SaveLayerToFile(0, unmoved.c_str(), true), 0);
  EXPECT_EQ(LinesWithPrefix(ReadWholeFile(unmoved), "CRYST1").size(), 1u);
  TransformLayersEuler(1u, {10, 20, 30}, {-3, 5, 1}, 0.7, -1.1, 2.9, false);
  // Dumped after the turn and shift, to show later that saving in the original orientation leaves
  // the layer in the view position.
  std::string view = DumpLayerText(0);
  saveInOriginalOrientation = 1;
  std::string original = Scratch("original.pdb");
  ASSERT_EQ(SaveLayerToFile(0, original.c_str(), true), 0);
  // The layer is back where it was.
  EXPECT_EQ(DumpLayerText(0), view);
  std::string text = ReadWholeFile(original);
  // The file must hold the coordinates of the fixture itself, character for character, although
  // the layer in memory has been moved.
  EXPECT_EQ(CoordinateColumns(text, 50), CoordinateColumns(ReadWholeFile(FixturePath("1ubq.pdb")), 50));
  EXPECT_EQ(LinesWithPrefix(text, "CRYST1").size(), 1u);

  // Without it the view coordinates are written, with no CRYST1 and no turn.
  saveInOriginalOrientation = 0;
  std::string moved = Scratch("moved.pdb");
  ASSERT_EQ(SaveLayerToFile(0, moved.c_str(), true), 0);
  std::string movedText = ReadWholeFile(moved);
  EXPECT_TRUE(LinesWithPrefix(movedText, "CRYST1").empty());
  // The view coordinates are already in the atoms, so the matrix starts with the row of an
  // identity. A turn stored here would be applied a second time on loading.
  EXPECT_EQ(LinesWithPrefix(movedText, "QORTAm")[0], "QORTAm   1.000000  0.000000  0.000000    0.000000");

  // Opened alone, the first file reproduces the view (to the 3 decimals the
  // file frame coordinates were written with).
  std::vector<Point3D> viewAtoms;
  // The atoms are copied out before the layers are closed, as the groups do not outlive that.
  for (int g = 0; g < layerTable[0].groupCount; g++)
    for (int a = 0; a < layerTable[0].groups[g]->atomCount; a++) viewAtoms.push_back(GroupAtoms(layerTable[0].groups[g])[a]);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(original), 1);
  size_t k = 0;
  for (int g = 0; g < layerTable[0].groupCount; g++)
    for (int a = 0; a < layerTable[0].groups[g]->atomCount; a++, k++) {
      Point3D p = GroupAtoms(layerTable[0].groups[g])[a];
      // The bound is asserted before the index is used. Together with the count after the loops it
      // also shows that the reloaded layer has neither more nor fewer atoms.
      ASSERT_LT(k, viewAtoms.size());
      EXPECT_NEAR(p.x, viewAtoms[k].x, 1e-3);
      EXPECT_NEAR(p.y, viewAtoms[k].y, 1e-3);
      EXPECT_NEAR(p.z, viewAtoms[k].z, 1e-3);
    }
  EXPECT_EQ(k, viewAtoms.size());
}

TEST_F(WriterTest, MissingAtomsHetAndTerminalRecords) {
  // With this at 0 the CB of ALA and the OG of SER, which the text leaves out, are still missing
  // after the load, so exactly the ten given atoms are written.
  rebuildSideChains = 0;
  std::string pdb = PdbAtom(false, 1, " N  ", "ALA", 'A', 1, 0, 0, 0) + PdbAtom(false, 2, " CA ", "ALA", 'A', 1, 1.458, 0, 0) +
                    PdbAtom(false, 3, " C  ", "ALA", 'A', 1, 2.009, 1.420, 0) +
                    PdbAtom(false, 4, " O  ", "ALA", 'A', 1, 1.251, 2.390, 0) +
                    PdbAtom(false, 5, " N  ", "SER", 'A', 2, 3.332, 1.536, 0) +
                    PdbAtom(false, 6, " CA ", "SER", 'A', 2, 3.988, 2.839, 0) +
                    PdbAtom(false, 7, " C  ", "SER", 'A', 2, 5.504, 2.693, 0) +
                    PdbAtom(false, 8, " O  ", "SER", 'A', 2, 6.030, 1.580, 0) +
                    PdbAtom(false, 9, " CB ", "SER", 'A', 2, 3.500, 3.700, 1.200) +
                    PdbAtom(false, 10, " OXT", "SER", 'A', 2, 6.200, 3.700, 0) + "END\n";
  std::string in = Scratch("short.pdb");
  WriteWholeFile(in, pdb);
  ASSERT_EQ(LoadForTest(in), 1);
  std::string path = SaveAndReload("short-out.pdb");
  std::string text = ReadWholeFile(path);
  // ALA lost its CB in the file and writes none; SER lost its OG.
  EXPECT_EQ(LinesWithPrefix(text, "ATOM").size(), 10u - 0u);
  EXPECT_EQ(text.find(" CB  ALA"), std::string::npos);
  std::vector<std::string> ter = LinesWithPrefix(text, "TER");
  ASSERT_EQ(ter.size(), 1u);
  // TER takes the serial after the last atom, 11 after ten atoms, and repeats the residue that
  // ends the chain.
  EXPECT_EQ(ter[0], "TER      11      SER A   2                                        ");
  // The OXT is written with the residue it ends, under the name and number of SER 2.
  EXPECT_NE(text.find("ATOM     10  OXT SER A   2"), std::string::npos);

  // In a raw-sequence layer every atom is written, missing ones at 9999.999.
  layerTable[0].flags |= kLayerRawSequence;
  // The flag is set by hand on the reloaded layer, so the same missing CB that the save above left
  // out has to appear in this file.
  std::string raw = Scratch("raw.pdb");
  ASSERT_EQ(SaveLayerToFile(0, raw.c_str(), true), 0);
  // Three values of eight characters fill their columns completely, which is why no space
  // separates them.
  EXPECT_NE(ReadWholeFile(raw).find(" CB  ALA A   1    9999.9999999.9999999.999"), std::string::npos);
}

TEST_F(WriterTest, NumbersInsertionCodesAndNegativeNumbersSurvive) {
  std::string pdb;
  int serial = 1;
  struct Res {
    int number;
    // 52 and 52A differ by the insertion code alone and must stay two groups. The negative number
    // and the zero show that neither is taken for an absent number.
    char insertion;
  } residues[] = {{-3, ' '}, {0, ' '}, {52, ' '}, {52, 'A'}, {53, ' '}};
  double x = 0;
  for (const Res &r : residues) {
    pdb += PdbAtom(false, serial++, " N  ", "GLY", 'B', r.number, x, 0, 0, r.insertion);
    pdb += PdbAtom(false, serial++, " CA ", "GLY", 'B', r.number, x + 1.45, 0, 0, r.insertion);
    pdb += PdbAtom(false, serial++, " C  ", "GLY", 'B', r.number, x + 2.0, 1.4, 0, r.insertion);
    pdb += PdbAtom(false, serial++, " O  ", "GLY", 'B', r.number, x + 1.3, 2.4, 0, r.insertion);
    x += 3.8;
  }
  std::string in = Scratch("numbers.pdb");
  WriteWholeFile(in, pdb);
  ASSERT_EQ(LoadForTest(in), 1);
  ASSERT_EQ(layerTable[0].groupCount, 5);
  std::string before = DumpLayerText(0);
  SaveAndReload("numbers-out.pdb");
  EXPECT_EQ(DumpLayerText(0), before);
  // The group keeps number and insertion code as one text without padding, so column 27 ends up as
  // a suffix: "52A".
  EXPECT_STREQ(layerTable[0].groups[0]->number, "-3");
  EXPECT_STREQ(layerTable[0].groups[3]->number, "52A");
}

// Two chains of two isoleucines, 32 atoms in all. Isoleucine is used because its CD1 is the atom
// that the two job formats name differently. Residues are 3.8 apart along x and chain B lies 20
// further on.
std::string TwoChainPeptide() {
  std::string pdb;
  int serial = 1;
  const char *names[] = {" N  ", " CA ", " C  ", " O  ", " CB ", " CG1", " CG2", " CD1"};
  const double xyz[8][3] = {{0, 0, 0},        {1.46, 0, 0},       {2.01, 1.42, 0},    {1.25, 2.39, 0},
                            {2.0, -0.8, 1.2}, {3.5, -0.8, 1.2},   {1.5, -2.2, 1.2},   {4.1, -2.1, 1.5}};
  for (char chain : {'A', 'B'})
    for (int r = 0; r < 2; r++)
      for (int a = 0; a < 8; a++)
        pdb += PdbAtom(false, serial++, names[a], "ILE", chain, r + 1, xyz[a][0] + 3.8 * r + (chain - 'A') * 20,
                       xyz[a][1], xyz[a][2]);
  return pdb;
}

TEST_F(WriterTest, JobFiles) {
  std::string in = Scratch("ile.pdb");
  WriteWholeFile(in, TwoChainPeptide());
  ASSERT_EQ(LoadForTest(in), 1);
  // The two jobs get a file each because WritePDBLayer appends to its target instead of replacing
  // it, and the checks below count records per file.
  std::string amber = Scratch("amber.pdb"), charmm = Scratch("charmm.pdb");
  ASSERT_EQ(WritePDBLayer(0, amber.c_str(), true, false, kJobAmber, false), 0);
  ASSERT_EQ(WritePDBLayer(0, charmm.c_str(), true, false, kJobCharmm, false), 0);
  std::string a = ReadWholeFile(amber), c = ReadWholeFile(charmm);
  // The two job kinds differ in how they close: the Amber file has one TER and a final END, the
  // CHARMM file has neither record.
  EXPECT_EQ(LinesWithPrefix(a, "TER").size(), 1u);
  EXPECT_EQ(Lines(a).back(), "END");
  EXPECT_EQ(LinesWithPrefix(a, "REMARK").size(), 0u);
  EXPECT_EQ(LinesWithPrefix(a, "QORTA").size(), 0u);
  EXPECT_NE(a.find(" CD1 ILE A   1"), std::string::npos);
  EXPECT_NE(a.find("      X \n"), std::string::npos);
  EXPECT_EQ(LinesWithPrefix(c, "TER").size(), 0u);
  EXPECT_EQ(LinesWithPrefix(c, "END").size(), 0u);
  EXPECT_EQ(c.find(" CD1 "), std::string::npos);
  // The CHARMM file names the atom CD, so the CD1 written for Amber must not occur in it anywhere.
  EXPECT_NE(c.find(" CD  ILE A   1"), std::string::npos);
}

TEST_F(WriterTest, TerminalHydrogensOfAnHHTGroup) {
  std::string pdb = PdbAtom(false, 1, " N  ", "GLY", 'A', 1, 0, 0, 0) + PdbAtom(false, 2, " CA ", "GLY", 'A', 1, 1.45, 0, 0) +
                    PdbAtom(false, 3, " C  ", "GLY", 'A', 1, 2.0, 1.4, 0) + PdbAtom(false, 4, " O  ", "GLY", 'A', 1, 1.3, 2.4, 0) +
                    PdbAtom(false, 5, " H  ", "GLY", 'A', 1, -0.5, -0.8, 0);
  std::string in = Scratch("gly.pdb");
  WriteWholeFile(in, pdb);
  ASSERT_EQ(LoadForTest(in), 1);
  Layer &L = layerTable[0];
  // One hydrogen must be in the table, since its entry 0 is changed below.
  ASSERT_EQ(L.hydrogenCount, 1);
  // An "HHT" group in front of the residue, as adding terminal hydrogens makes it.
  ASSERT_TRUE(InsertHHTGroupFirst(0, {-0.5, 0.8, 0.3}, {-0.6, 0.1, -0.9}));
  // The new group in front makes the glycine group 1, so the hydrogen that came from the file has
  // to point there; atom 0 of the glycine is its N.
  L.hydrogens[0].group = 1;
  L.hydrogens[0].parentAtom = 0;
  std::string out = Scratch("hht.pdb");
  ASSERT_EQ(SaveLayerToFile(0, out.c_str(), true), 0);
  std::string text = ReadWholeFile(out);
  // The hydrogen read from the file keeps its own columns; the group's pair
  // are placed ones, marked as the pair ("HHT" in columns 68-70, which
  // readers pass over).
  EXPECT_NE(text.find("ATOM      5 1H   GLY A   1      -0.500  -0.800   0.000  1.00 20.00           H  \n"), std::string::npos);
  EXPECT_NE(text.find("ATOM      6 2H   GLY A   1      -0.500   0.800   0.300  1.00 99.99 HHT       H  \n"), std::string::npos);
  EXPECT_NE(text.find("ATOM      7 3H   GLY A   1      -0.600   0.100  -0.900  1.00 99.99 HHT       H  \n"), std::string::npos);
  // No group of that name is written.
  for (const std::string &line : Lines(text)) EXPECT_EQ(line.substr(0, 26).find("HHT"), std::string::npos) << line;
  std::vector<std::string> flags = LinesWithPrefix(text, "QORTAf");
  ASSERT_EQ(flags.size(), 1u);
  // The glycine alone is listed, as one field of three characters.
  EXPECT_EQ(flags[0], "QORTAf  3");  // the HHT group is not listed
}

TEST_F(WriterTest, ConectNamesTheWrittenSerials) {
  std::string pdb = PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 0, 0, 0);
  const double around[6][3] = {{1.5, 0, 0}, {-1.5, 0, 0}, {0, 1.5, 0}, {0, -1.5, 0}, {0, 0, 1.5}, {0, 0, -1.5}};
  for (int i = 0; i < 5; i++) {
    char name[5];
    snprintf(name, sizeof name, " C%d ", i + 2);
    pdb += PdbAtom(true, i + 2, name, "LIG", 'A', 1, around[i][0], around[i][1], around[i][2]);
  }
  // C1 is bonded to five atoms, and a CONECT record has room for four partners, so the fifth bond
  // needs a second record for the same atom.
  pdb += "CONECT    1    2    3    4    5\nCONECT    1    6\n";
  // The bonds are also given from the other side, each outer atom naming C1.
  for (int i = 2; i <= 6; i++) pdb += "CONECT" + std::string(4, ' ') + std::to_string(i) + "    1\n";
  std::string in = Scratch("ligand.pdb");
  WriteWholeFile(in, pdb);
  ASSERT_EQ(LoadForTest(in), 1);
  std::string before = DumpLayerText(0);
  std::string path = SaveAndReload("ligand-out.pdb");
  EXPECT_EQ(DumpLayerText(0), before);
  std::vector<std::string> conect = LinesWithPrefix(ReadWholeFile(path), "CONECT    1");
  ASSERT_EQ(conect.size(), 2u);
  EXPECT_EQ(conect[0], "CONECT    1    2    3    4    5              ");
  EXPECT_EQ(conect[1], "CONECT    1    6                             ");

  // An atom left out shifts the serials after it; CONECT follows them.
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(in), 1);
  // Atom 1 of the group is C2, the first partner of C1. Without it the atoms after it move up by
  // one: C3 is written as serial 2 and C6 as 5.
  GroupAtoms(layerTable[0].groups[0])[1] = MissingPoint();
  std::string gap = Scratch("ligand-gap.pdb");
  ASSERT_EQ(SaveLayerToFile(0, gap.c_str(), true), 0);
  std::vector<std::string> first = LinesWithPrefix(ReadWholeFile(gap), "CONECT    1");
  // The four bonds that are left fit into one record, so the second one must be gone.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], "CONECT    1    2    3    4    5              ");  // C3..C6 are now 2..5
}

TEST_F(WriterTest, MergeKeepsEveryRecordOfTheBlock) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("3al1.pdb")), 1);
  int32_t blue = Index(0, 0, 65535), red = Index(65535, 0, 0);
  int ligand = -1;  // a hetero group with bonds of its own gives CONECT records
  // The search stops at the first hetero group of layer 1 that has bonds, since the condition ends
  // the loop once ligand is set.
  for (int i = 0; i < layerTable[1].groupCount && ligand < 0; i++)
    if (layerTable[1].groups[i]->code == kHeteroCode && layerTable[1].groups[i]->bondCount) ligand = i;
  // An index of at least 5 keeps the ligand apart from groups 2 and 3, which are picked as well,
  // so the selection has the eight groups counted below.
  ASSERT_GE(ligand, 5);
  for (short l = 0; l < 2; l++) {
    Layer &L = layerTable[l];
    for (int i = 0; i < L.groupCount; i++) {
      // Five groups come from layer 0 and three from layer 1. In the merged file groups 2 and 3 of
      // layer 1 become groups 5 and 6, and the ligand becomes group 7.
      bool pick = l == 0 ? i < 5 : (i >= 2 && i < 4) || i == ligand;
      L.groups[i]->flags = pick ? L.groups[i]->flags | kGroupSelected : L.groups[i]->flags & ~uint32_t(kGroupSelected);
      // The blue ribbon marks all the picked groups, so a ribbon record lost or shifted at the
      // seam between the layers shows up after reloading.
      if (pick) L.groups[i]->colourRibbon = blue;
    }
  }
  layerTable[0].groups[1]->colourSideChain = red;
  layerTable[1].groups[3]->colourBackbone = red;
  std::string path = Scratch("merge.pdb");
  ASSERT_EQ(WritePDBLayer(0, path.c_str(), false, true, kJobNone, false), 0);
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  std::string order;
  for (const std::string &l : lines)
    if (l.compare(0, 6, "CONECT") == 0 || l.compare(0, 5, "QORTA") == 0) {
      // The sixth character tells the records apart: 'T' for CONECT, the kind letter for QORTA
      // lines. Repeats in a row are folded into one, so a letter occurring twice in the result
      // would mean that the records of the two layers were not kept together.
      char tag = l[5];
      if (order.empty() || order.back() != tag) order += tag;
    }
  EXPECT_EQ(order, "TfcCRlbm");
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 1);
  ASSERT_EQ(layerTable[0].groupCount, 8);
  for (int i = 0; i < 8; i++) EXPECT_EQ(layerTable[0].groups[i]->colourRibbon, blue) << i;
  EXPECT_EQ(layerTable[0].groups[1]->colourSideChain, red);
  // This is group 3 of layer 1, which follows the five groups of layer 0 and group 2.
  EXPECT_EQ(layerTable[0].groups[6]->colourBackbone, red);
}

TEST_F(WriterTest, ProjectOfThreeLayers) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("3al1.pdb")), 1);
  std::string fasta = Scratch("seq.txt");
  WriteWholeFile(fasta, ">test\nMKVLAAG\n");
  sequenceLoadMode = 1;
  ASSERT_EQ(LoadForTest(fasta), 1);
  sequenceLoadMode = 0;
  // The alignment column and length are set to values the load did not give, so they can only come
  // back if the project file stores them.
  layerTable[1].groups[3]->alignColumn = 40;
  layerTable[1].alignLength = 77;
  std::string dumps[3];
  for (short l = 0; l < 3; l++) dumps[l] = DumpLayerText(l);
  std::string path = Scratch("project.pdb");
  WriteWholeFile(path, "an older file that the project replaces\n");
  ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);
  std::string text = ReadWholeFile(path);
  // Three layers are parted by two QORTAE lines, and the single END closes the whole file. An END
  // after each layer would show in the count below.
  EXPECT_EQ(LinesWithPrefix(text, "QORTAE").size(), 2u);
  EXPECT_EQ(LinesWithPrefix(text, "END").size(), 1u);
  EXPECT_EQ(Lines(text).back(), "END");
  EXPECT_EQ(text.find("older"), std::string::npos);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 3);
  // The layers keep the names of the files they first came from, though all three are now read
  // from project.pdb.
  const char *names[] = {"1ubq", "3al1", "seq"};
  for (short l = 0; l < 3; l++) {
    EXPECT_STREQ(layerTable[l].name, names[l]);
    EXPECT_EQ(DumpLayerText(l), dumps[l]) << l;
  }
  // The raw-sequence flag belongs to one layer and must not spread to its neighbours in the
  // project.
  EXPECT_TRUE(layerTable[2].flags & kLayerRawSequence);
  EXPECT_FALSE(layerTable[1].flags & kLayerRawSequence);
  EXPECT_EQ(layerTable[1].groups[3]->alignColumn, 40);
  EXPECT_EQ(layerTable[1].alignLength, 77);
}

TEST_F(WriterTest, SavingOverAFileReplacesItOnce) {
  // A different structure is saved first, so anything left of it would change the layer count or
  // the dump after the second save.
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  std::string path = Scratch("over.pdb");
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  std::string saved = DumpLayerText(0);
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  // A successful save leaves the path of the written file in pathBuffer.
  EXPECT_STREQ(pathBuffer, path.c_str());
  // Listed since the first save, behind the file loaded since: it keeps its place.
  EXPECT_STREQ(recentFiles[1].path, path.c_str());
  EXPECT_EQ(recentFiles[1].kind, 'P');
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 1);  // one layer: the file was replaced, not appended to
  EXPECT_EQ(DumpLayerText(0), saved);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Read permission for either the group or others is enough to pass.
  EXPECT_NE(st.st_mode & 0044, 0u);  // readable like any saved file
}

TEST_F(WriterTest, AFailedSaveLeavesTheOldFileAndNoRecentEntry) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // The load has already listed its file, so the first entry is emptied here; if it is still empty
  // at the end, neither failed save has put itself on the list.
  recentFiles[0] = RecentFile{};
  std::string noFolder = Scratch("missing/layer.pdb");
  ResetHeadlessDialogs();
  EXPECT_EQ(SaveLayerToFile(0, noFolder.c_str(), true), 1);
  EXPECT_EQ(shownMessages.size(), 1u);
  // A target that cannot be replaced (a folder) stays as it was.
  std::string folderTarget = Scratch("a-folder");
  mkdir(folderTarget.c_str(), 0755);
  // The folder is given content, so it cannot be replaced by a file, and the content shows
  // afterwards whether the save touched it.
  WriteWholeFile(folderTarget + "/inside", "kept");
  ResetHeadlessDialogs();
  EXPECT_EQ(SaveLayerToFile(0, folderTarget.c_str(), true), 1);
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(ReadWholeFile(folderTarget + "/inside"), "kept");
  EXPECT_EQ(recentFiles[0].path[0], 0);
  // No temporary file is left beside the target.
  std::string listing = ReadWholeFile(folder);
  int leftovers = 0;
  // The shell command returns 0 when grep finds a name with ".save" in the folder, so each hit
  // adds one.
  for (const char *probe : {".save"}) leftovers += system(("ls " + folder + " | grep -q '" + probe + "'").c_str()) == 0;
  EXPECT_EQ(leftovers, 0);
}

// A four-atom glycine per residue, the residue number given as the text of
// columns 23-27 (number and insertion code).
std::string GlycineAt(int *serial, const char *columns, double x) {
  std::string out;
  const char *names[] = {" N  ", " CA ", " C  ", " O  "};
  // The serial is advanced through the pointer, so glycines added one after another are numbered
  // without a break: 1 to 4, then 5 to 8.
  for (int a = 0; a < 4; a++) {
    std::string line = PdbAtom(false, (*serial)++, names[a], "GLY", 'A', 1, x + a * 1.2, a * 0.7, 0);
    // The text must be exactly five characters long, or the coordinate columns after it would
    // move.
    line.replace(22, 5, columns);
    out += line;
  }
  return out;
}

// Atoms whose coordinates the columns cannot hold (or that would read back
// as missing) refuse the save by name; the old file stays as it was.  Values
// at the edges of the columns are written and read back.
TEST_F(WriterTest, CoordinatesBeyondTheColumnsRefuseTheSaveByName) {
  // A coordinate has eight characters with three decimals, and the rounded text decides: -999.9996
  // becomes "-1000.000", nine characters, and is refused, while -999.9994 becomes "-999.999" and
  // fits. For x the upper end lies lower, 9999.98 passing and 9999.99 not, since the latter would
  // be read as missing.
  struct Case {
    double x, y, z;
    bool refused;
  } cases[] = {
      {-1000.5, 0, 0, true},       {0, 10000.0, 0, true},  {0, 0, -999.9996, true}, {9999.99, 0, 0, true},
      {0, 0, -1e6, true}, {-999.999, 9999.999, 9999.999, false},
      {9999.98, -999.9994, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
    ResetLayerState("pdbwrite-range");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    Layer &L = layerTable[0];
    // Atom 1 of group 11 is the CA of THR 12, the name the message has to give.
    GroupAtoms(L.groups[11])[1] = Point3D{c.x, c.y, c.z};
    std::string path = Scratch("range.pdb");
    WriteWholeFile(path, "old\n");
    ResetHeadlessDialogs();
    if (c.refused) {
      EXPECT_EQ(SaveLayerToFile(0, path.c_str(), true), 1);
      ASSERT_EQ(shownMessages.size(), 1u);
      // The user has to be able to find the atom, so the message names both the atom and its
      // residue, and also the file that was not saved.
      EXPECT_NE(shownMessages[0].find("CA of THR 12"), std::string::npos) << shownMessages[0];
      EXPECT_NE(shownMessages[0].find(path + " was not saved"), std::string::npos) << shownMessages[0];
      EXPECT_EQ(ReadWholeFile(path), "old\n");
      // A direct write appends nothing either.
      EXPECT_EQ(WritePDBLayer(0, path.c_str(), true, false, kJobNone, false), 1);
      EXPECT_EQ(ReadWholeFile(path), "old\n");
    } else {
      ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
      EXPECT_TRUE(shownMessages.empty());
      std::string before = DumpLayerText(0);
      CloseAllLayers();
      ASSERT_EQ(LoadForTest(path), 1);
      Point3D p = GroupAtoms(layerTable[0].groups[11])[1];
      // Three decimals can be off by 5e-4, and the tolerance adds a little to that: -999.9994
      // comes back as -999.999, 4e-4 away.
      EXPECT_NEAR(p.x, c.x, 6e-4);
      EXPECT_NEAR(p.y, c.y, 6e-4);
      EXPECT_NEAR(p.z, c.z, 6e-4);
    }
  }
  // A non-finite coordinate is a missing atom: the save goes through without it.
  ResetLayerState("pdbwrite-range");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  GroupAtoms(layerTable[0].groups[11])[1] = Point3D{std::nan(""), 0, 0};
  std::string path = Scratch("range.pdb");
  ResetHeadlessDialogs();
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  EXPECT_TRUE(shownMessages.empty());
  std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find(" CA  THR A  12"), std::string::npos) << "the missing atom was written";
  // Only the one atom is left out; the rest of the residue is still written.
  EXPECT_NE(text.find(" CB  THR A  12"), std::string::npos);
}

// Residue numbers another program wrote hybrid-36 ("A000" is 10000) go back
// as read, so neighbours of one name stay apart; decimal numbers beyond 9999
// (a long built sequence) are written hybrid-36 as well.
TEST_F(WriterTest, HybridResidueNumbersGoBackAsTheyWereRead) {
  int serial = 1;
  std::string pdb;
  const char *numbers[] = {"9998 ", "9999 ", "A000 ", "A001 ", "A001B", "ZZZZ ", "a000 ", "  -5 ", "0012 "};
  double x = 0;
  // x is advanced inside the call, so the first residue starts at 3.8 and the following ones lie
  // 3.8 apart.
  for (const char *n : numbers) pdb += GlycineAt(&serial, n, x += 3.8);
  std::string in = Scratch("hybrid.pdb");
  WriteWholeFile(in, pdb + "END\n");
  rebuildSideChains = 0;
  ASSERT_EQ(LoadForTest(in), 1);
  // Nine groups show that A001 and A001B were kept apart, as were the same letters in upper and
  // lower case, A000 and a000.
  ASSERT_EQ(layerTable[0].groupCount, 9u);
  std::string before = DumpLayerText(0);
  std::string path = SaveAndReload("hybrid-out.pdb");
  EXPECT_EQ(layerTable[0].groupCount, 9u);
  EXPECT_EQ(DumpLayerText(0), before);
  std::vector<std::string> atoms = LinesWithPrefix(ReadWholeFile(path), "ATOM");
  ASSERT_EQ(atoms.size(), 36u);
  for (size_t i = 0; i < 9; i++) EXPECT_EQ(atoms[4 * i + 1].substr(22, 5), numbers[i]) << i;

  // Numbers of a built chain beyond 9999, with and without insertion codes.
  const char *built[][2] = {{"10000", "A000 "}, {"10001A", "A001A"}, {"46655", "ASA7 "},
                            {"1223055", "ZZZZ "}, {"1223056", "a000 "}, {"9999", "9999 "}};
  Layer &L = layerTable[0];
  // The decimal text is put in place as a built chain would have it. For 46655 the writer needs
  // 46655 - 10000 + 466560 = 503215, which in base 36 is "ASA7"; 9999 still fits as a decimal, and
  // 1223056 is the first number of the lower-case block.
  for (int i = 0; i < 6; i++) snprintf(L.groups[i]->number, sizeof L.groups[i]->number, "%s", built[i][0]);
  std::string out = Scratch("built.pdb");
  ASSERT_EQ(SaveLayerToFile(0, out.c_str(), true), 0);
  atoms = LinesWithPrefix(ReadWholeFile(out), "ATOM");
  for (int i = 0; i < 6; i++) EXPECT_EQ(atoms[4 * i].substr(22, 5), built[i][1]) << built[i][0];
  // What no column can hold is refused rather than cut.
  snprintf(L.groups[2]->number, sizeof L.groups[2]->number, "-1000");
  ResetHeadlessDialogs();
  // "-1000" needs five characters where the number has four, and hybrid-36 has no negative numbers
  // to fall back on.
  EXPECT_EQ(SaveLayerToFile(0, out.c_str(), true), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("residue number of N of GLY -1000 chain A"), std::string::npos) << shownMessages[0];
}

// Atom serial numbers beyond 99999 are written hybrid-36 ("A0000" is
// 100000), in the atom records and in CONECT records alike.
TEST_F(WriterTest, AtomSerialsBeyond99999AreHybrid36) {
  std::string fasta = Scratch("long.txt");
  // 25002 glycines of four atoms give 100008 atoms, nine more than five decimal digits can number.
  WriteWholeFile(fasta, ">gly\n" + std::string(25002, 'G') + "\n");
  sequenceLoadMode = 1;
  ASSERT_EQ(LoadForTest(fasta), 1);
  sequenceLoadMode = 0;
  ASSERT_EQ(layerTable[0].groupCount, 25002u);
  std::string path = Scratch("long.pdb");
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  std::vector<std::string> atoms = LinesWithPrefix(ReadWholeFile(path), "ATOM");
  ASSERT_EQ(atoms.size(), 100008u);
  // Serials start at 1, so the line at index 99998 is atom 99999, and the next one is the first in
  // hybrid-36.
  EXPECT_EQ(atoms[99998].substr(6, 5), "99999");
  EXPECT_EQ(atoms[99999].substr(6, 5), "A0000");
  EXPECT_EQ(atoms[100007].substr(6, 5), "A0008");
  // 25002 - 10000 + 466560 is 481562, in base 36 "ABKQ"; the space after it is the empty insertion
  // code.
  EXPECT_EQ(atoms[100007].substr(22, 5), "ABKQ ");  // residue 25002
  for (const std::string &a : atoms) {
    // A serial that took more than its five columns would lengthen the line and push the element
    // symbol out of columns 77-78, so both are checked on every atom.
    ASSERT_EQ(a.size(), 80u) << a;
    ASSERT_NE(a.substr(76, 2), "  ") << a;
  }
}

// Occupancy and B-factor beyond their six columns are written at the
// columns' ends (-99.99, 999.99); the "no B-factor" marker stays 99.99 and
// no clamped value becomes it.
TEST_F(WriterTest, OccupancyAndBFactorStayInTheirColumns) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  struct Case {
    int32_t occupancy, bFactor;
    const char *columns;
  } cases[] = {
      {9999999, 9999999, "999.99999.99"}, {-9999999, -9999999, "-99.99-99.99"}, {100, 9999, "  1.00 99.99"},
      {12345, 99999, "123.45999.99"},     {50, 100000, "  0.50999.99"},        {-9999, 9998, "-99.99 99.98"},
  };
  Layer &L = layerTable[0];
  const int n = int(sizeof cases / sizeof cases[0]);
  // The values go to the first atom of the first six groups, which is the N that is picked out of
  // the file below.
  for (int i = 0; i < n; i++) {
    L.atomRecords[i][0].occupancy = cases[i].occupancy;
    L.atomRecords[i][0].bFactor = cases[i].bFactor;
  }
  std::string path = Scratch("columns.pdb");
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  std::vector<std::string> atoms = LinesWithPrefix(ReadWholeFile(path), "ATOM");
  for (const std::string &a : atoms) ASSERT_EQ(a.size(), 80u) << a;
  std::vector<std::string> firstAtoms;
  // One N per residue, in file order, makes entry i the atom of group i that was changed above.
  for (const std::string &a : atoms)
    if (a.substr(12, 4) == " N  ") firstAtoms.push_back(a);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 1);
  for (int i = 0; i < n; i++) {
    SCOPED_TRACE(i);
    // Columns 55-66 hold occupancy and B-factor, six characters each. Values that fill their
    // columns stand with no space between them, as in "123.45999.99".
    EXPECT_EQ(firstAtoms[i].substr(54, 12), cases[i].columns);
    // Read back: the reader's own rounding of negative values aside.
    if (cases[i].occupancy < 0) continue;
    const AtomRecord &r = layerTable[0].atomRecords[i][0];
    // The values are expected at the limits the writer puts them to: 100000 comes back as 99999,
    // while 9998 comes back unchanged.
    int32_t occupancy = std::max(-9999, std::min(99999, cases[i].occupancy));
    int32_t b = std::max(-9999, std::min(99999, cases[i].bFactor));
    EXPECT_EQ(r.occupancy, occupancy);
    EXPECT_EQ(r.bFactor, b);
    // A large B-factor is cut to 99999, not to 9999, so it cannot turn into the marker. Only the
    // third case, which had 9999 to begin with, may read back as one.
    EXPECT_EQ(r.bFactor == 9999, cases[i].bFactor == 9999);  // the marker only where it was
  }
}

}  // namespace
