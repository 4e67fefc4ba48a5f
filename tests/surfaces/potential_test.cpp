// Potential maps: phimaps of both layouts written by our fixture tool
// (tools/make-phimap.py), the empty Coulomb grid around a layer, the Coulomb
// sum of a layer's charges, and the program's own map and surface files in
// both byte orders.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "surfaces/potential.h"
#include "surfaces/potentialfiles.h"
#include "windows/messages.h"

namespace {

// Swaps the outer and the inner pair of bytes in place, so a second call restores the word. There
// is no bounds check: at + 3 must lie inside b.
void Reverse4(std::string &b, size_t at) { std::swap(b[at], b[at + 3]), std::swap(b[at + 1], b[at + 2]); }

// Works on empty slots as well, since free takes a null pointer, and can therefore run both before
// and after a test. Resetting the slot right after the free keeps a second call from freeing the
// same grid twice. A test that fills a slot by hand must allocate its values with malloc or
// calloc.
void FreeMapSlots() {
  for (MapSlot &s : mapSlots) {
    free(s.values);
    s = MapSlot{};
  }
  mapSlotCount = currentMapSlot = 0;
}

// Map slots, layers and settings are globals, so SetUp and TearDown both clear them; otherwise a
// grid left by one test would still be there for the next.
class PotentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    FreeMapSlots();
    folder = ScratchFolder("potential");
    // The expected numbers of the Coulomb tests rest on this value: 561 / 80 = 7.0125 for a unit
    // charge at 1 A.
    solventDielectric = 80;
    // Tests start with the grid as the target and the surface off. Those that check surface
    // potentials flip both settings themselves.
    keepPotentialMap = 1;
    mapPotentialToSurface = 0;
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeMapSlots();
  }
  // A layer of hetero atoms at the given points, named name.
  void LoadAtoms(const std::vector<Point3D> &at, const char *name = "m") {
    std::string pdb;
    // Each point gets a residue number of its own, so point i becomes group i with a single atom.
    // Charge(i) and GroupAtoms(groups[i])[0] rely on that.
    for (size_t i = 0; i < at.size(); i++)
      pdb += PdbAtom(true, int(i + 1), " C1 ", "LIG", 'A', int(i + 1), at[i].x, at[i].y, at[i].z);
    std::string path = folder + "/" + name + ".pdb";
    WriteWholeFile(path, pdb);
    ASSERT_EQ(LoadAllModels(path.c_str()), 1);
    controlLayer = 0;
    // Clears what loading may have shown, so that a test finds just the messages of the call it
    // checks.
    ResetHeadlessDialogs();
  }
  // Returns a reference, so tests assign through it. It reaches the first atom of the group in
  // layer 0, which is the whole group after LoadAtoms.
  float &Charge(uint16_t group) { return layerTable[0].atomRecords[group][0].charge; }
  std::string Phimap(const char *name, const std::string &args) {
    std::string path = folder + "/" + name;
    // The command goes through the shell unquoted, which splits args at its spaces into the
    // script's separate arguments.
    std::string command = "/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-phimap.py " + path + " " + args;
    // An ASSERT cannot be used in a function that returns a value. A failing script is therefore
    // recorded here, and the test goes on with the path.
    EXPECT_EQ(system(command.c_str()), 0);
    return path;
  }
  std::string folder;
};

// Counts i, j and k from 0 at the grid's first point, not from firstIndex. In a grid of 5 x 5 x 5,
// (4, 2, 2) is element (2 * 5 + 2) * 5 + 4 = 64.
float Value(const MapSlot &s, int i, int j, int k) {
  return s.values[(size_t(k) * s.size[1] + j) * s.size[0] + i];
}

TEST(PotentialText, TextAtAndBaseName) {
  // Positions count from 0: behind "xx " the text begins at 3, so the same text at 2 must fail. An
  // empty text matches.
  EXPECT_EQ(TextAt("xx end of phimap", "end of phimap", 3), 1);
  EXPECT_EQ(TextAt("xx end of phimap", "end of phimap", 2), 0);
  EXPECT_EQ(TextAt("abc", "", 1), 1);
  // A slash in first place does not count as a separator, so "/ubq.phi" keeps it, while a trailing
  // one leaves an empty name of length 0.
  struct Case {
    const char *path, *name;
  } cases[] = {{"/a/b/ubq.phi", "ubq.phi"}, {"ubq.phi", "ubq.phi"}, {"/ubq.phi", "/ubq.phi"}, {"a/", ""}};
  for (const Case &c : cases) {
    char name[64];
    EXPECT_EQ(BaseName(c.path, name), short(strlen(c.name))) << c.path;
    EXPECT_STREQ(name, c.name);
  }
}

// The phimap writer puts its point i (1..igrid) at midpoint + (i - 33) / scale
// for 65 points: its first point of midpoint 30 at scale 2 is 14 A, index 28.
TEST_F(PotentialTest, PhimapsOfBothLayoutsLandWhereTheirWriterPutThem) {
  // The first index is midpoint * scale minus half the intervals: 30 * 2 - 32 = 28. The y axis of
  // the 9 point map falls half way, -1 * 1.5 - 4 = -5.5, and must give -5, so a change of rounding
  // shows here.
  struct Case {
    const char *file, *args;
    int kind, size;
    int32_t first[3];
  } cases[] = {
      {"fixed.phi", "1 65 2 30 -30 0", 1, 65, {28, -92, -32}},
      {"trailer65.phi", "2 65 2 30 -30 0", 2, 65, {28, -92, -32}},
      {"trailer9.phi", "2 9 1.5 2 -1 4", 2, 9, {-1, -5, 2}},  // first point at -0.67, -3.67, 1.33 A
  };
  for (const Case &c : cases) {
    std::string path = Phimap(c.file, c.args);
    // ReadPhimap takes no slot argument; it fills the one currentMapSlot names. Slot 1 shows that
    // it does not simply use the first.
    currentMapSlot = 1;
    ASSERT_EQ(ReadPhimap(path.c_str()), 0) << c.file;
    const MapSlot &s = mapSlots[1];
    EXPECT_EQ(s.kind, c.kind) << c.file;
    EXPECT_STREQ(s.name, c.file);
    for (int a = 0; a < 3; a++) {
      EXPECT_EQ(s.size[a], c.size);
      EXPECT_EQ(s.firstIndex[a], c.first[a]) << c.file << " axis " << a;
      // The last index is inclusive: 65 points from 28 end at 92.
      EXPECT_EQ(s.lastIndex[a], c.first[a] + c.size - 1);
      EXPECT_EQ(s.shownFirst[a], s.firstIndex[a]);
    }
    EXPECT_EQ(s.sigma, 1.0f);
    EXPECT_EQ(s.level1, 1.6f);
    EXPECT_EQ(s.level2, -1.6f);
    EXPECT_EQ(s.colour1.blue, 65535);
    EXPECT_EQ(s.colour2.red, 65535);
    // x fastest, then y, then z.
    EXPECT_EQ(Value(s, 0, 0, 0), 0);
    EXPECT_EQ(Value(s, 3, 0, 0), 3);
    // The expected values encode their place as i + 100 j + 10000 k, so swapped axes give a
    // different number. With indices up to 64 the parts do not overlap, and a float holds the
    // largest, 646464, exactly.
    EXPECT_EQ(Value(s, 2, 5, 7), 2 + 500 + 70000);
    EXPECT_EQ(Value(s, c.size - 1, c.size - 1, c.size - 1), (c.size - 1) * 10101);
    EXPECT_TRUE(shownMessages.empty());
  }
}

TEST_F(PotentialTest, DamagedPhimapsAreRefused) {
  const std::string good = ReadWholeFile(Phimap("good.phi", "2 9 1 0 0 0"));
  const size_t end = good.size();
  // Overwrites four bytes of a copy, most significant byte first. Floats are passed as their bit
  // patterns, such as 0xbf800000 for -1.
  auto withInt = [&](size_t at, uint32_t v) {
    std::string b = good;
    for (int i = 0; i < 4; i++) b[at + i] = char(v >> (24 - 8 * i));
    return b;
  };
  // Each case damages one thing in an otherwise good 9 point file, so a refusal can be traced to a
  // single check. Offsets are taken from the end because the scale, midpoint and grid size stand
  // in the trailer.
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"label", std::string(good).replace(32, 10, "potentiel ")},
      {"end text", std::string(good).replace(end - 47, 3, "END")},
      {"grid size 0", withInt(end - 8, 0)},
      {"grid larger than the file", withInt(end - 8, 1000)},
      {"grid whose cube overflows", withInt(end - 8, 0x7fffffff)},
      {"scale 0", withInt(end - 24, 0)},
      {"negative scale", withInt(end - 24, 0xbf800000)},
      {"midpoint no number", withInt(end - 20, 0x7fc00000)},
      {"midpoint beyond the indices", withInt(end - 16, 0x7f000000)},
      {"too short", good.substr(0, 100)},
  };
  for (const Case &c : cases) {
    std::string path = folder + "/bad.phi";
    WriteWholeFile(path, c.bytes);
    ResetHeadlessDialogs();
    currentMapSlot = 0;
    EXPECT_EQ(ReadPhimap(path.c_str()), 1) << c.what;
    EXPECT_EQ(shownMessages, std::vector<std::string>{"This is not a valid DelPhi / GRASP potential map."}) << c.what;
  }
  ResetHeadlessDialogs();
  // The return value is the same 1 as for a damaged file; what tells the two apart is the message.
  EXPECT_EQ(ReadPhimap((folder + "/none.phi").c_str()), 1);
  EXPECT_TRUE(shownMessages.empty());  // an unopened file says nothing
}

// A box of 60 x 50 x 20 A gets a 2 A step, 40 x 30 x 10 A a 1 A step and
// exactly 10000 A^3 a 0.5 A step; 15 points of margin on each side.
TEST_F(PotentialTest, EmptyCoulombGridAroundTheLayer) {
  // The boxes hold 60000, 12000 and 10000 A^3, and the last shows that the limit itself still gets
  // the fine step. scale is in points per A, the reciprocal of the step.
  struct Case {
    Point3D hi;
    float scale;
  } cases[] = {{{60, 50, 20}, 0.5f}, {{40, 30, 10}, 1.0f}, {{25, 20, 20}, 2.0f}};
  for (const Case &c : cases) {
    // The name is longer than the eight characters that are kept in front of ".pot".
    LoadAtoms({{0, 0, 0}, c.hi}, "longlayername");
    ASSERT_EQ(InitPotentialMap(2), 0);
    const MapSlot &s = mapSlots[2];
    EXPECT_EQ(s.potentialScale, c.scale);
    EXPECT_EQ(s.kind, 3);
    EXPECT_STREQ(s.name, "longlaye.pot");
    const double hi[3] = {c.hi.x, c.hi.y, c.hi.z};
    for (int a = 0; a < 3; a++) {
      EXPECT_EQ(s.gridStep[a], 1.0 / c.scale);
      EXPECT_EQ(s.firstIndex[a], -15);
      // The margin is counted in points, not in A: 60 A at scale 0.5 ends at 30 + 15 = 45, and 25
      // A at scale 2 at 50 + 15 = 65.
      EXPECT_EQ(s.lastIndex[a], int32_t(hi[a] * c.scale + 15));
      EXPECT_EQ(s.size[a], s.lastIndex[a] - s.firstIndex[a] + 1);
      EXPECT_EQ(s.potentialMidpoint[a], float(hi[a] / 2));
    }
    EXPECT_EQ(s.level1, 1.8f);
    for (size_t i = 0; i < size_t(s.size[0]) * s.size[1] * s.size[2]; i++) ASSERT_EQ(s.values[i], 0.0f);
    // The next pass needs its atoms in layer 0 again and the slot empty.
    CloseLoadedLayers();
    FreeMapSlots();
  }
  // A missing atom has no place: it does not stretch the box.
  LoadAtoms({{0, 0, 0}, {25, 20, 20}, {1, 1, 1}});
  // All three coordinates carry the mark of a missing atom. The atom stood inside the box, so
  // leaving it out must give the same 65 and 12.5 as the two corner atoms alone.
  GroupAtoms(layerTable[0].groups[2])[0] = Point3D{kMissingCoordinate, kMissingCoordinate, kMissingCoordinate};
  ASSERT_EQ(InitPotentialMap(2), 0);
  EXPECT_EQ(mapSlots[2].lastIndex[0], 65);
  EXPECT_EQ(mapSlots[2].potentialMidpoint[0], 12.5f);
  CloseLoadedLayers();
  FreeMapSlots();
  ResetHeadlessDialogs();
  EXPECT_EQ(InitPotentialMap(6), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Maximum numer of Maps exceeded."});
}

TEST_F(PotentialTest, ALayerInsideTheCurrentPotentialGridIsOfferedIt) {
  LoadAtoms({{0, 0, 0}, {5, 5, 5}});
  ASSERT_EQ(InitPotentialMap(0), 0);
  // The question is about a current potential map, so the test declares slot 0 to be one. The
  // answer has to be set before the call that asks.
  mapSlotCount = 1;
  currentMapSlot = 0;
  HeadlessAnswerAlert(1);  // Yes
  ASSERT_EQ(InitPotentialMap(1), 0);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Should we use the same Grid as the current Potential Map?."});
  EXPECT_EQ(mapSlots[1].firstIndex[0], mapSlots[0].firstIndex[0]);
  // The bounds are shared but the values are not: each slot owns its grid, and FreeMapSlots would
  // otherwise free one array twice.
  EXPECT_NE(mapSlots[1].values, mapSlots[0].values);
  // A grid that the layer leaves on one side is not offered.
  ResetHeadlessDialogs();
  mapSlots[0].lastIndex[2] = 9;  // 4.5 A: the atom at z 5 lies beyond
  ASSERT_EQ(InitPotentialMap(1), 0);
  EXPECT_TRUE(shownMessages.empty());
}

// 561 / 80 / 2 = 3.50625 kT/e at 2 A, 561 / 80 / 0.5 = 14.025 at the atom.
TEST_F(PotentialTest, CoulombOfASingleCharge) {
  LoadAtoms({{0, 0, 0}});
  Charge(0) = 1.0f;
  MapSlot &s = mapSlots[0];
  // A grid made by hand, 5 points a side from -2 to 2 A, with the atom on element (2, 2, 2). The
  // elements (4, 2, 2) and (2, 0, 2) are then both 2 A away, along different axes.
  for (int a = 0; a < 3; a++) s.gridStep[a] = 1, s.firstIndex[a] = -2, s.lastIndex[a] = 2, s.size[a] = 5;
  s.values = static_cast<float *>(calloc(125, sizeof(float)));
  ASSERT_EQ(ComputeCoulomb(0, 0), 0);
  EXPECT_FLOAT_EQ(Value(s, 4, 2, 2), 3.50625f);
  EXPECT_FLOAT_EQ(Value(s, 2, 0, 2), 3.50625f);
  // The distance here is 0; counting it as 0.5 A keeps the potential finite.
  EXPECT_FLOAT_EQ(Value(s, 2, 2, 2), 14.025f);
  EXPECT_FLOAT_EQ(Value(s, 2, 2, 3), 7.0125f);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(PotentialTest, CoulombChargeLimitsAndMissingAtoms) {
  LoadAtoms({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
  // A charge of exactly 4 is still taken and 4.0001 is not, though the message prints it as 4. The
  // third atom has an ordinary charge but no place, and must be left out without a message.
  Charge(0) = 4.0f;
  Charge(1) = 4.0001f;
  Charge(2) = -1.0f;
  GroupAtoms(layerTable[0].groups[2])[0] = Point3D{kMissingCoordinate, kMissingCoordinate, kMissingCoordinate};
  // No grid is prepared in slot 0, so the result can come only through the surface.
  keepPotentialMap = 0;
  mapPotentialToSurface = 1;
  Layer &L = layerTable[0];
  L.vertexCount = 1;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(1, sizeof(SurfaceVertex)));
  L.surfaceVertices[0].position[2] = 2;
  // A value left from before must be replaced, not added to. The vertex is 2 A from the first
  // atom, which alone contributes 4 * 3.50625 = 14.025.
  L.surfaceVertices[0].potential = 99;
  ASSERT_EQ(ComputeCoulomb(0, 0), 0);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Strange atom charge found - ignored.   (4)"});
  EXPECT_FLOAT_EQ(L.surfaceVertices[0].potential, 4 * 3.50625f);
  // Neither map nor surface: nothing to do.
  mapPotentialToSurface = 0;
  ResetHeadlessDialogs();
  EXPECT_EQ(ComputeCoulomb(0, 0), 0);
  EXPECT_FLOAT_EQ(L.surfaceVertices[0].potential, 4 * 3.50625f);
  EXPECT_TRUE(shownMessages.empty());
  // The surface asked for but none there.
  free(L.surfaceVertices);
  L.surfaceVertices = nullptr;
  L.vertexCount = 0;
  mapPotentialToSurface = 1;
  EXPECT_EQ(ComputeCoulomb(0, 0), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Error: No surface for potential calculation loaded."});
}

// The formal charges sit on the carboxylate oxygens of Asp and Glu (-0.5
// each), Lys NZ (+1) and the two Arg NH (+0.5 each).
TEST_F(PotentialTest, FormalChargesOfTheChargedResidues) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  Layer &L = layerTable[0];
  keepPotentialMap = 0;
  mapPotentialToSurface = 1;
  L.vertexCount = 2;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(2, sizeof(SurfaceVertex)));
  const float at[2][3] = {{30, 30, 10}, {20, 35, 15}};
  for (int v = 0; v < 2; v++)
    for (int a = 0; a < 3; a++) L.surfaceVertices[v].position[a] = at[v][a];
  // The sums are worked out here independently, from atom names and residue codes, and compared
  // with the program's. Atom names are four characters wide, so the blanks belong to the
  // comparison.
  double expected[2] = {0, 0};
  int charged = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *grp = L.groups[g];
    for (uint16_t a = 0; a < grp->atomCount; a++) {
      const std::string name = L.atomRecords[g][a].atomName;
      float q = 0;
      if ((grp->code == 'D' && (name == " OD1" || name == " OD2")) || (grp->code == 'E' && (name == " OE1" || name == " OE2")))
        q = -0.5f;
      else if (grp->code == 'K' && name == " NZ ")
        q = 1.0f;
      else if (grp->code == 'R' && (name == " NH1" || name == " NH2"))
        q = 0.5f;
      if (q == 0) continue;
      charged++;
      const Point3D p = GroupAtoms(grp)[a];
      // The same law as for the grid, with the distance held at 0.5 A or more: a charge of +1 at
      // 10 A adds 561 / 80 / 10 = 0.70125.
      for (int v = 0; v < 2; v++)
        expected[v] += q / (80.0 / 561.0 * std::max(0.5, std::hypot(p.x - at[v][0], p.y - at[v][1], p.z - at[v][2])));
    }
  }
  // 37 atoms in all. Without this check, names that match nothing would leave both expected sums
  // at 0.
  EXPECT_EQ(charged, 2 * 5 + 2 * 6 + 7 + 2 * 4);  // ubiquitin: 5 Asp, 6 Glu, 7 Lys, 4 Arg
  ASSERT_EQ(ComputeCoulombFormalCharges(0, 0), 0);
  for (int v = 0; v < 2; v++) EXPECT_NEAR(L.surfaceVertices[v].potential, expected[v], 1e-4) << v;
}

// Test helpers for the own files: a small potential map and surface.
void FillSlot(MapSlot &s) {
  // Overwrites the slot without freeing it, so it must hold no grid yet.
  s = MapSlot{};
  snprintf(s.name, sizeof s.name, "%s", "ubq.pot");
  // The sides come to 8, 5 and 3 points, all different, so that exchanged axes show; together they
  // make the 120 values allocated below.
  const int32_t first[3] = {-3, 2, -1}, last[3] = {4, 6, 1};
  for (int a = 0; a < 3; a++) {
    s.firstIndex[a] = first[a], s.lastIndex[a] = last[a], s.size[a] = last[a] - first[a] + 1;
    s.intervals[a] = s.size[a] - 1, s.gridStep[a] = 0.5, s.cell[a] = 0.5 * s.intervals[a], s.cell[a + 3] = 90;
    // The shown box starts one point inside the grid, so a reader that fills it from the full
    // bounds is caught.
    s.shownFirst[a] = first[a] + 1, s.shownLast[a] = last[a];
    s.potentialMidpoint[a] = 1.25f * (a + 1);
  }
  s.kind = 3, s.potentialScale = 2, s.level1 = 1.8f, s.level2 = -1.8f, s.level1Shown = 1, s.sigma = 1;
  s.values = static_cast<float *>(malloc(8 * 5 * 3 * sizeof(float)));
  // Quarters from -7 to 22.75 are exact in a float, so the comparison after a round trip can ask
  // for equality.
  for (int i = 0; i < 120; i++) s.values[i] = 0.25f * i - 7;
}

void ExpectSameMap(const MapSlot &a, const MapSlot &b) {
  EXPECT_STREQ(a.name, b.name);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.potentialScale, b.potentialScale);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(a.firstIndex[i], b.firstIndex[i]);
    EXPECT_EQ(a.lastIndex[i], b.lastIndex[i]);
    EXPECT_EQ(a.size[i], b.size[i]);
    EXPECT_EQ(a.intervals[i], b.intervals[i]);
    EXPECT_EQ(a.shownFirst[i], b.shownFirst[i]);
    EXPECT_EQ(a.shownLast[i], b.shownLast[i]);
    EXPECT_EQ(a.gridStep[i], b.gridStep[i]);
    EXPECT_EQ(a.potentialMidpoint[i], b.potentialMidpoint[i]);
  }
  // The cell is allowed a small tolerance; the bounds, steps, levels and grid values must come
  // back exactly.
  for (int i = 0; i < 6; i++) EXPECT_NEAR(a.cell[i], b.cell[i], 1e-6);
  EXPECT_EQ(a.level1, b.level1);
  EXPECT_EQ(a.level2, b.level2);
  EXPECT_EQ(a.level1Shown, b.level1Shown);
  EXPECT_EQ(a.level2Shown, b.level2Shown);
  EXPECT_EQ(a.sigma, b.sigma);
  for (int i = 0; i < a.size[0] * a.size[1] * a.size[2]; i++) ASSERT_EQ(a.values[i], b.values[i]) << i;
}

// The file with every binary word reversed: what a writer of the other byte
// order makes.
std::string OtherOrderMap(std::string b) {
  Reverse4(b, 0);
  size_t order = b.find("ByteOrder1L:") + 12;
  Reverse4(b, order);
  for (size_t i = 0; i < 120; i++) Reverse4(b, 300 + 4 * i);
  return b;
}

TEST_F(PotentialTest, PotentialMapFileRoundTripsInBothByteOrders) {
  FillSlot(mapSlots[0]);
  std::string path = folder + "/m.pot";
  ASSERT_EQ(WritePotentialMapFile(0, path.c_str()), 0);
  const std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(bytes.compare(4, 46, "QORTA_FileType ElectrostaticPotentialMap35b1 \n"), 0);
  // 120 is 8 * 5 * 3. OtherOrderMap and the truncation cases count on the grid starting at byte
  // 300.
  EXPECT_NE(bytes.find("NbGridPts     120 \nStartGrid     300 \nByteSize      4 \nMinX MaxX     -3 4 \n"),
            std::string::npos);
  ASSERT_EQ(ReadPotentialMapFile(3, path.c_str()), 0);
  ExpectSameMap(mapSlots[0], mapSlots[3]);
  std::string other = folder + "/other.pot";
  WriteWholeFile(other, OtherOrderMap(bytes));
  ASSERT_EQ(ReadPotentialMapFile(4, other.c_str()), 0);
  ExpectSameMap(mapSlots[0], mapSlots[4]);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(PotentialTest, DamagedPotentialMapFilesAreRefused) {
  FillSlot(mapSlots[0]);
  std::string path = folder + "/m.pot";
  ASSERT_EQ(WritePotentialMapFile(0, path.c_str()), 0);
  const std::string good = ReadWholeFile(path);
  auto replaced = [&](const char *from, const char *to) {
    // If the text is not found, replace throws on the position npos, so a changed file layout
    // fails the test instead of leaving a case undamaged.
    std::string b = good;
    size_t at = b.find(from);
    return b.replace(at, strlen(from), to);
  };
  // Parameter line n (0 the kind) after "QORTA_PARAMS" given the value text.
  auto afterParams = [&](int n, const char *value) {
    std::string b = good;
    // 14 is the length of the "QORTA_PARAMS" line with its blank and line end. Each step of the
    // loop then moves past one more line, so n = 1 reaches the scale.
    size_t at = b.find("QORTA_PARAMS \n") + 14;
    for (int i = 0; i < n; i++) at = b.find('\n', at) + 1;
    return b.replace(at, b.find('\n', at) - at, value);
  };
  // Each case names the message it must give, which shows which check stopped it. The cut at 600
  // bytes leaves 75 of the 120 values; the one 60 bytes before the end leaves the grid whole and
  // loses parameters, which follow it.
  struct Case {
    const char *what;
    std::string bytes;
    const char *message;
  } cases[] = {
      {"byte order", std::string("\2\0\0\0", 4) + good.substr(4), "File format not recognized. "},
      {"type", replaced("PotentialMap35b1", "PotentialMap35b2"), "File format not recognized. "},
      {"byte size", replaced("ByteSize      4", "ByteSize      8"),
       "File format not recognized (Byte Order Problem?). "},
      {"count", replaced("NbGridPts     120", "NbGridPts     121"), "File format not recognized. "},
      {"few points", replaced("NbGridPts     120", "NbGridPts      99"), "File format not recognized. "},
      {"start", replaced("StartGrid     300", "StartGrid      10"), "File format not recognized. "},
      {"truncated grid", good.substr(0, 600), "Unexpected End Of File reached."},
      {"truncated parameters", good.substr(0, good.size() - 60), "Unexpected End Of File reached."},
      {"size against box", replaced("     8  \n     5  \n", "     9  \n     5  \n"), "File format not recognized. "},
      {"grid step", replaced("  0.500000 \n  0.500000 \n  0.500000 \n", "  0.500000 \n -0.500000 \n  0.500000 \n"),
       "File format not recognized. "},
      // Bounds whose difference would overflow are refused before it is taken.
      {"huge box", replaced("MinX MaxX     -3 4 ", "MinX MaxX -9223372036854775807 9223372036854775807"),
       "File format not recognized. "},
      // A value beyond a float's range: its conversion would be undefined.
      {"scale beyond a float", afterParams(1, "1e300"), "Unexpected End Of File reached."},
      {"level beyond a float", afterParams(27, "-1e39"), "Unexpected End Of File reached."},
  };
  for (const Case &c : cases) {
    std::string bad = folder + "/bad.pot";
    WriteWholeFile(bad, c.bytes);
    ResetHeadlessDialogs();
    // Set beforehand so that the 0 expected below proves that a failed read clears the slot.
    mapSlots[2].kind = 3;
    EXPECT_EQ(ReadPotentialMapFile(2, bad.c_str()), -1) << c.what;
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(mapSlots[2].values, nullptr);
    EXPECT_EQ(mapSlots[2].kind, 0);
  }
  ResetHeadlessDialogs();
  // Unlike ReadPhimap, this reader does report a file it cannot open.
  EXPECT_EQ(ReadPotentialMapFile(2, (folder + "/none.pot").c_str()), -1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can not open file. "});
}

// Replaces the layer's pointers without freeing them, so the layer must have no surface yet.
void FillSurface(Layer &L, uint32_t vertices, uint32_t triangles) {
  L.vertexCount = vertices, L.triangleCount = triangles;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(vertices, sizeof(SurfaceVertex)));
  L.surfaceTriangles = static_cast<SurfaceTriangle *>(calloc(triangles, sizeof(SurfaceTriangle)));
  for (uint32_t v = 0; v < vertices; v++) {
    for (int a = 0; a < 3; a++) {
      L.surfaceVertices[v].position[a] = 0.5f * v + a;
      L.surfaceVertices[v].normal[a] = a == v % 3 ? 1.0f : 0.0f;
    }
    L.surfaceVertices[v].potential = -3.0f + 0.125f * v;
  }
  // The remainder keeps the corners within the vertices: with 40 of them, triangle 29 gets 29, 36
  // and 3.
  for (uint32_t t = 0; t < triangles; t++)
    for (int k = 0; k < 3; k++) L.surfaceTriangles[t].vertex[k] = int32_t((t + k * 7) % vertices);
}

TEST_F(PotentialTest, SurfaceFileRoundTripsInBothByteOrders) {
  LoadAtoms({{0, 0, 0}});
  Layer &L = layerTable[0];
  FillSurface(L, 40, 30);
  // Copies, because reading the file back replaces the layer's own arrays.
  std::vector<SurfaceVertex> vertices(L.surfaceVertices, L.surfaceVertices + 40);
  std::vector<SurfaceTriangle> triangles(L.surfaceTriangles, L.surfaceTriangles + 30);
  std::string path = folder + "/s.srf";
  ASSERT_EQ(WriteSurfaceFile(0, path.c_str()), 0);
  const std::string bytes = ReadWholeFile(path);
  // A header of 300 bytes, then positions, normals, potentials and triangles, each block followed
  // by a 20 byte marker: 1680 in all. The blocks thus start at 300, 800, 1300 and 1480, the
  // offsets used for the byte swaps below.
  EXPECT_EQ(bytes.size(), 300 + 40 * 12 + 20 + 40 * 12 + 20 + 40 * 4 + 20 + 30 * 6 + 20u);
  EXPECT_NE(bytes.find("NbOfVertices   40 \nNbOfTriangles  30 \nStartVertices 300 \n"), std::string::npos);
  EXPECT_EQ(bytes.compare(300 + 480, 20, "-------NORMALS-------", 20), 0);
  std::string other = bytes;
  Reverse4(other, 0);
  for (size_t i = 0; i < 40 * 3; i++) Reverse4(other, 300 + 4 * i), Reverse4(other, 800 + 4 * i);
  for (size_t i = 0; i < 40; i++) Reverse4(other, 1300 + 4 * i);
  // Triangle corners are 16-bit, so the 90 indices swap two bytes each, not four.
  for (size_t i = 0; i < 90; i++) std::swap(other[1480 + 2 * i], other[1481 + 2 * i]);
  std::string otherPath = folder + "/other.srf";
  WriteWholeFile(otherPath, other);
  for (const std::string &p : {path, otherPath}) {
    ASSERT_EQ(ReadSurfaceFile(0, p.c_str()), 0) << p;
    ASSERT_EQ(L.vertexCount, 40u);
    ASSERT_EQ(L.triangleCount, 30u);
    for (uint32_t v = 0; v < 40; v++) {
      // Twelve bytes are the three floats, compared bit for bit.
      EXPECT_EQ(memcmp(L.surfaceVertices[v].position, vertices[v].position, 12), 0) << v;
      EXPECT_EQ(memcmp(L.surfaceVertices[v].normal, vertices[v].normal, 12), 0) << v;
      EXPECT_EQ(L.surfaceVertices[v].potential, vertices[v].potential) << v;
    }
    for (uint32_t t = 0; t < 30; t++)
      for (int k = 0; k < 3; k++) EXPECT_EQ(L.surfaceTriangles[t].vertex[k], triangles[t].vertex[k]);
  }
  EXPECT_TRUE(shownMessages.empty());
  // A damaged file is refused with a message and the surface read before stays.
  WriteWholeFile(otherPath, bytes.substr(0, 1400));
  // The cut at 1400 falls within the potentials, after complete positions and normals. The same
  // pointer and counts afterwards show that nothing is put into the layer before the whole file
  // has been read.
  const SurfaceVertex *kept = L.surfaceVertices;
  EXPECT_EQ(ReadSurfaceFile(0, otherPath.c_str()), -1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Unexpected End Of File reached."});
  EXPECT_EQ(L.surfaceVertices, kept);
  EXPECT_EQ(L.vertexCount, 40u);
  EXPECT_EQ(L.triangleCount, 30u);
  EXPECT_EQ(L.surfaceVertices[39].potential, vertices[39].potential);
}

// The file's triangles keep 16-bit indices: a larger surface is refused, not
// written with wrapped indices.
TEST_F(PotentialTest, SurfaceBeyondSixteenBitIndicesIsRefused) {
  LoadAtoms({{0, 0, 0}});
  // With 65536 vertices the highest index is 65535, the last that fits 16 bits; one vertex more is
  // too many. The 20 triangles use indices no higher than 33, so the refusal depends on the vertex
  // count, not on the corners in use.
  FillSurface(layerTable[0], 65536, 20);
  std::string path = folder + "/s.srf";
  EXPECT_EQ(WriteSurfaceFile(0, path.c_str()), 0);
  // Closing first brings the next atom into layer 0 again, with no surface for FillSurface to
  // overwrite.
  CloseLoadedLayers();
  LoadAtoms({{0, 0, 0}});
  FillSurface(layerTable[0], 65537, 20);
  std::string big = folder + "/big.srf";
  EXPECT_EQ(WriteSurfaceFile(0, big.c_str()), 1);
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("65536"), std::string::npos);
  // Opening for reading must fail: the refusal comes before the file is created, so not even an
  // empty one is left.
  FILE *f = fopen(big.c_str(), "rb");
  EXPECT_EQ(f, nullptr);
  if (f) fclose(f);
}

}  // namespace
