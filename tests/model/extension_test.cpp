// The program's own records read back: solvent the reader skips, the
// orientation of files opened beside others, and the block's edges.
#include <gtest/gtest.h>
#include <string>
#include "Quickdraw.h"
#include "model/transform.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/pdbwrite.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"

namespace {

// Builds the four backbone atoms of one residue of chain A from x along the x axis. The serial is
// taken by reference, so it runs on from call to call and into the water atoms written between
// them.
std::string Glycine(int &serial, const char *residue, int number, double x) {
  std::string t;
  t += PdbAtom(false, serial++, " N  ", residue, 'A', number, x, 0, 0);
  t += PdbAtom(false, serial++, " CA ", residue, 'A', number, x + 1.45, 0, 0);
  t += PdbAtom(false, serial++, " C  ", residue, 'A', number, x + 2.0, 1.4, 0);
  t += PdbAtom(false, serial++, " O  ", residue, 'A', number, x + 1.3, 2.4, 0);
  return t;
}

// Each test starts from a reset layer state and writes its files into the folder that reset
// returns.
class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = ResetLayerState("extension"); }
  std::string Scratch(const std::string &name) const { return folder + "/" + name; }
  std::string folder;
};

// Values listed for a water that the next load skips belong to nobody: the
// groups after it keep their own columns, colours and display bits.
TEST_F(ExtensionTest, SkippedSolventShiftsNothing) {
  int serial = 1;
  std::string pdb = Glycine(serial, "GLY", 1, 0);
  pdb += PdbAtom(true, serial++, " O  ", "HOH", 'A', 2, 10, 10, 10);
  pdb += PdbAtom(true, serial++, " H1 ", "HOH", 'A', 2, 10.9, 10, 10);
  pdb += Glycine(serial, "GLY", 3, 3.8);
  pdb += PdbAtom(true, serial++, " O  ", "HOH", 'A', 4, 12, 12, 12);
  pdb += Glycine(serial, "GLY", 5, 7.6);
  std::string in = Scratch("wet.pdb");
  WriteWholeFile(in, pdb);
  // The waters have to load this first time: the file then gives five groups, with residues 3 and
  // 5 at indices 2 and 4 and a water before each.
  loadIgnoreSolvent = 0;
  ASSERT_EQ(LoadForTest(in), 1);
  Layer &L = layerTable[0];
  ASSERT_EQ(L.groupCount, 5);
  RGBColor red{65535, 0, 0};
  int32_t redIndex = int32_t(Color2Index(&red));
  L.groups[2]->alignColumn = 7;
  L.groups[2]->colourSideChain = L.groups[2]->colourBackbone = redIndex;
  // Only the low six bits are replaced; the higher flag bits stay as the load set them.
  L.groups[2]->flags = (L.groups[2]->flags & ~0x3Fu) | 0x21;
  L.groups[4]->alignColumn = 9;
  L.groups[4]->flags = (L.groups[4]->flags & ~0x3Fu) | 0x05;
  std::string path = Scratch("wet-project.pdb");
  ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);

  // The path was built before this reset, so it still names the project saved in the first folder.
  ResetLayerState("extension-dry");
  loadIgnoreSolvent = 1;
  loadDefaultsOnlyForeign = 1;
  ASSERT_EQ(LoadForTest(path), 1);
  const Layer &R = layerTable[0];
  ASSERT_EQ(R.groupCount, 3);
  // Residue 3 has moved from index 2 to 1. Were the saved values dealt out by position among the
  // loaded groups, it would get those of water 2, and its 7 would land on residue 5.
  EXPECT_EQ(R.groups[1]->alignColumn, 7);
  EXPECT_EQ(R.groups[1]->colourSideChain, redIndex);
  EXPECT_EQ(R.groups[1]->flags & 0x3Fu, 0x21u);
  EXPECT_EQ(R.groups[2]->alignColumn, 9);
  EXPECT_EQ(R.groups[2]->flags & 0x3Fu, 0x05u);
  // Residue 1 was never coloured, so red here would mean the values had slipped towards the front.
  EXPECT_NE(R.groups[0]->colourSideChain, redIndex);
}

TEST_F(ExtensionTest, OrientationOfAFileOpenedBesideOthersIsIgnored) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // Taken before the turn, as this is the state the reloaded layer has to match.
  std::string plain = DumpLayerText(0);
  TransformLayersEuler(1u, {0, 0, 0}, {4, 5, 6}, 1.0, 0.5, -0.25, false);
  saveInOriginalOrientation = 1;
  std::string path = Scratch("turned.pdb");
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  CloseAllLayers();
  // Another entry is opened first, so the turned file comes in beside it as layer 1.
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  ASSERT_EQ(LoadForTest(path), 1);
  EXPECT_EQ(DumpLayerText(1), plain);
}

TEST_F(ExtensionTest, BlockEdges) {
  int serial = 1;
  std::string pdb = Glycine(serial, "GLY", 1, 0) + Glycine(serial, "GLY", 2, 3.8);
  // One value for each group in three-character columns: 5 for the first, 33 for the second.
  pdb += "QORTAf  5 33\n";
  pdb += "QORTAc 1,00 0.00 0.00 0.00 1.00 0.00 \n";  // whatever stands after the digit is the point
  pdb += "QORTAm   1.000000  0.000000  0.000000    0.000000\n";
  pdb += "QORTAm   0.000000  1.000000  0.000000    0.000000\n";
  pdb += "QORTAm   0.000000  0.000000  1.000000    0.000000\n";
  pdb += "QORTAC 0.00 0.00 1.00 0.00 0.00 1.00 \n";  // out of order: the block ends here
  pdb += "QORTAn  r a name that is much longer than thirty-one characters\n";
  std::string in = Scratch("edges.pdb");
  WriteWholeFile(in, pdb);
  loadDefaultsOnlyForeign = 1;
  ASSERT_EQ(LoadForTest(in), 1);
  const Layer &L = layerTable[0];
  RGBColor red{65535, 0, 0}, green{0, 65535, 0};
  EXPECT_EQ(L.groups[0]->colourBackbone, int32_t(Color2Index(&red)));
  EXPECT_EQ(L.groups[1]->colourBackbone, int32_t(Color2Index(&green)));
  EXPECT_EQ(L.groups[0]->flags & 0x3Fu, 5u);
  EXPECT_EQ(L.groups[1]->flags & 0x3Fu, 33u);
  // The name record stands after the end of the block, so the layer keeps the name of its file and
  // gets no raw-sequence mark.
  EXPECT_STREQ(L.name, "edges");
  EXPECT_FALSE(L.flags & kLayerRawSequence);

  // In order, the name is kept to 31 characters with the raw-sequence mark.
  pdb = Glycine(serial, "GLY", 1, 0) + "QORTAf  3\nQORTAn  r a name that is much longer than thirty-one characters\n";
  WriteWholeFile(in, pdb);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(in), 1);
  // The leading r is the mark and not part of the name; the 31 characters kept end with "than".
  EXPECT_STREQ(layerTable[0].name, "a name that is much longer than");
  EXPECT_TRUE(layerTable[0].flags & kLayerRawSequence);
}

// A damaged orientation block leaves the layer where its atoms say.
TEST_F(ExtensionTest, ADamagedOrientationIsNotApplied) {
  int serial = 1;
  std::string body = Glycine(serial, "GLY", 1, 0) + "QORTAf  3\n";
  const char *blocks[] = {
      "QORTAm   2.000000  0.000000  0.000000    0.000000\n"  // not a rotation
      "QORTAm   0.000000  1.000000  0.000000    0.000000\n"
      "QORTAm   0.000000  0.000000  1.000000    0.000000\n",
      "QORTAm   1.000000  0.000000  0.000000         nan\n"  // no finite shift
      "QORTAm   0.000000  1.000000  0.000000    0.000000\n"
      "QORTAm   0.000000  0.000000  1.000000    0.000000\n",
      "QORTAm  -1.000000  0.000000  0.000000    0.000000\n"  // a mirror
      "QORTAm   0.000000  1.000000  0.000000    0.000000\n"
      "QORTAm   0.000000  0.000000  1.000000    0.000000\n",
      "QORTAm   1.000000  0.000000  0.000000    0.000000\n",  // cut short
  };
  for (const char *block : blocks) {
    std::string in = Scratch("damaged.pdb");
    WriteWholeFile(in, body + block);
    // The file must be opened alone, since an orientation is ignored beside other layers and the
    // checks would then pass without testing the damage.
    CloseAllLayers();
    ASSERT_EQ(LoadForTest(in), 1);
    // The stretched matrix would put this atom at 2.90 and the mirror at -1.45.
    EXPECT_NEAR(GroupAtoms(layerTable[0].groups[0])[1].x, 1.45, 1e-9) << block;
    // The C-alpha has y = 0, so a lost or zeroed second row shows only in this atom.
    EXPECT_NEAR(GroupAtoms(layerTable[0].groups[0])[2].y, 1.4, 1e-9) << block;
  }
  // A sound one is applied.
  std::string in = Scratch("sound.pdb");
  // A quarter turn about z and then a shift: x' = 1 - y, y' = x + 2, z' = z + 3. The C-alpha at
  // (1.45, 0, 0) goes to (1, 3.45, 3).
  WriteWholeFile(in, body +
                         "QORTAm   0.000000 -1.000000  0.000000    1.000000\n"
                         "QORTAm   1.000000  0.000000  0.000000    2.000000\n"
                         "QORTAm   0.000000  0.000000  1.000000    3.000000\n");
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(in), 1);
  Point3D ca = GroupAtoms(layerTable[0].groups[0])[1];
  EXPECT_NEAR(ca.x, 1.0, 1e-9);
  EXPECT_NEAR(ca.y, 3.45, 1e-9);
  EXPECT_NEAR(ca.z, 3.0, 1e-9);
}

}  // namespace
