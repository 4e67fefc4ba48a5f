// Layer table: the element and residue tables, slot reset and release, and
// the growth rules of the per-layer tables.
#include <gtest/gtest.h>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/loading.h"

namespace {

// Checks the constant element and residue tables row by row, then follows a layer slot from reset
// through the growth of its tables to its release. LayerTest supplies clean slots, and its Fill
// gives a layer one or more of each owned block, so that FreeLayerData has something to release in
// every field. Releasing a layer also reaches global state, such as the tool modes, the view
// centre, the map slots and the alignment rows of other layers, so these tests set those variables
// first and read them afterwards. The closing tests cover missing coordinates and field widths.
TEST(ElementIndex, Symbols) {
  // The second letter may be in either case, but a small first letter finds nothing. An underscore
  // counts as a blank, and an unknown pair such as Cx gives 0 rather than falling back to carbon.
  struct { char c1, c2; uint16_t index; } cases[] = {
      {'C', 'A', 20}, {'C', ' ', 6},  {'C', 'l', 17}, {'C', 'L', 17}, {'c', ' ', 0},
      {'C', '_', 6},  {'N', ' ', 7},  {'N', 'a', 11}, {'O', ' ', 8},  {'S', ' ', 16},
      {'S', 'E', 34}, {'F', 'E', 26}, {'Z', 'N', 30}, {'M', 'G', 12}, {'H', ' ', 1},
      {'H', 'G', 80}, {'L', 'r', 103}, {'N', 'o', 102}, {'Q', ' ', 0}, {'X', 'x', 0},
      {'C', 'x', 0},  {'U', ' ', 92}, {'K', ' ', 19}, {'P', ' ', 15}, {'I', ' ', 53},
  };
  for (auto &c : cases) EXPECT_EQ(ElementIndex(c.c1, c.c2), c.index) << c.c1 << c.c2;
}

TEST(ElementTable, EveryRow) {
  // Row 0 stands for an unknown element, the index a failed lookup returns.
  EXPECT_EQ(elementTable[0].symbol[0], 'x');
  EXPECT_EQ(elementTable[0].symbol[1], 'x');
  EXPECT_EQ(elementTable[0].vdwRadius, 0.0f);
  for (int i = 1; i < kElementCount; i++) {
    const ElementInfo &e = elementTable[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(isupper(e.symbol[0]));
    // A one-letter symbol ends in a zero byte here, while ElementIndex expects a blank, hence the
    // conversion in the lookup below.
    EXPECT_TRUE(e.symbol[1] == 0 || islower(e.symbol[1]));
    // Each symbol finds its own row, so no symbol appears twice.
    EXPECT_EQ(ElementIndex(e.symbol[0], e.symbol[1] ? e.symbol[1] : ' '), i);
    // The row number is the atomic number: C, N, O, P and S have radii of their own and every
    // other element shares 1.1.
    float radius = 1.1f;
    if (i == 6) radius = 1.7f;
    if (i == 7) radius = 1.5f;
    if (i == 8) radius = 1.4f;
    if (i == 15) radius = 1.9f;
    if (i == 16) radius = 1.85f;
    EXPECT_EQ(e.vdwRadius, radius);
  }
}

TEST(ResidueTable, EveryRow) {
  const char *order = "ARNDCQEGHILKMFPSTWYV";
  for (int i = 0; i < kResidueCount; i++) {
    const ResidueInfo &r = residueTable[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.code, order[i]);
    EXPECT_EQ(strlen(r.name), 3u);
    // The sum bounds the loops below, so a row that is too long has to stop the test before they
    // read past atoms.
    ASSERT_LE(r.sideChainCount + r.hydrogenCount, kTemplateAtoms);
    for (int a = 0; a < r.sideChainCount + r.hydrogenCount; a++) {
      // Four characters of atom name are followed by two of atom type.
      EXPECT_EQ(strlen(r.atoms[a]), 6u) << a;
      bool hydrogen = a >= r.sideChainCount;
      // Side-chain atoms carry a type; hydrogens are named H in column 2 or 3.
      if (hydrogen) {
        EXPECT_TRUE(r.atoms[a][1] == 'H') << r.atoms[a];
      } else {
        EXPECT_NE(r.atoms[a][4], ' ') << r.atoms[a];
      }
    }
    // Unused template slots must be empty strings.
    for (int a = r.sideChainCount + r.hydrogenCount; a < kTemplateAtoms; a++)
      EXPECT_EQ(r.atoms[a][0], 0);
    // Glycine has no side chain and so no CB to come first.
    if (r.code != 'G') {
      EXPECT_EQ(std::string(r.atoms[0], 4), " CB ") << "CB first";
    }
    // Proline has no amide hydrogen. In the other rows the hydrogens follow the side chain, so the
    // first one sits at index sideChainCount.
    if (r.code != 'P') {
      ASSERT_GT(r.hydrogenCount, 0);
      EXPECT_EQ(std::string(r.atoms[r.sideChainCount], 4), " H  ") << "amide H first";
    }
  }
  // A few rows in full.
  EXPECT_EQ(residueTable[0].sideChainCount, 1);
  EXPECT_EQ(residueTable[17].sideChainCount, 10);  // TRP
  EXPECT_EQ(residueTable[17].hydrogenCount, 7);
  EXPECT_STREQ(residueTable[9].atoms[3], " cD1C3");  // ILE CD1 matches CD too
  EXPECT_STREQ(residueTable[2].atoms[2], " oD1O ");
  EXPECT_EQ(residueTable[14].hydrogenCount, 0);      // PRO
  int polar = 0;
  for (const ResidueInfo &r : residueTable) polar += r.polar;
  EXPECT_EQ(polar, 13);
}

// Resets the session before a test and empties all layer slots after it, so that nothing a test
// leaves in the global table reaches the next one.
class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    // Success is 1 here, unlike the allocation routines below, which return 0.
    ASSERT_EQ(InitDefaults(), 1);
  }
  void TearDown() override {
    for (short i = 0; i < kLayerSlots; i++) {
      // The data must be freed before the record is reset: InitLayerRecord only clears the
      // pointers, and the blocks would be lost.
      FreeLayerData(i);
      InitLayerRecord(i);
    }
  }
  // A layer of n glycine-sized groups with bonds, H-bonds, hydrogens, labels,
  // chains, surface and energies, as a load and later commands leave it.
  void Fill(short k, int n) {
    Layer &L = layerTable[k];
    ASSERT_EQ(AllocLayerGroups(&L), 0);
    for (int i = 0; i < n; i++) {
      // Room for index i has to exist before the group and its records are stored there.
      ASSERT_EQ(GrowLayerGroups(&L, uint16_t(i)), 0);
      Group *g;
      AtomRecord *r;
      // Five slots hold four atoms and one hydrogen.
      ASSERT_EQ(NewGroup(5, &g, &r), 0);
      g->atomCount = 4;
      g->hydrogenSlots = 1;
      ASSERT_EQ(GrowBondList(g), 0);
      g->bonds[0] = {0, 1, uint16_t(i), 0, 0};
      g->bondCount = 1;
      r[0].pairList = static_cast<AtomPairEntry *>(malloc(16));
      // Record 4 belongs to the hydrogen slot, past atomCount, so a release that stopped at the
      // atoms would leak this list.
      r[4].pairList = static_cast<AtomPairEntry *>(malloc(16));
      L.groups[i] = g;
      L.atomRecords[i] = r;
      // The count rises only when both pointers are stored, so it never covers an unfilled slot.
      L.groupCount = uint16_t(i + 1);
    }
    L.hbonds = static_cast<HBondEntry *>(calloc(8, sizeof(HBondEntry)));
    L.hbondCount = 1;
    ASSERT_EQ(GrowHydrogenTable(&L), 0);
    L.hydrogenCount = 1;
    L.labels = static_cast<MeasureLabel *>(calloc(32, sizeof(MeasureLabel)));
    L.labelCount = 1;
    L.chains = static_cast<ChainEntry *>(calloc(2, sizeof(ChainEntry)));
    L.chainCount = 1;
    L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(3, sizeof(SurfaceVertex)));
    L.surfaceTriangles = static_cast<SurfaceTriangle *>(calloc(1, sizeof(SurfaceTriangle)));
    L.cavities = static_cast<CavityRecord *>(calloc(1, sizeof(CavityRecord)));
    L.vertexCount = 3;
    L.triangleCount = 1;
    L.energy = static_cast<EnergyRecord *>(calloc(1, sizeof(EnergyRecord)));
    L.energy->residueEnergies[0] = static_cast<ResidueEnergy *>(calloc(n, sizeof(ResidueEnergy)));
    // Assigned, not added: this clears the stale-hydrogens flag, so a later test can see
    // FreeLayerData set it.
    L.flags = kLayerVisible;
  }
};

TEST_F(LayerTest, ResetSlot) {
  Layer &L = layerTable[3];
  // The garbage pattern shows that the fields checked below are really written and did not just
  // happen to be zero.
  memset(&L, 0x5A, sizeof L);
  InitLayerRecord(3);
  // The number pins the bit values themselves; the named form below pins which flags are set.
  EXPECT_EQ(L.flags, 0x658AFu);
  EXPECT_EQ(L.flags, kLayerVisible | kLayerMovable | kLayerShowHydrogens | kLayerShowHBonds |
                         kLayerShowOxygens | kLayerCyc | kLayerVdwDots | kLayerAccessDots |
                         kLayerShowSolvent | kLayerHydrogensStale | kLayerTopologyStale);
  const void *pointers[] = {L.groups,   L.atomRecords,      L.hbonds,           L.hydrogens,
                            L.labels,   L.surfaceVertices,  L.surfaceTriangles, L.cavities,
                            L.energy,   L.chains};
  for (const void *p : pointers) EXPECT_EQ(p, nullptr);
  const unsigned counts[] = {L.groupCount,  L.hbondCount,   L.hydrogenCount, L.labelCount,
                             unsigned(L.panelScroll), L.cavityCount, L.vertexCount,
                             L.triangleCount, L.alignRow,   unsigned(L.spaceGroup), L.chainCount};
  for (unsigned c : counts) EXPECT_EQ(c, 0u);
  InitLayerRecord(-1);   // out of range: ignored
  InitLayerRecord(32);
}

TEST(GrowthRules, Thresholds) {
  // Growth is due one entry before a block is full: 249 + 1 is a multiple of 250 and 63 + 1 of 64,
  // while a count of 0 or an exact multiple does not trigger it.
  struct { uint32_t count, step; bool grows; } cases[] = {
      {0, 250, false},   {248, 250, false}, {249, 250, true},  {250, 250, false},
      {499, 250, true},  {63, 64, true},    {64, 64, false},   {127, 64, true},
      {0, 64, false},    {31, 32, true},    {7, 8, true},      {8, 8, false},
  };
  for (auto &c : cases) EXPECT_EQ(NeedsGrowth(c.count, c.step), c.grows) << c.count << "/" << c.step;
}

TEST_F(LayerTest, GroupArraysGrowOnceFor250Groups) {
  Layer &L = layerTable[0];
  ASSERT_EQ(AllocLayerGroups(&L), 0);
  int grown = 0;
  for (int n = 0; n < 250; n++) {
    if (NeedsGrowth(uint32_t(n), kGroupStep)) {
      grown++;
      EXPECT_EQ(n, 249);
    }
    // Called with the index about to be used, before anything is stored there.
    ASSERT_EQ(GrowLayerGroups(&L, uint16_t(n)), 0);
    // The stores touch the memory, so a slot that was never allocated can show up under a memory
    // checker.
    L.groups[n] = nullptr;
    L.atomRecords[n] = nullptr;
  }
  EXPECT_EQ(grown, 1);
  // Past the first enlargement every index up to n + 250 is usable.
  for (int n = 250; n < 1000; n++) {
    ASSERT_EQ(GrowLayerGroups(&L, uint16_t(n)), 0);
    L.groups[n] = nullptr;
    L.atomRecords[n] = nullptr;
  }
}

TEST_F(LayerTest, HeteroGroupGrowsBy64AndIsTrimmed) {
  Group *g;
  AtomRecord *r;
  // Both blocks are passed by address because growing or trimming may move them; GroupAtoms(g) is
  // therefore evaluated afresh on each pass.
  ASSERT_EQ(NewGroup(kAtomStep, &g, &r), 0);
  EXPECT_EQ(g->alignColumn, -1);
  EXPECT_EQ(g->disulfidePartner, -1);
  EXPECT_EQ(g->topologySlot, kNoSlot);
  // 300 atoms cross the 64-atom step several times.
  for (uint32_t n = 0; n < 300; n++) {
    ASSERT_EQ(GrowGroupAtoms(&g, &r, n), 0);
    GroupAtoms(g)[n] = {double(n), 0, 0};
    // Records gained by growth must start with a null list, since a release would otherwise free a
    // wild pointer.
    EXPECT_EQ(r[n].pairList, nullptr);
    strcpy(r[n].atomName, " C1 ");
    // The count must be kept up to date, because trimming cuts the blocks down to it.
    g->atomCount = uint16_t(n + 1);
  }
  ASSERT_EQ(TrimGroupAtoms(&g, &r), 0);
  // The last atom is the one a cut that was too short would lose.
  EXPECT_EQ(GroupAtoms(g)[299].x, 299);
  free(g);
  free(r);
}

TEST_F(LayerTest, BondListGrowsAndIsCut) {
  Group *g;
  AtomRecord *r;
  ASSERT_EQ(NewGroup(1, &g, &r), 0);
  for (int i = 0; i < 130; i++) {
    ASSERT_EQ(GrowBondList(g), 0);
    g->bonds[g->bondCount++] = {uint16_t(i), 0, 0, 0, 0};
  }
  // 130 bonds need three steps of 64, hence 192.
  EXPECT_EQ(g->bondCapacity, 192);
  TrimBondList(g);
  EXPECT_EQ(g->bondCapacity, 130);
  // A bond added after the cut still finds room.
  ASSERT_EQ(GrowBondList(g), 0);
  // After the cut the capacity is 130, not a multiple of 64, so the count rule alone would see no
  // need to grow: 130 + 1 is not a multiple of 64. The free room has to be judged by the capacity.
  g->bonds[g->bondCount++] = {7, 0, 0, 0, 0};
  // With a count of 0 trimming releases the list altogether, leaving only the group and its
  // records to free.
  g->bondCount = 0;
  TrimBondList(g);
  EXPECT_EQ(g->bonds, nullptr);
  free(g);
  free(r);
}

TEST_F(LayerTest, HydrogenTableGrowsBy64) {
  Layer &L = layerTable[1];
  for (int n = 0; n < 200; n++) {
    // The first call, at count 0, must supply a block even though NeedsGrowth(0, 64) is false.
    ASSERT_EQ(GrowHydrogenTable(&L), 0);
    L.hydrogens[n].group = uint16_t(n);
    L.hydrogenCount = uint16_t(n + 1);
  }
  FreeHBondsAndHydrogens(1);
  EXPECT_EQ(L.hydrogens, nullptr);
  EXPECT_EQ(L.hydrogenCount, 0);
  EXPECT_TRUE(L.flags & kLayerHydrogensStale);
}

TEST_F(LayerTest, FreeLayerDataReleasesEverything) {
  // 300 groups take the arrays past their first enlargement at 249.
  Fill(2, 300);
  Layer &L = layerTable[2];
  // Low bits are set beforehand to show that pending redraws are dropped rather than added to.
  redrawFlags = 0x3F;
  pickMode = pickStage = 4;
  FreeLayerData(2);
  EXPECT_EQ(L.groups, nullptr);
  EXPECT_EQ(L.atomRecords, nullptr);
  EXPECT_EQ(L.hbonds, nullptr);
  EXPECT_EQ(L.hydrogens, nullptr);
  EXPECT_EQ(L.labels, nullptr);
  EXPECT_EQ(L.chains, nullptr);
  EXPECT_EQ(L.chainCount, 0);
  EXPECT_EQ(L.surfaceVertices, nullptr);
  EXPECT_EQ(L.cavities, nullptr);
  EXPECT_EQ(L.vertexCount, 0u);
  EXPECT_EQ(L.energy, nullptr);
  EXPECT_EQ(L.hbondCount + L.hydrogenCount, 0);
  EXPECT_TRUE(L.flags & kLayerHydrogensStale);
  EXPECT_EQ(L.groupCount, 300) << "the count is left for the caller";
  // The freed layer's redraws are dropped; the pick mode that ended with it
  // asks for the tool window and its prompt line.
  EXPECT_EQ(redrawFlags, 0xC00u);
  EXPECT_EQ(pickMode, kNoPick);
  // groupCount is still 300 while the arrays are null, so the release must go by the pointers and
  // not by the count.
  FreeLayerData(2);  // a second call finds nothing to free
}

TEST_F(LayerTest, FreeingMovesAlignRowsUnlessRawSequence) {
  for (short k = 0; k < 4; k++) {
    Fill(k, 3);
    layerTable[k].alignRow = uint16_t(k);
  }
  // Fill does not maintain this index, so it is set by hand to cover all four layers.
  lastLayerIndex = 3;
  // The flag sits on the layer to be freed first; the second release, without it, shows the
  // ordinary shift.
  layerTable[0].flags |= kLayerRawSequence;
  FreeLayerData(0);  // the raw sequence: others keep their rows
  EXPECT_EQ(layerTable[1].alignRow, 1);
  EXPECT_EQ(layerTable[3].alignRow, 3);
  FreeLayerData(1);  // rows above row 1 move up by one
  EXPECT_EQ(layerTable[2].alignRow, 1);
  EXPECT_EQ(layerTable[3].alignRow, 2);
}

TEST_F(LayerTest, FreeingEndsToolsCentreAndMapsOfTheLayer) {
  Fill(1, 2);
  Fill(2, 2);
  mutationActive = 1;
  mutationLayer = 1;
  torsionToolActive = 1;
  torsionLayer = 1;
  loopLayer = 1;
  loopsFoundCount = 12;
  centreLayer = 1;
  centreGroup = 1;
  centreAtom = 3;
  // Maps 0 and 2 belong to layer 1, map 1 to layer 2.
  const short owners[3] = {1, 2, 1};
  for (int s = 0; s < 3; s++) {
    mapSlots[s].values = static_cast<float *>(malloc(8 * sizeof(float)));
    // A non-null grid is what makes a slot count as used, and ownerLayer ties it to the layer
    // whose release removes it.
    mapSlots[s].ownerLayer = owners[s];
    mapSlots[s].cell[3] = 90;
  }
  mapSlotCount = 3;
  currentMapSlot = 2;

  // Layer 2 is freed first as a control: the tools and the centre belong to layer 1 and must
  // survive, and only map 1 goes.
  FreeLayerData(2);
  EXPECT_EQ(mutationActive, 1);
  EXPECT_EQ(centreLayer, 1);
  EXPECT_EQ(loopsFoundCount, 12u);
  EXPECT_EQ(mapSlotCount, 2);

  // The two remaining maps now sit in slots 0 and 1 and both belong to layer 1. Removing the first
  // moves the second into its place, so the release must not step over it.
  FreeLayerData(1);
  EXPECT_EQ(mutationActive, 0);
  EXPECT_EQ(torsionToolActive, 0);
  EXPECT_EQ(loopsFoundCount, 0u);
  EXPECT_EQ(centreLayer, 0);
  EXPECT_EQ(centreGroup, 0);
  EXPECT_EQ(centreAtom, 0);
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(currentMapSlot, 0);
  EXPECT_EQ(redrawFlags & 0x1, 0x1u);
  for (int s = 0; s < kMapSlotCount; s++) EXPECT_EQ(mapSlots[s].values, nullptr) << s;
}

TEST_F(LayerTest, RemoveMapSlotMovesLaterSlotsDown) {
  for (int s = 0; s < 3; s++) {
    mapSlots[s].values = static_cast<float *>(malloc(4 * sizeof(float)));
    snprintf(mapSlots[s].name, sizeof mapSlots[s].name, "map%d", s);
    mapSlots[s].kind = 3;
    mapSlots[s].ownerLayer = 4;
  }
  mapSlotCount = 3;
  // Keeping the address shows that the grid moves with its slot and is not copied.
  float *third = mapSlots[2].values;
  // Old text is put in so that the empty line afterwards proves the removal clears it.
  strcpy(messageLine, "old");
  RemoveMapSlot(0);
  EXPECT_EQ(mapSlotCount, 2);
  EXPECT_STREQ(mapSlots[0].name, "map1");
  EXPECT_STREQ(mapSlots[1].name, "map2");
  EXPECT_EQ(mapSlots[1].values, third);
  EXPECT_EQ(mapSlots[5].values, nullptr);  // the freed grid is held by no slot
  EXPECT_EQ(mapSlots[5].kind, 0);
  EXPECT_EQ(mapSlots[5].ownerLayer, 0);
  EXPECT_STREQ(messageLine, "");
  RemoveMapSlot(4);  // no grid: nothing happens
  EXPECT_EQ(mapSlotCount, 2);
  // Removing the higher slot first leaves the index of the other unchanged.
  RemoveMapSlot(1);
  RemoveMapSlot(0);
  EXPECT_EQ(mapSlotCount, 0);
}

TEST(Records, MissingCoordinates) {
  EXPECT_TRUE(IsMissing(9e99));
  // The limit lies between 9e80 and 9.1e80 and applies to large positive values only; -9e99 counts
  // as a place.
  EXPECT_TRUE(IsMissing(9.1e80));
  EXPECT_FALSE(IsMissing(9e80));
  EXPECT_FALSE(IsMissing(-9e99));
  // One missing coordinate makes the whole point missing.
  EXPECT_TRUE(IsMissing(Point3D{0, 0, 9e99}));
  EXPECT_FALSE(IsMissing(Point3D{9999.98, 0, 0}));
  EXPECT_TRUE(IsMissing(MissingPoint()));
}

// A coordinate that is not a number or infinite is no place: missing.
TEST(Records, NonFiniteCoordinatesAreMissing) {
  for (double v : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    EXPECT_TRUE(IsMissing(v)) << v;
    EXPECT_TRUE(IsMissing(Point3D{1, v, 2})) << v;
  }
  // The lowest finite double is still a place, so negative infinity cannot be caught by a size
  // limit alone.
  EXPECT_FALSE(IsMissing(-1.7976931348623157e308));
  EXPECT_FALSE(IsMissing(Point3D{-9999.0, 0, 1e80}));
}

TEST(Records, WideFieldsHoldWhatPDBFilesCarry) {
  AtomRecord r = {};
  // The value exceeds 65535; a 16-bit field would wrap it to 99999 - 65536 = 34463.
  r.bFactor = 99999;  // 999.99 x 100
  EXPECT_EQ(r.bFactor, 99999);
  r.occupancy = 99999;  // a damaged file's 999.99
  EXPECT_EQ(r.occupancy, 99999);
  Group g = {};
  const char *numbers[] = {"-999A", "9999", "1000Z", "-12"};
  for (const char *n : numbers) {
    // The length is checked before the copy, with room for the closing zero: five characters such
    // as 1000Z need six bytes.
    ASSERT_LT(strlen(n), sizeof g.number);
    strcpy(g.number, n);
    EXPECT_STREQ(g.number, n);
  }
}

}  // namespace
