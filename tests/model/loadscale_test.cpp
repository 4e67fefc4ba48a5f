// Large layers and the slow parts of a load: layers of more groups than a
// signed 16-bit index holds, the side-chain rebuild through cell lists and its
// cancel, and distance bonding of large hetero groups.
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessTest.h"
#include "building/rotamers.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/residues.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace {

class LoadScale : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    dir = ScratchFolder("loadscale");
    snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", CELVANE_SOURCE_DIR);
    ASSERT_EQ(0, LoadRotamerLibrary());
    alertSideChainRebuilt = 0;
  }
  void TearDown() override {
    HeadlessMouseUp(Point{0, 0});
    CloseLoadedLayers();
    FreeRotamerLibrary();
  }
  std::string Write(const std::string &name, const std::string &text) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir;
};

// Serine 20 of 1ubq, relative to its CA; withOG false leaves the side chain
// incomplete, so the load rebuilds it.
std::string Serine(long *serial, int number, double x, double y, double z, bool withOG) {
  static const struct { const char *name; double x, y, z; } kAtoms[] = {
      {" N  ", -0.693, 1.124, -0.651}, {" CA ", 0, 0, 0},          {" C  ", 1.204, 0.483, 0.774},
      {" O  ", 1.876, -0.358, 1.396},  {" CB ", 0.469, -1.015, -1.028}, {" OG ", 0.892, -0.390, -2.243}};
  std::string s;
  for (const auto &a : kAtoms) {
    if (!withOG && a.name[1] == 'O' && a.name[2] == 'G') continue;
    s += PdbAtom(false, int(++*serial % 100000), a.name, "SER", 'A', number % 10000, x + a.x, y + a.y, z + a.z);
  }
  return s;
}

// n serines 10 A apart on a grid, none near another.
std::string SerineGrid(int n, bool withOG, long *serial) {
  std::string s;
  for (int i = 0; i < n; i++) s += Serine(serial, i + 1, 10.0 * (i % 40), 10.0 * (i / 40 % 40), 10.0 * (i / 1600), withOG);
  return s;
}

std::string AtomLines(const std::string &fixture) {
  std::ifstream in(FixturePath(fixture));
  std::string line, text;
  while (std::getline(in, line))
    if (line.compare(0, 4, "ATOM") == 0) text += line + "\n";
  return text;
}

// Group indices above 32767 are ordinary indices: the H-bond table, a group's
// contacts and the nomenclature pass reach them.
TEST_F(LoadScale, GroupsBeyondSignedSixteenBitsTakePartInHBonds) {
  ASSERT_EQ(1, LoadAllModels(Write("ubq.pdb", AtomLines("1ubq.pdb")).c_str()));
  int ubqGroups = layerTable[0].groupCount;
  long alone = ComputeLayerHBonds(0);
  ASSERT_GT(alone, 20);
  std::vector<HBondEntry> expected(layerTable[0].hbonds, layerTable[0].hbonds + alone);
  CloseLoadedLayers();

  const int kSpread = 40000;
  long serial = 0;
  std::string text = SerineGrid(kSpread, true, &serial);
  // 1ubq after the grid, far from it; its residues become groups 40000 on.
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "ATOM") != 0) continue;
    double x = std::stod(line.substr(30, 8)) + 1000;
    char coords[9];
    snprintf(coords, sizeof coords, "%8.3f", x);
    line.replace(30, 8, coords);
    text += line + "\n";
  }
  ASSERT_EQ(1, LoadAllModels(Write("big.pdb", text).c_str()));
  const Layer &L = layerTable[0];
  ASSERT_EQ(kSpread + ubqGroups, (int)L.groupCount);
  ASSERT_EQ(alone, ComputeLayerHBonds(0));
  for (long i = 0; i < alone; i++) {
    EXPECT_EQ(expected[(size_t)i].groupA + kSpread, (int)L.hbonds[i].groupA) << i;
    EXPECT_EQ(expected[(size_t)i].groupB + kSpread, (int)L.hbonds[i].groupB) << i;
  }
  // One group's share recomputed: its H-bonds come back with its index.
  uint16_t g = L.hbonds[0].groupA;
  long before = 0;
  for (long i = 0; i < L.hbondCount; i++) before += L.hbonds[i].groupA == g || L.hbonds[i].groupB == g;
  long hbonds = 0, contacts = 0;
  EvaluateGroupContacts(0, g, true, &hbonds, &contacts);
  EXPECT_EQ(before, hbonds);
  long swaps = 0;
  FixLayerNomenclature(0, &swaps);
  MarkGroupsWithHBonds(0);
  EXPECT_TRUE(L.groups[g]->flags & kGroupShown);
}

// More incomplete residues than a signed 16-bit index counts are all rebuilt.
TEST_F(LoadScale, ThirtyThreeThousandIncompleteResiduesAreRebuilt) {
  long serial = 0;
  ASSERT_EQ(1, LoadAllModels(Write("cut.pdb", SerineGrid(33000, false, &serial)).c_str()));
  const Layer &L = layerTable[0];
  ASSERT_EQ(33000, (int)L.groupCount);
  for (int g : {0, 32767, 32768, 32999}) {
    const Group *G = L.groups[g];
    EXPECT_TRUE(G->flags & 0x2000) << g;
    const Point3D *p = GroupAtoms(G);
    ASSERT_FALSE(IsMissing(p[5])) << g;
    EXPECT_NEAR(1.42, std::sqrt(SquaredDistance(p[4], p[5])), 0.05) << g;  // CB-OG
  }
}

// A raw sequence longer than a layer holds fills the layer, every side chain built.
TEST_F(LoadScale, AHundredThousandResidueSequenceFillsALayer) {
  std::string text = ">long\n";
  // Serine and alanine: few rotamers, so the test stays quick.
  for (int i = 0; i < 100000; i++) text += "SA"[i % 2];
  text += "\n";
  std::string path = Write("long.seq", text);
  sequenceLoadMode = 1;
  int loaded = LoadAllModels(path.c_str());
  sequenceLoadMode = 0;
  ASSERT_EQ(1, loaded);
  const Layer &L = layerTable[0];
  EXPECT_GT(L.groupCount, 65000);
  for (int g : {32766, 32767, 32768, L.groupCount - 1}) {
    const Group *G = L.groups[g];
    for (int a = 0; a < G->atomCount; a++) EXPECT_FALSE(IsMissing(GroupAtoms(G)[a])) << g << " " << a;
  }
}

// 1tii with every side chain cut to CB.
std::string CutToBeta() {
  std::ifstream in(FixturePath("1tii.pdb"));
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "ATOM") == 0) {
      std::string name = line.substr(12, 4);
      if (name != " N  " && name != " CA " && name != " C  " && name != " O  " && name != " CB ") continue;
    }
    text += line + "\n";
  }
  return text;
}

std::vector<Point3D> LayerAtoms(short layer) {
  std::vector<Point3D> all;
  const Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) all.push_back(GroupAtoms(L.groups[g])[a]);
  return all;
}

// A cancel during the rebuild leaves every side chain as the file gave it and
// says so; rebuilding that layer with the full scan of every group gives what
// the load's rebuild through the cell list gives.
TEST_F(LoadScale, CancelledRebuildKeepsTheFileAndTheCellListMatchesTheFullScan) {
  std::string cut = Write("cut.pdb", CutToBeta());
  ASSERT_EQ(1, LoadAllModels(cut.c_str()));
  std::vector<Point3D> rebuilt = LayerAtoms(0);
  CloseLoadedLayers();

  // With rebuilding off the layer is read as the file gives it.
  rebuildSideChains = 0;
  ASSERT_EQ(1, LoadAllModels(cut.c_str()));
  std::vector<Point3D> asRead = LayerAtoms(0);
  std::vector<int32_t> bFactors;
  for (int g = 0; g < layerTable[0].groupCount; g++) bFactors.push_back(layerTable[0].atomRecords[g][4].bFactor);
  CloseLoadedLayers();
  rebuildSideChains = 1;

  ResetHeadlessDialogs();
  HoldButtonToCancelProgress();
  ASSERT_EQ(1, LoadAllModels(cut.c_str()));
  HeadlessMouseUp(Point{0, 0});
  const Layer &L = layerTable[0];
  std::vector<Point3D> cancelled = LayerAtoms(0);
  ASSERT_EQ(asRead.size(), cancelled.size());
  for (size_t i = 0; i < asRead.size(); i++) {
    ASSERT_EQ(IsMissing(asRead[i]), IsMissing(cancelled[i])) << i;
    if (!IsMissing(asRead[i])) ASSERT_EQ(0.0, SquaredDistance(asRead[i], cancelled[i])) << i;
  }
  for (int g = 0; g < L.groupCount; g++) EXPECT_EQ(bFactors[(size_t)g], L.atomRecords[g][4].bFactor) << g;
  int marked = 0;
  for (int g = 0; g < L.groupCount; g++) marked += (L.groups[g]->flags & 0x2000) != 0;
  EXPECT_GT(marked, 500);  // still pink
  bool said = false;
  for (auto &m : shownMessages)
    said |= m == "cut : the reconstruction of missing side chains was cancelled; the side chains are left as read.";
  EXPECT_TRUE(said);

  ASSERT_EQ(0, RebuildSideChains(0, false));
  std::vector<Point3D> full = LayerAtoms(0);
  ASSERT_EQ(rebuilt.size(), full.size());
  for (size_t i = 0; i < full.size(); i++) {
    ASSERT_EQ(IsMissing(rebuilt[i]), IsMissing(full[i])) << i;
    if (!IsMissing(full[i])) ASSERT_EQ(0.0, SquaredDistance(rebuilt[i], full[i])) << i;
  }
}

// Distance bonds of a hetero group: every pair within the threshold once, from
// the heavy atom, in the order of the pair scan (first atom, then partner).
TEST_F(LoadScale, DistanceBondsOfADenseClusterAreEveryClosePairOnce) {
  std::string text;
  std::vector<Point3D> atoms;
  std::vector<bool> hydrogen;
  unsigned seed = 7;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (int i = 0; i < 512; i++) {
    Point3D p{next() * 7, next() * 7, next() * 7};
    bool h = i % 5 == 4;
    char name[5];
    snprintf(name, sizeof name, " %c%-2d", h ? 'H' : 'C', i % 100);
    text += PdbAtom(true, i + 1, name, "CLU", 'A', 1, p.x, p.y, p.z);
    atoms.push_back(p);
    hydrogen.push_back(h);
  }
  text += "END\n";
  ASSERT_EQ(1, LoadAllModels(Write("cluster.pdb", text).c_str()));
  const Group *G = layerTable[0].groups[0];
  ASSERT_EQ(512, G->atomCount);
  // The stored positions are the file's rounded ones.
  const Point3D *p = GroupAtoms(G);
  std::vector<std::pair<int, int>> expected;
  std::set<std::pair<int, int>> seen;
  double limit2 = bondDistanceThreshold * bondDistanceThreshold;
  for (int i = 0; i < 512; i++) {
    if (layerTable[0].atomRecords[0][i].element == 1) continue;
    for (int j = 0; j < 512; j++) {
      if (i == j || SquaredDistance(p[i], p[j]) > limit2) continue;
      if (seen.count({std::min(i, j), std::max(i, j)})) continue;
      seen.insert({std::min(i, j), std::max(i, j)});
      expected.push_back({i, j});
    }
  }
  ASSERT_GT(expected.size(), 2000u);
  ASSERT_EQ(expected.size(), (size_t)G->bondCount);
  for (size_t k = 0; k < expected.size(); k++) {
    ASSERT_EQ(expected[k].first, G->bonds[k].atom) << k;
    ASSERT_EQ(expected[k].second, G->bonds[k].partnerAtom) << k;
    ASSERT_EQ(0, G->bonds[k].partnerGroup) << k;
  }
}

}  // namespace
