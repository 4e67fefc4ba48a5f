// The scene walk through the capture target: primitives per residue code,
// element and group colours, split bonds, nucleotides, hetero groups and
// ions, the terminal pseudo-groups, hydrogens, H-bonds and the edge cases of
// slab, missing atoms and degenerate geometry.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include "display/gldraw.h"
#include "synthetic.h"

namespace {

// The display settings are globals, so they are put back before each test. With both like-bonds
// switches off, spheres keep their element colours even in a group that has a colour of its own;
// tests that want otherwise set the switches themselves.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayState();
    carbonsLikeBonds = otherAtomsLikeBonds = 0;
    showAtomSpheres = 1;
  }
  void TearDown() override { CloseLoadedLayers(); }
};

double Distance(Point3D a, Point3D b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Checks both end points for NaN and infinity, which a division by a zero length would leave
// behind.
bool Finite(const CapturedPrimitive &p) {
  for (double v : {p.p1.x, p.p1.y, p.p1.z, p.p2.x, p.p2.y, p.p2.z})
    if (!std::isfinite(v)) return false;
  return true;
}

// Bond primitives of a bond list written a-b (one) and a|b (two halves).
int BondPrimitives(const std::string &list) {
  int n = 0;
  // Letters, digits, commas and blanks add nothing, so "CA-CB, CB|SG" gives 1 + 2 = 3.
  for (char c : list) n += c == '-' ? 1 : c == '|' ? 2 : 0;
  return n;
}

struct ResidueCase {
  char code;
  int sideAtoms;     // side-chain atoms drawn (proline's N drawn again counts)
  const char *bonds;  // the side-chain bonds as the table writes them
};

// A dash stands between two carbons, which share a colour and need one primitive; a bar marks a
// bond with another element on at least one end, drawn as two halves. Proline's four atoms are CB,
// CG, CD and the N that closes its ring.
const ResidueCase kResidues[] = {
    {'A', 1, "CA-CB"},
    {'R', 7, "CA-CB, CB-CG, CG-CD, CD|NE, NE|CZ, CZ|NH1, CZ|NH2"},
    {'N', 4, "CA-CB, CB-CG, CG|OD1, CG|ND2"},
    {'D', 4, "CA-CB, CB-CG, CG|OD1, CG|OD2"},
    {'C', 2, "CA-CB, CB|SG"},
    {'Q', 5, "CA-CB, CB-CG, CG-CD, CD|OE1, CD|NE2"},
    {'E', 5, "CA-CB, CB-CG, CG-CD, CD|OE1, CD|OE2"},
    {'G', 0, ""},
    {'H', 6, "CA-CB, CB-CG, CG-CD2, CD2|NE2, CE1|NE2, CE1|ND1, CG|ND1"},
    {'I', 4, "CA-CB, CB-CG1, CB-CG2, CG1-CD1"},
    {'L', 4, "CA-CB, CB-CG, CG-CD1, CG-CD2"},
    {'K', 5, "CA-CB, CB-CG, CG-CD, CD-CE, CE|NZ"},
    {'M', 4, "CA-CB, CB-CG, CG|SD, SD|CE"},
    {'F', 7, "CA-CB, CB-CG, CG-CD1, CG-CD2, CD2-CE2, CD1-CE1, CZ-CE1, CZ-CE2"},
    {'P', 4, "CA-CB, CB-CG, CG-CD, CD|N"},
    {'S', 2, "CA-CB, CB|OG"},
    {'T', 3, "CA-CB, CB-CG2, CB|OG1"},
    {'W', 10, "CA-CB, CB-CG, CG-CD1, CG-CD2, CD2-CE3, CE3-CZ3, CZ3-CH2, CH2-CZ2, CZ2-CE2, CE2-CD2, CD1|NE1, NE1|CE2"},
    {'Y', 8, "CA-CB, CB-CG, CG-CD1, CG-CD2, CD2-CE2, CD1-CE1, CZ-CE1, CZ-CE2, CZ|OH"},
    {'V', 3, "CA-CB, CB-CG1, CB-CG2"},
};

// The expected numbers are the backbone's plus the table's. Lysine with its oxygen gives 3 + 1 + 5
// = 9 spheres and 3 + 2 + 6 = 11 bond primitives. The counts are the same in a group colour: an
// amino acid's bonds stay split even when both halves look alike.
TEST_F(SceneTest, PrimitiveCountsPerResidueCodeInElementAndGroupColours) {
  for (bool oxygens : {false, true})
    for (bool groupColour : {false, true})
      for (const ResidueCase &c : kResidues) {
        CloseLoadedLayers();
        short l = AddLayer(kLayerVisible | (oxygens ? kLayerShowOxygens : 0));
        Group *g = AddAminoAcid(l, c.code);
        int32_t colour = ColourIndex(RGBColor{1000, 2000, 3000});
        // Backbone and side chain have separate colours; setting both to one value lets a single
        // comparison below cover the bonds of either part.
        if (groupColour) g->colourBackbone = g->colourSideChain = colour;
        auto v = WalkAll();
        SCOPED_TRACE(std::string(1, c.code) + (oxygens ? " with O" : "") + (groupColour ? " group colour" : ""));
        // Backbone: N, C, CA (and O); N|CA and CA-C (and C|O).
        EXPECT_EQ(CountKind(v, false), 3 + oxygens + c.sideAtoms);
        // The fixed 3 is two halves for N|CA and one whole CA-C; the oxygen adds the two halves of
        // C|O.
        EXPECT_EQ(CountKind(v, true), 3 + 2 * oxygens + BondPrimitives(c.bonds));
        for (const CapturedPrimitive &p : v) {
          // Spheres are held to the element colour in both runs, while bonds change to the group
          // colour in the second.
          int32_t element = Slot(ElementSlot(p.element));
          if (p.kind == kCaptureSphere || !groupColour)
            EXPECT_EQ(p.colourIndex, element) << int(p.kind) << " element " << p.element;
          else
            EXPECT_EQ(p.colourIndex, colour);
        }
      }
}

TEST_F(SceneTest, SplitBondsMeetAtTheMidpointAndStartAtTheirAtom) {
  short l = AddLayer();
  Group *g = AddAminoAcid(l, 'K');
  const Point3D *a = GroupAtoms(g);
  auto v = WalkAll();
  // CE|NZ: CE (slot 7) to the midpoint in carbon, NZ (slot 8) to it in nitrogen.
  Point3D mid = Midpoint(a[7], a[8]);
  int halves = 0;
  for (const CapturedPrimitive &p : v) {
    // Each half runs from its atom to the midpoint, so the shared p2 picks out the pair and p1
    // tells which atom a half belongs to.
    if (!IsBond(p) || Distance(p.p2, mid) > 1e-9) continue;
    halves++;
    if (Distance(p.p1, a[7]) < 1e-9) EXPECT_EQ(p.element, 6);
    if (Distance(p.p1, a[8]) < 1e-9) EXPECT_EQ(p.element, 7);
  }
  EXPECT_EQ(halves, 2);
}

TEST_F(SceneTest, AtomSpheresFollowTheBondColourWhenAskedTo) {
  short l = AddLayer();
  Group *g = AddAminoAcid(l, 'S');
  int32_t colour = ColourIndex(RGBColor{5000, 6000, 7000});
  g->colourBackbone = g->colourSideChain = colour;
  // The carbons switch recolours C, CA and CB, hence 3. The others switch recolours all five
  // spheres, carbons included, so adding the carbons switch to it changes nothing.
  struct Case {
    uint8_t carbons, others;
    int groupColouredSpheres;  // of N, C, CA, CB, OG
  } cases[] = {{0, 0, 0}, {1, 0, 3}, {0, 1, 5}, {1, 1, 5}};
  for (const Case &c : cases) {
    carbonsLikeBonds = c.carbons;
    otherAtomsLikeBonds = c.others;
    // The recolouring has to come out the same on screen and in the export.
    for (uint16_t as : {kRenderGL, kRenderPov}) {
      auto v = WalkAll(as);
      int n = 0;
      for (const CapturedPrimitive &p : v) n += p.kind == kCaptureSphere && p.colourIndex == colour;
      EXPECT_EQ(n, c.groupColouredSpheres) << int(c.carbons) << int(c.others) << " target " << as;
    }
  }
}

TEST_F(SceneTest, MissingAtomsDropTheirPrimitivesOnly) {
  short l = AddLayer();
  Group *g = AddAminoAcid(l, 'F');
  // Slots 0 to 3 hold the backbone, so this removes the whole side chain. CA-CB has to go too,
  // since one of its ends is missing, which leaves the bare backbone counts.
  for (int a = 4; a < g->atomCount; a++) GroupAtoms(g)[a] = MissingPoint();
  auto v = WalkAll();
  EXPECT_EQ(CountKind(v, false), 3);
  EXPECT_EQ(CountKind(v, true), 3);
  // One missing ring atom (CZ, slot 10) removes it and its two bonds.
  CloseLoadedLayers();
  l = AddLayer();
  g = AddAminoAcid(l, 'F');
  GroupAtoms(g)[10] = MissingPoint();
  v = WalkAll();
  EXPECT_EQ(CountKind(v, false), 3 + 6);
  // Phenylalanine's side chain has eight single-primitive bonds; CZ-CE1 and CZ-CE2 go with the
  // atom.
  EXPECT_EQ(CountKind(v, true), 3 + 8 - 2);
  // A missing z alone does not hide an atom.
  GroupAtoms(g)[10] = {1, 2, kMissingCoordinate};
  v = WalkAll();
  EXPECT_EQ(CountKind(v, false), 3 + 7);
}

// The alpha carbon (slot 1) decides for the whole residue. A side-chain atom inside the slab does
// not save it, and the label goes with it.
TEST_F(SceneTest, SlabDropsAResidueWhoseAlphaCarbonIsOutside) {
  short l = AddLayer();
  Group *g = AddAminoAcid(l, 'L');
  slabOn = 1;
  double z = GroupAtoms(g)[1].z;
  slabNear = z + 0.001;
  slabFar = z + 100;
  GroupAtoms(g)[5].z = z + 1;  // a side-chain atom inside the slab
  g->flags |= kGroupLabelShown;
  labelKind = 1;
  EXPECT_TRUE(WalkAll().empty());
  // Moving the near plane from 0.001 above the alpha carbon to 0.001 below it is enough to bring
  // the residue back.
  slabNear = z - 0.001;
  EXPECT_FALSE(WalkAll().empty());
}

TEST_F(SceneTest, PeptideHalvesOnlyTowardsLinkedNeighboursAndNeverAcrossLayers) {
  short l0 = AddLayer();
  AddAminoAcid(l0, 'A');
  AddAminoAcid(l0, 'G');
  short l1 = AddLayer();
  Group *first = AddAminoAcid(l1, 'G');
  // A damaged link bit on the first group of a layer: nothing is left over
  // from the last group of the layer before.
  first->flags |= kGroupLinkedPrev;
  auto v = WalkAll();
  int layer1Bonds = 0;
  for (const CapturedPrimitive &p : v) layer1Bonds += p.layer == 1 && IsBond(p);
  // N|CA and CA-C make three primitives; a half drawn towards the other layer's last C would make
  // four.
  EXPECT_EQ(layer1Bonds, 3);
  // Linked neighbours in one layer: each side draws its half.
  layerTable[l0].groups[0]->flags |= kGroupLinkedNext;
  // The link takes both bits, Next on the earlier group and Prev on the later one, as each group
  // draws its own half from its own bit.
  layerTable[l0].groups[1]->flags |= kGroupLinkedPrev;
  v = WalkAll();
  Point3D c = GroupAtoms(layerTable[l0].groups[0])[2], n = GroupAtoms(layerTable[l0].groups[1])[0];
  int halves = 0;
  // Either end of a half may lie on the midpoint, so both directions are counted.
  for (const CapturedPrimitive &p : v)
    if (IsBond(p) && Distance(p.p2, Midpoint(c, n)) < 1e-9) halves++;
    else if (IsBond(p) && Distance(p.p1, Midpoint(c, n)) < 1e-9) halves++;
  EXPECT_EQ(halves, 2);
}

TEST_F(SceneTest, TerminalPseudoGroups) {
  short l = AddLayer();
  // The pseudo-group holds a single hydrogen and sits before the residue it belongs to. The link
  // bits are set as for real neighbours; kGroupHasNTermPseudo on the residue is what keeps the
  // half bond away.
  Group *hht = AddGroup(l, 'X', "HHT", 1, {1}, kGroupShown | kGroupSideChainShown | kGroupNTermPseudo);
  Group *res = AddAminoAcid(l, 'G');
  hht->flags |= kGroupLinkedNext;
  res->flags |= kGroupLinkedPrev | kGroupHasNTermPseudo;
  auto v = WalkAll();
  // No half bond towards the pseudo-group, and the pseudo-group is hidden
  // while the layer hides hydrogens.
  EXPECT_EQ(CountKind(v, true), 3);
  EXPECT_EQ(CountKind(v, false), 3);
  layerTable[l].flags |= kLayerShowHydrogens;
  v = WalkAll();
  EXPECT_EQ(CountKind(v, false), 4);  // the lone atom as a sphere
}

TEST_F(SceneTest, AlphaCarbonTraceAndSideChainsWithoutBackbone) {
  short l = AddLayer(kLayerVisible | kLayerCATrace);
  AddAminoAcid(l, 'A')->flags |= kGroupLinkedNext;
  AddAminoAcid(l, 'A')->flags |= kGroupLinkedPrev;
  auto v = WalkAll();
  // Per residue: CA, one half towards the other CA, and the side chain CB with CA-CB.
  EXPECT_EQ(CountKind(v, false), 4);
  // Each of the two residues gives one half towards its neighbour and one whole CA-CB.
  EXPECT_EQ(CountKind(v, true), 4);
  // Of the bonds that start at the first alpha carbon, the one that does not end at CB (slot 4) is
  // the half towards the next residue.
  for (const CapturedPrimitive &p : v)
    if (IsBond(p) && p.group == 0 && p.p1.x == GroupAtoms(layerTable[l].groups[0])[1].x &&
        Distance(p.p2, GroupAtoms(layerTable[l].groups[0])[4]) > 1e-9)
      EXPECT_EQ(p.colourIndex, Slot(kColourC));  // towards the next residue: carbon colour
  CloseLoadedLayers();
  l = AddLayer(kLayerVisible | kLayerSideChainOnly);
  // The group has no kGroupShown bit, only the side-chain bit; the CA is still drawn, as the atom
  // the side chain hangs from.
  AddAminoAcid(l, 'S', kGroupSideChainShown);
  v = WalkAll();
  EXPECT_EQ(CountKind(v, false), 1 + 2);  // the lone CA, CB, OG
  EXPECT_EQ(CountKind(v, true), 1 + 2);   // CA-CB, CB|OG
}

TEST_F(SceneTest, ADisulfideIsDrawnOnceByTheLaterCysteine) {
  short l = AddLayer();
  // The partner fields hold group indices within the layer, so the cysteines must sit at exactly
  // 10 and 40 for the values set below.
  for (int i = 0; i < 41; i++) AddAminoAcid(l, i == 10 || i == 40 ? 'C' : 'G');
  Group *a = layerTable[l].groups[10], *b = layerTable[l].groups[40];
  a->flags |= kGroupDisulfide;
  b->flags |= kGroupDisulfide;
  a->disulfidePartner = 40;
  b->disulfidePartner = 10;
  auto v = WalkAll();
  Point3D sgA = GroupAtoms(a)[5], sgB = GroupAtoms(b)[5];
  int ss = 0;
  // The bond is one whole line in its own colour, starting at the later cysteine's SG (slot 5) and
  // ending at the earlier one's.
  for (const CapturedPrimitive &p : v)
    if (IsBond(p) && Distance(p.p1, sgB) < 1e-12 && Distance(p.p2, sgA) < 1e-12) {
      ss++;
      EXPECT_EQ(p.group, 40);
      EXPECT_EQ(p.colourIndex, Slot(kColourSSBond));
    }
  EXPECT_EQ(ss, 1);
}

TEST_F(SceneTest, LabelNotations) {
  short l = AddLayer();
  Group *g = AddAminoAcid(l, 'K');
  strcpy(g->name, "LYS");
  strcpy(g->number, "45");
  // Odd notations put a blank before the number. The pairs are the name in capitals, the name in
  // mixed case and the one-letter code; 6 is the number alone.
  const char *expected[] = {"LYS45", "LYS 45", "Lys45", "Lys 45", "K45", "K 45", "45"};
  for (uint16_t n = 0; n < 7; n++) {
    char text[16];
    GroupLabelText(g, n, text);
    EXPECT_STREQ(text, expected[n]);
  }
  // A four-letter name is cut to four and stays terminated.
  strcpy(g->name, "LYSHX");
  char text[16];
  GroupLabelText(g, 0, text);
  EXPECT_STREQ(text, "LYSH45");
  strcpy(g->name, "LYS");
  g->flags |= kGroupLabelShown;
  labelKind = 1;
  labelNotation = 1;
  auto v = WalkAll();
  int labels = 0;
  for (const CapturedPrimitive &p : v)
    if (p.kind == kCaptureLabel) {
      labels++;
      EXPECT_STREQ(p.text, "LYS 45");
      EXPECT_EQ(p.colourIndex, ColourIndex(labelColour));
      // The label is anchored exactly on the alpha carbon.
      EXPECT_EQ(Distance(p.p1, GroupAtoms(g)[1]), 0);
    }
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(WalkAll(kRenderPov).size(), v.size() - 1);  // the export writes its own labels
}

// The atom count carries the sugar's kind: adenine has 11 sugar-phosphate atoms and 10 base atoms,
// 21 in all, and 22 with O2'. The base spheres number one more than the base atoms because C1' is
// drawn again with the base.
struct NucleotideCase {
  uint8_t code;
  int atoms;            // atomCount
  bool o2;              // the sugar has O2'
  int baseAtoms;        // base spheres, C1' again included
  const char *bonds;    // base bonds
};

TEST_F(SceneTest, NucleotideCounts) {
  const NucleotideCase cases[] = {
      {'a', 22, true, 11, "C6-C5, C5-C4, C4|N9, C4|N3, C5|N7, C8|N7, C8|N9, C2|N1, C2|N3, C6|N1, C6|N6, C1'|N9"},
      {'a', 21, false, 11, "C6-C5, C5-C4, C4|N9, C4|N3, C5|N7, C8|N7, C8|N9, C2|N1, C2|N3, C6|N1, C6|N6, C1'|N9"},
      {'g', 23, true, 12, "C6-C5, C5-C4, C4|N9, C4|N3, C5|N7, C8|N7, C8|N9, C2|N1, C2|N3, C2|N2, C6|N1, C6|O6, C1'|N9"},
      {'t', 20, false, 10, "C4-C5, C5-C6, C5-C5M, C6|N1, C2|N1, C2|N3, C4|N3, C4|O4, C2|O2, C1'|N1"},
      {'u', 20, true, 9, "C4-C5, C5-C6, C6|N1, C2|N1, C2|N3, C4|N3, C4|O4, C2|O2, C1'|N1"},
      {'c', 20, true, 9, "C4-C5, C5-C6, C6|N1, C2|N1, C2|N3, C4|N3, C4|N4, C2|O2, C1'|N1"},
      {'c', 19, false, 9, "C4-C5, C5-C6, C6|N1, C2|N1, C2|N3, C4|N3, C4|N4, C2|O2, C1'|N1"},
  };
  for (const NucleotideCase &c : cases)
    for (bool base : {true, false}) {
      CloseLoadedLayers();
      short l = AddLayer();
      // Only the code and the atom count tell the walk which nucleotide this is; the name is the
      // same for each case. The side-chain bit switches the base.
      AddGroup(l, c.code, "N", c.atoms, {}, kGroupShown | (base ? kGroupSideChainShown : 0));
      auto v = WalkAll();
      SCOPED_TRACE(std::string(1, char(c.code)) + std::to_string(c.atoms) + (base ? " base" : ""));
      // Sugar-phosphate: 11 atoms (and O2'); 4 single bonds and 7 split ones (and C2'|O2').
      EXPECT_EQ(CountKind(v, false), 11 + c.o2 + (base ? c.baseAtoms : 0));
      // The 18 is 4 + 2 * 7. Adenine with O2' and its base gives 18 + 2 + 22 = 42.
      EXPECT_EQ(CountKind(v, true), 18 + 2 * c.o2 + (base ? BondPrimitives(c.bonds) : 0));
    }
}

TEST_F(SceneTest, NucleotideLinksAndSlab) {
  short l = AddLayer();
  AddGroup(l, 'c', "C", 19)->flags |= kGroupLinkedNext;
  AddGroup(l, 'g', "G", 22)->flags |= kGroupLinkedPrev;
  auto v = WalkAll();
  // In order: sugar-phosphate and base of the c, then of the g, both without O2', then the link;
  // 78 together.
  EXPECT_EQ(CountKind(v, true), 18 + 16 + 18 + 24 + 2);  // two link halves
  slabOn = 1;
  // For a nucleotide the slab is judged at slot 10. Placing the near plane just above that atom of
  // the first group drops the group, its half of the link included.
  slabNear = GroupAtoms(layerTable[l].groups[0])[10].z + 0.0001;
  slabFar = 1e9;
  v = WalkAll();
  for (const CapturedPrimitive &p : v) EXPECT_EQ(p.group, 1);
}

// Inner bond a-b of group index k with an order and reference atom.
void AddBond(short layer, int k, uint16_t a, uint16_t b, uint16_t order = 0, uint16_t ref = 0, int partner = -1) {
  Group *g = layerTable[layer].groups[k];
  // The list must have room before the entry is written. Without a partner the bond stays inside
  // group k; with one, b is a slot of the partner group.
  GrowBondList(g);
  g->bonds[g->bondCount++] = {a, b, uint16_t(partner < 0 ? k : partner), order, ref};
}

TEST_F(SceneTest, HeteroGroupAtomsPerBondByElementAndOncePerAtomInAGroupColour) {
  short l = AddLayer();
  Group *g = AddGroup(l, kHeteroCode, "LIG", 4, {6, 6, 6, 8});
  AddBond(l, 0, 0, 1);
  AddBond(l, 0, 0, 2);
  AddBond(l, 0, 0, 3);
  auto v = WalkAll();
  // In element colours C0 is drawn again for each of its three bonds, and C1, C2 and O3 once each.
  EXPECT_EQ(CountKind(v, false), 3 + 3);  // C0 per bond it starts, each partner once
  // Unlike in amino acids, even the carbon-carbon bonds are split here: three bonds, six halves.
  EXPECT_EQ(CountKind(v, true), 6);
  g->colourSideChain = g->colourBackbone = ColourIndex(RGBColor{100, 200, 300});
  v = WalkAll();
  // In a group colour each atom is drawn once and each bond is whole, so the counts are simply the
  // atoms and the bonds.
  EXPECT_EQ(CountKind(v, false), 4);
  EXPECT_EQ(CountKind(v, true), 3);
}

TEST_F(SceneTest, OuterBondDrawsBothHalvesButOnlyItsOwnAtom) {
  short l = AddLayer();
  AddAminoAcid(l, 'G');
  AddGroup(l, kHeteroCode, "LIG", 1, {8});
  // Joins the ligand's only atom to slot 2, the C, of group 0. The glycine has no entry for this
  // bond, so the ligand has to draw both halves, while the C's sphere is left to the glycine.
  AddBond(l, 1, 0, 2, 0, 0, 0);
  auto v = WalkAll();
  int ligandSpheres = 0, ligandBonds = 0;
  for (const CapturedPrimitive &p : v) {
    ligandSpheres += p.group == 1 && p.kind == kCaptureSphere;
    ligandBonds += p.group == 1 && IsBond(p);
  }
  EXPECT_EQ(ligandSpheres, 1);
  EXPECT_EQ(ligandBonds, 2);
}

TEST_F(SceneTest, MultipleBondsAsOffsetLinesOrOneCylinder) {
  short l = AddLayer();
  Group *g = AddGroup(l, kHeteroCode, "LIG", 3, {6, 8, 6});
  // The group colour keeps bonds whole, so two primitives below mean two parallel lines and not
  // two halves.
  g->colourSideChain = g->colourBackbone = ColourIndex(RGBColor{100, 200, 300});
  // Order 2 with atom 2 as the reference, the third point that gives the offset its plane.
  AddBond(l, 0, 0, 1, 2, 2);
  auto v = WalkAll();
  std::vector<CapturedPrimitive> lines;
  for (const CapturedPrimitive &p : v)
    if (IsBond(p)) lines.push_back(p);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(Distance(lines[0].p1, lines[1].p1), 0.09, 1e-12);
  // As a cylinder the double bond is a single primitive, whatever its order would give as lines.
  render3D = 1;
  v = WalkAll();
  EXPECT_EQ(CountKind(v, true), 1);
  // Degenerate geometry: a reference atom on the bond, then coincident ends.
  render3D = 0;
  // With the reference on an end of the bond there is no plane to offset in, so a direction has to
  // be found another way; the number of lines must not suffer.
  GroupAtoms(g)[2] = GroupAtoms(g)[0];
  for (uint16_t order : {2, 3, 4}) {
    // spare1 is the entry's order. Orders 2 and 3 both come out as two lines, order 4 as one.
    g->bonds[0].spare1 = order;
    v = WalkAll();
    for (const CapturedPrimitive &p : v) EXPECT_TRUE(Finite(p));
    EXPECT_EQ(CountKind(v, true), order == 4 ? 1 : 2);
  }
  // With both ends in one place the bond has no direction either; only finite coordinates are
  // asked for.
  GroupAtoms(g)[1] = GroupAtoms(g)[0];
  v = WalkAll();
  for (const CapturedPrimitive &p : v) EXPECT_TRUE(Finite(p));
}

TEST_F(SceneTest, AnIonIsASphereWhateverTheSphereSettings) {
  short l = AddLayer();
  AddGroup(l, kHeteroCode, "ZN", 1, {30});
  showAtomSpheres = 0;
  otherAtomsLikeBonds = 0;
  auto v = WalkAll();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].kind, kCaptureSphere);
  EXPECT_EQ(v[0].colourIndex, Slot(kColourOtherAtom));
  // Drawing the ion needs a sphere although spheres are off; the walk must leave the user's
  // settings as it found them.
  EXPECT_EQ(showAtomSpheres, 0);
  EXPECT_EQ(otherAtomsLikeBonds, 0);
}

TEST_F(SceneTest, LargeHeteroGroupsDrawEveryAtom) {
  const int n = 1200;
  short l = AddLayer();
  Group *g = AddGroup(l, kHeteroCode, "BIG", n);
  g->colourSideChain = g->colourBackbone = ColourIndex(RGBColor{100, 200, 300});
  // In this chain each inner atom ends one bond and starts the next, so 1200 spheres for 1199
  // bonds shows that atoms already drawn are remembered across the whole group.
  for (int a = 0; a + 1 < n; a++) AddBond(l, 0, uint16_t(a), uint16_t(a + 1));
  auto v = WalkAll();
  EXPECT_EQ(CountKind(v, false), n);
  EXPECT_EQ(CountKind(v, true), n - 1);
}

TEST_F(SceneTest, HydrogensByElementAndInAGroupColour) {
  short l = AddLayer(kLayerVisible | kLayerShowHydrogens);
  Group *g = AddAminoAcid(l, 'S');
  Layer &L = layerTable[l];
  GrowHydrogenTable(&L);
  // The hydrogen hangs on atom 5 of group 0, the serine's OG, which is why the parent half below
  // is an oxygen.
  L.hydrogens[0] = {0, 5, {' ', 'H', 'G', ' '}, {50, 50, 50}};
  L.hydrogenCount = 1;
  auto v = WalkAll();
  int hSpheres = 0, hHalves = 0, parentHalves = 0;
  for (const CapturedPrimitive &p : v) {
    // On screen hydrogens are drawn apart from the groups and carry group -1.
    if (p.group != -1) continue;
    hSpheres += p.kind == kCaptureSphere;
    hHalves += IsBond(p) && p.element == 1;
    parentHalves += IsBond(p) && p.element == 8 && p.colourIndex == Slot(kColourO);
  }
  EXPECT_EQ(hSpheres, 1);
  EXPECT_EQ(hHalves, 1);
  EXPECT_EQ(parentHalves, 1);
  g->colourSideChain = ColourIndex(RGBColor{100, 200, 300});
  v = WalkAll();
  int whole = 0;
  for (const CapturedPrimitive &p : v) whole += p.group == -1 && IsBond(p);
  // With the side chain in a group colour, the two halves become one bond.
  EXPECT_EQ(whole, 1);
  // The export draws a group's hydrogens with the group.
  v = WalkAll(kRenderPov);
  int withGroup = 0;
  for (const CapturedPrimitive &p : v) withGroup += p.group == 0 && p.element == 1;
  EXPECT_EQ(withGroup, 2);
}

TEST_F(SceneTest, HydrogenBondsDashesDistancesAndHeteroSideChains) {
  short l = AddLayer(kLayerVisible | kLayerShowHBonds | kLayerShowHBondDist);
  AddAminoAcid(l, 'G');
  Group *water = AddGroup(l, kHeteroCode, "HOH", 1, {8}, kGroupShown);
  Layer &L = layerTable[l];
  // calloc zeroes the fields not set below, so both ends count as heavy atoms and not as
  // hydrogens.
  L.hbonds = static_cast<HBondEntry *>(calloc(8, sizeof(HBondEntry)));
  L.hbonds[0].groupA = 0;
  L.hbonds[0].atomA = 0;
  L.hbonds[0].groupB = 1;
  L.hbonds[0].atomB = 0;
  L.hbonds[0].colourIndex = Slot(kColourStrongHBond);
  L.hbonds[0].visible = 1;
  // The label shows this stored distance, rounded to labelDecimals places: 2.876 becomes 2.88.
  L.hbonds[0].distance = 2.876;
  L.hbondCount = 1;
  labelDecimals = 2;
  auto v = WalkAll();
  int hb = 0;
  for (const CapturedPrimitive &p : v) {
    if (p.hbond && IsBond(p)) hb++;
    if (p.kind == kCaptureLabel) {
      EXPECT_STREQ(p.text, "2.88");
      EXPECT_EQ(p.colourIndex, Slot(kColourStrongHBond));
    }
  }
  EXPECT_EQ(hb, 1);
  // The water started with kGroupShown alone; the walk itself sets the side-chain bit on a hetero
  // group at the end of a visible H-bond, and the change stays in the group.
  EXPECT_TRUE(water->flags & kGroupSideChainShown);
  dottedHBonds = 1;
  v = WalkAll(kRenderPov);
  std::vector<CapturedPrimitive> dashes;
  for (const CapturedPrimitive &p : v)
    if (p.hbond && IsBond(p)) dashes.push_back(p);
  // Seven dashes and six gaps of equal length fill the bond, so a dash is 1/13 of it: 0.2 for a
  // bond of 2.6. They run from end B to end A.
  ASSERT_EQ(dashes.size(), 7u);
  Point3D a = GroupAtoms(L.groups[0])[0], b = GroupAtoms(water)[0];
  EXPECT_NEAR(Distance(dashes[0].p1, b), 0, 1e-12);
  for (const CapturedPrimitive &d : dashes) EXPECT_NEAR(Distance(d.p1, d.p2), Distance(a, b) / 13, 1e-9);
  EXPECT_NEAR(Distance(dashes[6].p2, a), 0, 1e-9);
}

TEST_F(SceneTest, HydrogenBondEndsOnHydrogensAndHiddenBackboneHydrogens) {
  short l = AddLayer(kLayerVisible | kLayerShowHBonds);
  AddAminoAcid(l, 'S');
  AddAminoAcid(l, 'S');
  Layer &L = layerTable[l];
  GrowHydrogenTable(&L);
  L.hydrogens[0] = {0, 0, {' ', 'H', ' ', ' '}, {40, 41, 42}};
  L.hydrogenCount = 1;
  L.hbonds = static_cast<HBondEntry *>(calloc(8, sizeof(HBondEntry)));
  L.hbonds[0] = {};
  L.hbonds[0].groupA = 0;
  L.hbonds[0].groupB = 1;
  L.hbonds[0].atomB = 3;
  L.hbonds[0].aIsHydrogen = 1;
  L.hbonds[0].visible = 1;
  L.hbondCount = 1;
  // Gives the A end of the first H-bond primitive, or the missing point when none was drawn.
  auto hbondStart = [] {
    for (const CapturedPrimitive &p : WalkAll())
      if (p.hbond) return p.p1;
    return MissingPoint();
  };
  // Hydrogens hidden: the bond starts at the parent atom (the N).
  EXPECT_EQ(Distance(hbondStart(), GroupAtoms(L.groups[0])[0]), 0);
  L.flags |= kLayerShowHydrogens;
  // Once hydrogens are shown, the bond starts at the hydrogen's own position.
  EXPECT_EQ(Distance(hbondStart(), Point3D{40, 41, 42}), 0);
  // An alpha-carbon trace hides hydrogens on backbone atoms.
  L.flags |= kLayerCATrace;
  // The hydrogen sits on the N, so the trace hides it although the layer still shows hydrogens.
  int hydrogens = 0;
  for (const CapturedPrimitive &p : WalkAll()) hydrogens += p.element == 1;
  EXPECT_EQ(hydrogens, 0);
}

TEST_F(SceneTest, DensityAndSurfaceTargetsReceiveNothing) {
  short l = AddLayer(kLayerVisible | kLayerShowHydrogens);
  AddAminoAcid(l, 'W')->flags |= kGroupLabelShown;
  // Emptied first, since primitives left from an earlier capture would fail the check below.
  capturedPrimitives.clear();
  for (uint16_t t : {kRenderDensityFit, kRenderSurfaceFile}) {
    renderTarget = t;
    WalkLayerScene(l);
    EXPECT_TRUE(capturedPrimitives.empty());
  }
}

// The angle is the tilt away from +z in degrees, negated: (0, 3, 3) leans 45 and gives -45. Along
// z, or with no length, the bond fixes no axis, yet a unit axis in the xy plane is still required.
TEST_F(SceneTest, CylinderRotationStaysFiniteForDegenerateBonds) {
  struct Case {
    Point3D d;
    double angle;
  } cases[] = {{{0, 0, 2}, 0}, {{0, 0, -2}, -180}, {{0, 0, 0}, 0}, {{2, 0, 0}, -90}, {{0, 3, 3}, -45}};
  for (const Case &c : cases) {
    double angle, axis[2];
    CylinderRotation(c.d, &angle, axis);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    EXPECT_TRUE(std::isfinite(axis[0]) && std::isfinite(axis[1]));
    EXPECT_NEAR(axis[0] * axis[0] + axis[1] * axis[1], 1, 1e-12);
  }
}

}  // namespace
