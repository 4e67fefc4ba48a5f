// The colour tables and ramp, every Color-menu mode on small layers (checked
// in the group fields and through the capture target), colour copying,
// replacing and undo, and the surface colourings.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include "display/colouring.h"
#include "model/colourramp.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "synthetic.h"
#include "windows/messages.h"

namespace {

// Builds small synthetic layers, or loads a ubiquitin file, calls the colouring functions directly
// on them and compares the colour indexes they leave behind. Results are read in two places: the
// colour fields of the groups, and the primitives WalkAll captures, which show whether a field
// really reaches the drawing. The state is global (layerTable, colourTarget, the scaling switches,
// redrawFlags), so SetUp resets it and TearDown closes the layers and frees the tables. Tests that
// need another target or a scaled ramp set it themselves after SetUp.
class ColouringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayState();
    // Set after the reset, so that each test starts on target 0 with ramps of fixed range,
    // whatever the test before it chose.
    colourTarget = 0;
    scaleBFactorColours = scaleRmsColours = 0;
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeForceField();  // the next reset only forgets the tables
    // Built on first use by the torsion check; the session reset only forgets it.
    free(ramaZones);
    // The pointer outlives the test, so it is cleared after the free; otherwise the next TearDown
    // would free the same block again.
    ramaZones = nullptr;
  }
};

// Goes through ColourIndex because groups and primitives hold indexes, not RGB values; an expected
// colour has to be turned into an index the same way before it can be compared.
int32_t Rgb(unsigned short r, unsigned short g, unsigned short b) { return ColourIndex(RGBColor{r, g, b}); }
int32_t RampAt(double g) { return RampColourIndex(g); }

// The colours of the bond primitives the display draws for one group.
std::set<int32_t> DrawnBondColours(short layer, int group) {
  // A set folds repeated colours together, so comparing it with a one-element set asserts two
  // things at once: the group has drawn bonds, and they share that one colour.
  std::set<int32_t> colours;
  for (const CapturedPrimitive &p : WalkAll())
    if (p.layer == layer && p.group == group && IsBond(p)) colours.insert(p.colourIndex);
  return colours;
}

// A layer of Asp, Lys, Ser, Leu, Gly and a water, chain A.
short TypeLayer() {
  // The order fixes the group indexes the tests rely on: 0 Asp, 1 Lys, 2 Ser, 3 Leu, 4 Gly, 5 the
  // water, which is the one group that is not an amino acid.
  short l = AddLayer();
  for (char c : {'D', 'K', 'S', 'L', 'G'}) AddAminoAcid(l, c);
  AddGroup(l, kHeteroCode, "HOH", 1, {8});
  return l;
}

// The five stops run blue, cyan, green, yellow, red at steps of 0.25. Values outside 0 to 1 take
// the nearest end, NaN takes the middle green, and a value between stops is interpolated and
// truncated: 0.125 is halfway from blue to cyan, so green is 65535 / 2 = 32767.
TEST_F(ColouringTest, RampStops) {
  struct Stop {
    double g;
    RGBColor c;
  } stops[] = {{0, {0, 0, 65535}}, {0.25, {0, 65535, 65535}}, {0.5, {0, 65535, 0}}, {0.75, {65535, 65535, 0}},
               {1, {65535, 0, 0}}, {-3, {0, 0, 65535}}, {7, {65535, 0, 0}}, {NAN, {0, 65535, 0}},
               {0.125, {0, 32767, 65535}}};
  for (const Stop &s : stops) {
    RGBColor c = RampColour(s.g);
    EXPECT_EQ(c.red, s.c.red) << s.g;
    EXPECT_EQ(c.green, s.c.green) << s.g;
    EXPECT_EQ(c.blue, s.c.blue) << s.g;
  }
  float rise, fall;
  // The expected values fit an argument counted from the middle of the ramp: 0.5 + 0.375 = 0.875
  // lies halfway from yellow to red, where red is full and green has fallen to one half.
  RampUpperHalf(0.375f, &rise, &fall);
  EXPECT_FLOAT_EQ(rise, 1);
  EXPECT_FLOAT_EQ(fall, 0.5f);
}

TEST_F(ColouringTest, IndexTablesFollowTheSettings) {
  colourSettings[kColourN] = {1, 2, 3};
  labelColour = {4, 5, 6};
  // The settings hold RGB values while drawing uses cached indexes, so a changed setting has to be
  // followed by this call before the slots and the label index agree with it.
  UpdateColorIndices();
  EXPECT_EQ(Slot(kColourN), ColourIndex(RGBColor{1, 2, 3}));
  EXPECT_EQ(labelColourIndex, ColourIndex(labelColour));
  struct Row {
    int element, slot;
  } rows[] = {{0, 6}, {1, 1}, {6, 0}, {7, 2}, {8, 3}, {15, 4}, {16, 5}, {26, 6}, {103, 6}};
  for (const Row &r : rows) EXPECT_EQ(elementTable[r.element].colourIndex, Slot(r.slot)) << r.element;
  EXPECT_EQ(amberIndex, Rgb(65535, 62000, 0));
}

TEST_F(ColouringTest, CPKAndPickedColours) {
  short l = TypeLayer();
  Group *k = layerTable[l].groups[1];
  // Starts from an explicit colour, so that finding the by-element marker afterwards proves the
  // call wrote it.
  k->colourBackbone = k->colourSideChain = Rgb(1, 2, 3);
  SetGroupColor(l, l, false, true);
  EXPECT_EQ(k->colourBackbone, ByElementMarker());
  // With the marker in the group, bond colours come from the element slots; lysine has carbon,
  // nitrogen and oxygen, so a sulphur colour or the old explicit one would fail.
  for (int32_t c : DrawnBondColours(l, 1)) EXPECT_TRUE(c == Slot(kColourC) || c == Slot(kColourN) || c == Slot(kColourO));
  // Other Color: cancel changes nothing; a picked colour goes to the selected groups.
  UseProgramDialogs();
  ResetHeadlessDialogs();
  // Cleared right before the call, so a cancelled picker can be seen to request no redraw.
  redrawFlags = 0;
  HeadlessAnswerColor(nullptr);
  SetGroupColor(l, l, false, false);
  EXPECT_EQ(k->colourBackbone, ByElementMarker());
  EXPECT_EQ(redrawFlags, 0u);
  // Selects the lysine alone; group 0 stays unselected and serves as the control for the picked
  // colour further down.
  k->flags |= kGroupSelected;
  stereoOn = 1;
  stereoMode = 1;
  // The picker itself, typed into, where above/below stereo puts it.
  for (char c : std::string("100\t200\t300\r")) HeadlessKeyDown(uint8_t(c), c == '\t' ? 0x30 : c == '\r' ? 0x24 : 0);
  // Static because the hook is a lambda without captures and can't reach an ordinary local. It is
  // reset by a separate assignment, since a static's initialiser runs just once.
  static Rect pickerPlace;
  pickerPlace = Rect{};
  HeadlessSetPumpHook([] {
    // Runs while the picker waits for events, the time when its window is in front; the last place
    // seen stays in pickerPlace after the window has gone.
    HeadlessWindowState w;
    if (FrontWindow() && HeadlessGetWindow(FrontWindow(), &w)) pickerPlace = w.content;
  });
  SetGroupColor(l, l, true, false);
  // Removed at once, so that later event pumping in other tests doesn't run this hook.
  HeadlessSetPumpHook(nullptr);
  EXPECT_EQ(pickerPlace.top, 40);
  EXPECT_EQ(pickerPlace.left, 50);
  // Zero means that no dialog came up without a prepared answer, so the typed keys were what
  // closed the picker.
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
  EXPECT_EQ(k->colourSideChain, Rgb(100, 200, 300));
  EXPECT_EQ(layerTable[l].groups[0]->colourSideChain, ByElementMarker());
  EXPECT_EQ(DrawnBondColours(l, 1), std::set<int32_t>{Rgb(100, 200, 300)});
  // Masks first and compares with the whole mask, so each of the colour redraw bits must be set
  // while unrelated bits are ignored.
  EXPECT_EQ(redrawFlags & kColourRedrawBits, kColourRedrawBits);
}

TEST_F(ColouringTest, TypeSelectionLayerAndChain) {
  short l = TypeLayer();
  Layer &L = layerTable[l];
  L.groups[2]->flags |= kGroupSelected;
  ColorByType(l, l);
  // Expected slots for groups 0 to 4 in TypeLayer's order; glycine counts as non-polar. The water
  // is checked apart, as it keeps its by-element colour.
  const int expected[] = {kColourAcid, kColourBasic, kColourPolar, kColourNonPolar, kColourNonPolar};
  for (int i = 0; i < 5; i++) EXPECT_EQ(DrawnBondColours(l, i), std::set<int32_t>{Slot(expected[i])}) << i;
  EXPECT_EQ(L.groups[5]->colourSideChain, ByElementMarker());
  // Colouring by type must leave the user's selection as it was: group 2 selected and the others
  // not.
  for (int i = 0; i < 6; i++) EXPECT_EQ(bool(L.groups[i]->flags & kGroupSelected), i == 2);

  ColorBySelection(l, l);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(L.groups[i]->colourSideChain, ColourIndex(i == 2 ? selectionColour : neutralColour));
    EXPECT_EQ(bool(L.groups[i]->flags & kGroupSelected), i == 2);
  }

  short l2 = AddLayer();
  AddAminoAcid(l2, 'A');
  // Colours go by layer number: layer 0 takes distinctColours[0] and the new layer takes
  // distinctColours[1].
  ColorByLayer();
  EXPECT_EQ(L.groups[0]->colourBackbone, ColourIndex(distinctColours[0]));
  EXPECT_EQ(layerTable[l2].groups[0]->colourBackbone, ColourIndex(distinctColours[1]));

  // Groups 3 to 5 stay in chain A. The chains appear in the order blank, B, 7, A, but colours are
  // handed out as A, B, 7, blank: letters, then digits, then blank. This is neither the order of
  // appearance nor plain character order.
  L.groups[0]->chain = ' ';
  L.groups[1]->chain = 'B';
  L.groups[2]->chain = '7';
  ColorByChain(l, l);
  EXPECT_EQ(L.groups[3]->colourSideChain, ColourIndex(distinctColours[0]));  // A
  EXPECT_EQ(L.groups[1]->colourSideChain, ColourIndex(distinctColours[1]));  // B
  EXPECT_EQ(L.groups[2]->colourSideChain, ColourIndex(distinctColours[2]));  // 7
  EXPECT_EQ(L.groups[0]->colourSideChain, ColourIndex(distinctColours[3]));  // blank last
  EXPECT_EQ(bool(L.groups[2]->flags & kGroupSelected), true);
}

TEST_F(ColouringTest, SecondaryStructureAndItsSuccession) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  Layer &L = layerTable[0];
  ColorBySecondaryStructure(0, 0);
  int runs = 0;
  for (int i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    // Groups with a code of 'Z' or above are not treated as residues here, so they are left out of
    // the comparison.
    if (g->code >= 'Z') continue;
    int slot = (g->flags & kGroupHelix) ? kColourHelix : (g->flags & kGroupStrand) ? kColourStrand : kColourOtherStructure;
    EXPECT_EQ(g->colourSideChain, Slot(slot)) << i;
    uint32_t bit = (g->flags & kGroupHelix) ? kGroupHelix : (g->flags & kGroupStrand) ? kGroupStrand : 0;
    // Counts a run where a helix or strand residue follows one without the same bit, follows a
    // non-residue, or opens the layer. A helix directly after a strand therefore starts a new run.
    if (bit && (i == 0 || !(L.groups[i - 1]->flags & bit) || (L.groups[i - 1]->code >= 'Z'))) runs++;
  }
  // At least three runs give the succession ramp two ends and something between. It also
  // guarantees that first and last are found below, where -1 would be an invalid index.
  ASSERT_GE(runs, 3);
  ColorBySSSuccession(0, 0);
  int first = -1, last = -1;
  for (int i = 0; i < L.groupCount; i++)
    if (L.groups[i]->code < 'Z' && (L.groups[i]->flags & (kGroupHelix | kGroupStrand))) {
      if (first < 0) first = i;
      last = i;
    } else if (L.groups[i]->code < 'Z') {
      EXPECT_EQ(L.groups[i]->colourSideChain, Slot(kColourOtherStructure));
    }
  // The ramp is spread over the succession of helices and strands, so the first such residue is
  // blue and the last is red, wherever they sit in the sequence.
  EXPECT_EQ(L.groups[first]->colourSideChain, RampAt(0));
  EXPECT_EQ(L.groups[last]->colourSideChain, RampAt(1));
}

TEST_F(ColouringTest, BFactorRampWithoutAndWithScaling) {
  short l = AddLayer();
  Group *a = AddAminoAcid(l, 'S');
  Group *g = AddAminoAcid(l, 'G');
  Group *none = AddAminoAcid(l, 'A');
  Group *het = AddGroup(l, kHeteroCode, "SO4", 2, {16, 8});
  // B-factors are stored as integers in hundredths, so 5000 means 50. The unscaled ramp runs from
  // 0 to 100: 5000 gives 0.5, 7500 gives 0.75, and 100 gives 0.01.
  AtomRecord *r = layerTable[l].atomRecords[0];
  r[1].bFactor = 5000;  // backbone: highest of N, CA, C
  r[4].bFactor = 100;
  r[5].bFactor = 0;     // side chain: highest from CB on
  layerTable[l].atomRecords[1][3].bFactor = 7500;  // glycine O is its "side chain"
  for (int i = 0; i < none->atomCount; i++) layerTable[l].atomRecords[2][i].bFactor = kNoBFactor;
  layerTable[l].atomRecords[3][1].bFactor = 2500;
  ColorByBFactor(l, l);
  EXPECT_EQ(a->colourBackbone, Rgb(0, 65535, 0));  // B 50: green
  EXPECT_EQ(a->colourSideChain, RampAt(0.01));
  EXPECT_EQ(g->colourSideChain, RampAt(0.75));
  EXPECT_EQ(none->colourBackbone, ByElementMarker());
  EXPECT_EQ(none->colourSideChain, ByElementMarker());
  // A hetero group has no backbone and side chain to tell apart; its highest value, 2500 or 0.25
  // on the ramp, goes to both fields.
  EXPECT_EQ(het->colourSideChain, het->colourBackbone);
  EXPECT_EQ(het->colourBackbone, RampAt(0.25));
  EXPECT_EQ(DrawnBondColours(l, 0).count(RampAt(0.01)), 1u);
  // Scaled to the values found (the missing ones out of the range).
  scaleBFactorColours = 1;
  ColorByBFactor(l, l);
  // The range found is 0 to 7500, so a side-chain value of 100 lands at 100 / 7500, about 0.013,
  // and glycine's 7500 moves up from 0.75 to 1. Missing values must not widen that range.
  EXPECT_EQ(a->colourSideChain, RampAt(100.0 / 7500));
  EXPECT_EQ(g->colourSideChain, RampAt(1));
  EXPECT_EQ(none->colourBackbone, ByElementMarker());
  // Every value equal: the middle colour.
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < layerTable[l].groups[k]->atomCount; i++) layerTable[l].atomRecords[k][i].bFactor = 3000;
  ColorByBFactor(l, l);
  // With lowest equal to highest, the scaled position would be 0 / 0; the middle of the ramp
  // stands in for it.
  EXPECT_EQ(a->colourBackbone, RampAt(0.5));
  EXPECT_EQ(g->colourSideChain, RampAt(0.5));
  // Target 3 takes the side-chain value into the ribbon only.
  colourTarget = 3;
  // Raises one side-chain atom above the 3000 of the rest, so the scaled ribbon colour becomes
  // (9000 - 3000) / 6000 = 1, while the backbone field must stay as recorded.
  r[4].bFactor = 9000;
  int32_t before = a->colourBackbone;
  ColorByBFactor(l, l);
  EXPECT_EQ(a->colourRibbon, RampAt(1));
  EXPECT_EQ(a->colourBackbone, before);
}

// Two layers of the same residues with columns 0..n-1; layer 1 the reference.
void AlignedPair(const char *codes) {
  // Needs an empty layer table: the layers made here are then numbers 0 and 1, the numbers that
  // callers and referenceLayer use.
  for (int l = 0; l < 2; l++) {
    short layer = AddLayer();
    for (const char *c = codes; *c; c++) AddAminoAcid(layer, *c)->alignColumn = int16_t(c - codes);
  }
  referenceLayer = 1;
}

TEST_F(ColouringTest, RMSToTheReferenceLayer) {
  AlignedPair("AGSL");
  Layer &L = layerTable[0];
  // Moves the first four atoms of residue 1 by the same distance, so their RMS is exactly that
  // shift: 2.5 on a ramp that ends at 5 gives 0.5.
  for (int a = 0; a < 4; a++) GroupAtoms(L.groups[1])[a].x += 2.5;  // RMS 2.5 of 5
  layerTable[1].groups[2]->flags |= kGroupCTermPseudo;  // partner RMS 9999.9
  // Without an alignment column the residue has no partner in the reference, so its colour must be
  // left alone.
  L.groups[3]->alignColumn = -1;
  int32_t untouched = L.groups[3]->colourSideChain;
  ColorByRMS(0);
  EXPECT_EQ(L.groups[0]->colourSideChain, RampAt(0));
  EXPECT_EQ(L.groups[1]->colourSideChain, RampAt(0.5));
  EXPECT_EQ(L.groups[2]->colourSideChain, RampAt(1));
  EXPECT_EQ(L.groups[3]->colourSideChain, untouched);
  // Nothing for the reference layer itself.
  ColorByRMS(1);
  EXPECT_EQ(layerTable[1].groups[0]->colourSideChain, ByElementMarker());
  // Scaled: every value equal (here 0) gives the middle colour.
  scaleRmsColours = 1;
  for (int a = 0; a < 4; a++) GroupAtoms(L.groups[1])[a].x -= 2.5;
  layerTable[1].groups[2]->flags &= ~uint32_t(kGroupCTermPseudo);
  ColorByRMS(0);
  EXPECT_EQ(L.groups[0]->colourSideChain, RampAt(0.5));
}

TEST_F(ColouringTest, AlignmentDiversity) {
  AlignedPair("AGSLW");
  ColorByAlignmentDiversity();
  for (short l = 0; l < 2; l++)
    for (int i = 0; i < 5; i++) EXPECT_EQ(layerTable[l].groups[i]->colourSideChain, RampAt(0)) << l << i;
  // A third layer without column 2: its two pairs there score 0.
  short l3 = AddLayer();
  const int16_t columns[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; i++) AddAminoAcid(l3, "AGLW"[i])->alignColumn = columns[i];
  ColorByAlignmentDiversity();
  // Column 2 has three layer pairs: S with S scores 1.5, and the two pairs involving the absent
  // residue score 0, a mean of 0.5. The scale runs from -0.6 (red) to 1.5 (blue), so the ramp
  // position is 1 - 1.1 / 2.1, about 0.476.
  float score = (1.5f + 0 + 0) / 3;
  EXPECT_EQ(layerTable[0].groups[2]->colourSideChain, RampAt(1 - (score + 0.6) / 2.1));
  EXPECT_EQ(layerTable[0].groups[0]->colourSideChain, RampAt(0));
  for (int i = 0; i < 22; i++)
    for (int j = 0; j < 22; j++) {
      const char *letters = "ABCDEFGHIKLMNPQRSTVWYZ";
      // The score must not depend on which layer comes first in a pair; lowercase letters are
      // outside the table and score 0.
      EXPECT_EQ(DiversityPairScore(letters[i], letters[j]), DiversityPairScore(letters[j], letters[i]));
    }
  EXPECT_EQ(DiversityPairScore('x', 'A'), 0);
}

// Fills one kind of smoothed energy by hand, so the colouring can be tested without computing it.
// The energy record is created on first use, and an earlier array of the same kind is freed. The
// list must not be longer than the layer's group count; groups beyond its end keep 0.
EnergyRecord *EnergiesFor(short layer, int kind, std::vector<float> smoothed) {
  Layer &L = layerTable[layer];
  if (!L.energy) L.energy = static_cast<EnergyRecord *>(calloc(1, sizeof(EnergyRecord)));
  free(L.energy->residueEnergies[kind]);
  L.energy->residueEnergies[kind] = static_cast<ResidueEnergy *>(calloc(L.groupCount, sizeof(ResidueEnergy)));
  for (size_t i = 0; i < smoothed.size(); i++) L.energy->residueEnergies[kind][i].smoothed = smoothed[i];
  return L.energy;
}

TEST_F(ColouringTest, ThreadingEnergy) {
  short l = AddLayer();
  for (int i = 0; i < 4; i++) AddAminoAcid(l, 'A');
  short bare = AddLayer();
  AddAminoAcid(bare, 'A');
  EnergiesFor(l, kEnergyThreading, {-2, 0, 1, 2});
  ColorByThreadingEnergy(0, 1, true);
  Layer &L = layerTable[l];
  // Zero is pinned to green and the two signs have separate halves of the ramp. With a highest
  // value of 2, an energy of 1 lies at 0.5 + 0.5 * 1 / 2 = 0.75.
  EXPECT_EQ(L.groups[0]->colourSideChain, RampAt(0));
  EXPECT_EQ(L.groups[1]->colourSideChain, Rgb(0, 65535, 0));
  EXPECT_EQ(L.groups[2]->colourSideChain, RampAt(0.75));
  EXPECT_EQ(L.groups[3]->colourSideChain, RampAt(1));
  // Without a potential file in the data folder the threading energy cannot
  // be computed: it says so, and the energies the layers already hold are coloured.
  EXPECT_EQ(shownMessages, (std::vector<std::string>{
                               "Can't open file", "Some layers were not coloured because their energy was not computed"}));
  // All positive: only the green-to-red half; all equal: green.
  EnergiesFor(l, kEnergyThreading, {1, 2, 3, 4});
  ColorByThreadingEnergy(0, 0, true);
  // Zero stays the anchor although no value reaches it: 0.5 + 0.5 * 1 / 4 = 0.625, so the lowest
  // energy is not plain green.
  EXPECT_EQ(L.groups[0]->colourSideChain, RampAt(0.625));
  EnergiesFor(l, kEnergyThreading, {-3, -3, -3, -3});
  ColorByThreadingEnergy(0, 0, true);
  for (int i = 0; i < 4; i++) EXPECT_EQ(L.groups[i]->colourSideChain, Rgb(0, 65535, 0));
}

// The real energy of a loaded protein: Cancel computes nothing; OK writes a
// report, keeps the terms setting and puts the coordinates back in angstroms;
// the ramp runs from the lowest to the highest smoothed residue energy.
TEST_F(ColouringTest, ForceFieldEnergy) {
  UseProgramDialogs();
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("ffcolour").c_str());
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  Layer &L = layerTable[0];
  Point3D ca = GroupAtoms(L.groups[10])[1];
  // A preset value that the accepted dialog must hand back unchanged.
  forceFieldTerms = 0x6F;
  int32_t before = L.groups[0]->colourSideChain;
  HeadlessAnswerDialog(2);
  ColorByForceFieldEnergy(0, 0, true);
  EXPECT_EQ(L.energy, nullptr);
  EXPECT_EQ(L.groups[0]->colourSideChain, before);
  HeadlessAnswerDialog(1);
  ColorByForceFieldEnergy(0, 0, true);
  EXPECT_EQ(forceFieldTerms, 0x6F);
  ASSERT_NE(L.energy, nullptr);
  ASSERT_NE(L.energy->residueEnergies[kEnergyForceField], nullptr);
  FILE *report = fopen(energyReportPath, "r");
  EXPECT_NE(report, nullptr) << energyReportPath;
  if (report) fclose(report);
  // The terminal groups the force field added stay; the residue keeps its place.
  uint16_t g = 0;
  while (g < L.groupCount && strcmp(L.groups[g]->number, "11") != 0) g++;
  ASSERT_LT(g, L.groupCount);
  Point3D now = GroupAtoms(L.groups[g])[1];
  // A small tolerance, since converting the coordinates to other units and back may leave a
  // rounding error.
  EXPECT_NEAR(now.x, ca.x, 1e-9);
  EXPECT_NEAR(now.z, ca.z, 1e-9);
  const ResidueEnergy *e = L.energy->residueEnergies[kEnergyForceField];
  int lo = 0, hi = 0;
  for (int i = 0; i < L.groupCount; i++) {
    if (e[i].smoothed < e[lo].smoothed) lo = i;
    if (e[i].smoothed > e[hi].smoothed) hi = i;
  }
  // Makes sure that the range is not empty before it becomes the divisor in mid.
  ASSERT_LT(e[lo].smoothed, e[hi].smoothed);
  EXPECT_EQ(L.groups[lo]->colourSideChain, RampAt(0));
  EXPECT_EQ(L.groups[hi]->colourSideChain, RampAt(1));
  // This ramp is linear from lowest to highest, with no fixed place for zero, unlike the threading
  // energy.
  double mid = (e[g].smoothed - e[lo].smoothed) / double(e[hi].smoothed - e[lo].smoothed);
  EXPECT_EQ(L.groups[g]->colourSideChain, RampAt(mid));
}

TEST_F(ColouringTest, ProteinProblemsMarkAChainBreak) {
  short l = AddLayer();
  for (char c : {'A', 'S', 'L', 'V'}) AddAminoAcid(l, c);
  Layer &L = layerTable[l];
  // Residues 0-1 bonded (C to N 1.3 A), residue 2 far from residue 1.
  for (int i = 1; i < 4; i++) {
    Point3D c = GroupAtoms(L.groups[i - 1])[2];
    // Each residue is moved as a rigid body until its N lies this far along x from the previous
    // residue's C. Going upwards matters, because residue i is placed against a neighbour that has
    // already moved. Just the step from 1 to 2 is stretched, to 3.0 A.
    double shift = i == 2 ? 3.0 : 1.3;
    Point3D n = GroupAtoms(L.groups[i])[0];
    double dx = c.x + shift - n.x, dy = c.y - n.y, dz = c.z - n.z;
    for (int a = 0; a < L.groups[i]->atomCount; a++) {
      GroupAtoms(L.groups[i])[a].x += dx;
      GroupAtoms(L.groups[i])[a].y += dy;
      GroupAtoms(L.groups[i])[a].z += dz;
    }
  }
  // Target 4 is neither field checked below: the result still has to appear in backbone and side
  // chain, and the user's target has to come back.
  colourTarget = 4;
  ColorProteinProblems(l, l);
  EXPECT_EQ(colourTarget, 4);
  int32_t orange = Rgb(65535, 32767, 0);
  // Both sides of the break are marked; residue 3 is bonded to residue 2 and is not.
  EXPECT_EQ(L.groups[1]->colourBackbone, orange);
  EXPECT_EQ(L.groups[2]->colourBackbone, orange);
  EXPECT_NE(L.groups[3]->colourBackbone, orange);
  for (int i = 0; i < 4; i++) EXPECT_EQ(L.groups[i]->colourSideChain, ColourIndex(neutralColour));
}

TEST_F(ColouringTest, CopyAndReplace) {
  short l = TypeLayer();
  Group *g = layerTable[l].groups[0];
  g->colourBackbone = Rgb(1, 1, 1);
  CopyColorTarget(l, l, 1, 3);
  EXPECT_EQ(g->colourRibbon, Rgb(1, 1, 1));
  g->colourLabel = ByElementMarker();
  redrawFlags = 0;
  ReplaceGroupColor(l, defaultColour, ByElementMarker(), false);
  EXPECT_EQ(redrawFlags, 0u);  // equal old and new: nothing
  RGBColor background = {0, 0, 0};
  // Replaces the marker with black in the fields that hold it. The backbone has its own colour and
  // doesn't match, so it stays.
  ReplaceGroupColor(l, background, ByElementMarker(), false);
  EXPECT_EQ(redrawFlags, 1u);
  EXPECT_EQ(g->colourSideChain, ColourIndex(background));
  EXPECT_EQ(g->colourLabel, ColourIndex(background));
  EXPECT_EQ(g->colourBackbone, Rgb(1, 1, 1));
  ReplaceGroupColor(l, background, ByElementMarker(), true);
  EXPECT_EQ(g->colourSideChain, ByElementMarker());
  g->colourLabel = 77;
  ReplaceLabelColor(l, RGBColor{0, 0, 65535}, 77);
  EXPECT_EQ(g->colourLabel, Rgb(0, 0, 65535));
}

TEST_F(ColouringTest, UndoAndRedoForEveryTarget) {
  for (uint16_t target = 0; target <= 5; target++) {
    CloseLoadedLayers();
    short l = TypeLayer();
    Group *g = layerTable[l].groups[1];
    // Gives the ribbon, label and surface colours different from the backbone's, so that saving or
    // restoring the wrong field shows up.
    g->colourBackbone = g->colourSideChain = Rgb(11, 0, 0);
    g->colourRibbon = Rgb(12, 0, 0);
    g->colourLabel = Rgb(13, 0, 0);
    g->colourSurface = Rgb(14, 0, 0);
    colourTarget = target;
    int32_t before = TargetColour(g, target);
    // Must come before the recolouring, as it records the colours that the swap brings back.
    SaveColorsForUndo(l);
    EXPECT_EQ(undoKind, 11);
    EXPECT_EQ(undoLayer, l);
    ColorByLayer();
    int32_t after = TargetColour(g, target);
    // If the recolouring changed nothing, the swaps below would pass without proving anything.
    ASSERT_NE(before, after);
    // The call exchanges current and saved colours, so the first undoes and the second redoes. The
    // third passes 999, which is no layer number in this test, and must still undo.
    SwapSavedColors(l);
    EXPECT_EQ(TargetColour(g, target), before) << target;
    if (target == 0) EXPECT_EQ(g->colourBackbone, before);
    SwapSavedColors(l);
    EXPECT_EQ(TargetColour(g, target), after) << target;
    if (target == 0) EXPECT_EQ(g->colourBackbone, after);
    SwapSavedColors(999);
    EXPECT_EQ(TargetColour(g, target), before) << target;
  }
}

TEST_F(ColouringTest, EveryModeReachesTheDrawnPrimitives) {
  struct Mode {
    const char *name;
    std::function<void()> run;
  } modes[] = {
      {"CPK", [] { SetGroupColor(0, 1, false, true); }},
      {"Type", [] { ColorByType(0, 1); }},
      {"RMS", [] { ColorByRMS(0); }},
      {"B-Factor", [] { ColorByBFactor(0, 1); }},
      {"Secondary Structure", [] { ColorBySecondaryStructure(0, 1); }},
      {"Secondary Structure Succession", [] { ColorBySSSuccession(0, 1); }},
      {"Selection", [] { ColorBySelection(0, 1); }},
      {"Layer", [] { ColorByLayer(); }},
      {"Chain", [] { ColorByChain(0, 1); }},
      {"Alignment Diversity", [] { ColorByAlignmentDiversity(); }},
      {"Threading Energy", [] { ColorByThreadingEnergy(0, 1, true); }},
      {"Force Field Energy",
       [] {
         UseProgramDialogs();
         snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
         snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("ffmodes").c_str());
         HeadlessAnswerDialog(1);
         ColorByForceFieldEnergy(0, 1, true);
       }},
      {"Protein Problems", [] { ColorProteinProblems(0, 1); }},
      {"Other Color", [] {
         UseProgramDialogs();
         RGBColor picked = {1234, 5678, 9012};
         HeadlessAnswerColor(&picked);
         SetGroupColor(0, 1, false, false);
       }},
      {"Backbone Color", [] {
         // Colours by layer first, then copies the backbone colour to the side chain, and puts the
         // target back to 0.
         ColorByLayer();
         colourTarget = 2;
         CopyColorTarget(0, 1, 1, 2);
         colourTarget = 0;
       }},
  };
  for (const Mode &m : modes) {
    CloseLoadedLayers();
    AlignedPair("DKSLG");
    layerTable[0].groups[1]->flags |= kGroupSelected;
    for (short l = 0; l < 2; l++) {
      // Both kinds of energy differ from residue to residue, so the energy modes have a range to
      // colour; the threading mode depends on these values.
      EnergiesFor(l, kEnergyThreading, {-1, 0, 1, 2, 3});
      EnergiesFor(l, kEnergyForceField, {-1, 0, 1, 2, 3});
      layerTable[l].atomRecords[2][4].bFactor = 6000;
    }
    m.run();
    int32_t marker = ByElementMarker();
    int coloured = 0;
    auto v = WalkAll();
    for (short l = 0; l < 2; l++)
      for (int i = 0; i < layerTable[l].groupCount; i++) {
        const Group *g = layerTable[l].groups[i];
        std::set<int32_t> allowed = {g->colourBackbone, g->colourSideChain};
        coloured += g->colourBackbone != marker || g->colourSideChain != marker;
        // A field that holds the marker is drawn in element colours, so those slots become
        // acceptable too; otherwise a bond must match one of the group's own two colours.
        if (g->colourBackbone == marker || g->colourSideChain == marker)
          for (int slot : {kColourC, kColourN, kColourO, kColourS}) allowed.insert(Slot(slot));
        for (const CapturedPrimitive &p : v)
          if (p.layer == l && p.group == i && IsBond(p))
            EXPECT_TRUE(allowed.count(p.colourIndex)) << m.name << " layer " << l << " group " << i;
      }
    // CPK is the one mode that must leave every group on the marker; any other mode that coloured
    // nothing fails here.
    EXPECT_EQ(coloured == 0, std::string(m.name) == "CPK") << m.name;
  }
}

// A surface of one triangle per cavity number given, vertices on atoms of group 0.
void AddSurface(short layer, std::vector<uint16_t> patches, uint16_t cavities) {
  Layer &L = layerTable[layer];
  L.vertexCount = uint32_t(3 * patches.size());
  L.triangleCount = uint32_t(patches.size());
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(L.vertexCount, sizeof(SurfaceVertex)));
  L.surfaceTriangles = static_cast<SurfaceTriangle *>(calloc(L.triangleCount, sizeof(SurfaceTriangle)));
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    L.surfaceTriangles[t].patch = patches[t];
    for (int k = 0; k < 3; k++) {
      // Triangles share no vertices: triangle t owns 3t to 3t + 2, so the colour of vertex 3t
      // tells how patch t was coloured.
      L.surfaceTriangles[t].vertex[k] = int32_t(3 * t + k);
      L.surfaceVertices[3 * t + k].atom = uint16_t(k);
    }
  }
  L.cavityCount = cavities;
  // One record more than the count, because cavities are indexed by number up to and including the
  // count, as cavities[40] is below.
  L.cavities = static_cast<CavityRecord *>(calloc(cavities + 1, sizeof(CavityRecord)));
}

TEST_F(ColouringTest, SurfaceColourings) {
  short l = AddLayer();
  AddAminoAcid(l, 'S');
  AddSurface(l, {0, 31, 40}, 40);
  Layer &L = layerTable[l];
  ColorSurfaceByCavity(l);
  EXPECT_EQ(L.surfaceVertices[0].colourIndex, ColourIndex(distinctColours[0]));
  // Colours are capped at distinctColours[31], so cavities 31 and 40 look alike, while the rank
  // still keeps the real number.
  EXPECT_EQ(L.surfaceVertices[3].colourIndex, ColourIndex(distinctColours[31]));
  EXPECT_EQ(L.surfaceVertices[6].colourIndex, ColourIndex(distinctColours[31]));
  EXPECT_EQ(L.cavities[40].colourIndex, ColourIndex(distinctColours[31]));
  EXPECT_EQ(L.cavities[40].rank, 40);
  EXPECT_EQ(L.cavities[40].shown, 1);
  controlLayer = l;
  SetCavityColor(l, 31, RGBColor{9, 9, 9});
  EXPECT_EQ(L.surfaceVertices[4].colourIndex, Rgb(9, 9, 9));
  // Cavity 40 had the same colour as 31 but must not follow it: the recolouring goes by cavity
  // number, not by matching colour.
  EXPECT_EQ(L.surfaceVertices[7].colourIndex, ColourIndex(distinctColours[31]));
  EXPECT_EQ(L.cavities[31].colourIndex, Rgb(9, 9, 9));
  ColorSurfaceByElement(l);
  EXPECT_EQ(L.surfaceVertices[0].colourIndex, Slot(kColourN));
  EXPECT_EQ(L.surfaceVertices[1].colourIndex, Slot(kColourC));
  scaleBFactorColours = 1;
  // With scaling on, 1000 and 3000 become the two ends of the ramp. The third atom has no value,
  // so its vertex keeps the carbon colour from the element colouring just before.
  L.atomRecords[0][0].bFactor = 1000;
  L.atomRecords[0][1].bFactor = 3000;
  L.atomRecords[0][2].bFactor = kNoBFactor;
  ColorSurfaceByBFactor(l);
  EXPECT_EQ(L.surfaceVertices[0].colourIndex, RampAt(0));
  EXPECT_EQ(L.surfaceVertices[1].colourIndex, RampAt(1));
  EXPECT_EQ(L.surfaceVertices[2].colourIndex, Slot(kColourC));  // no value: kept
  ShowSurfaceOnAllGroups(l);
  EXPECT_TRUE(L.groups[0]->flags & kGroupMolSurface);
}

TEST_F(ColouringTest, PotentialRamp) {
  potentialRampRed = -1.8f;
  potentialRampWhite = 0;
  potentialRampBlue = 1.8f;
  struct Case {
    float p;
    RGBColor c;
  } cases[] = {{0, {65535, 65535, 65535}}, {-5, {65535, 0, 0}}, {-1.8f, {65535, 0, 0}}, {5, {0, 0, 65535}},
               {-0.9f, {65535, 32767, 32767}}, {0.9f, {32767, 32767, 65535}}};
  for (const Case &c : cases) {
    RGBColor r = PotentialColour(c.p);
    EXPECT_EQ(r.red, c.c.red) << c.p;
    EXPECT_EQ(r.green, c.c.green) << c.p;
    EXPECT_EQ(r.blue, c.c.blue) << c.p;
  }
  // A ramp whose ends meet: everything white, nothing divides by zero.
  potentialRampRed = potentialRampWhite = potentialRampBlue = 0.5f;
  for (float p : {-3.0f, 0.5f, 3.0f}) {
    RGBColor r = PotentialColour(p);
    EXPECT_EQ(r.red, 65535);
    EXPECT_EQ(r.green, 65535);
    EXPECT_EQ(r.blue, 65535);
  }
}

}  // namespace
