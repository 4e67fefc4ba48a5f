// The quick side-chain fix with its contacts found through a cell list gives
// what trying every group gives: the same rotamers, score and H-bond table,
// on 1tii with its side chains scrambled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "building/rotamers.h"
#include "building/sidechainfix.h"
#include "model/layers.h"
#include "model/session.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

struct Outcome {
  std::vector<double> coordinates;
  std::vector<double> table;  // groups, atoms and distance of every entry, in order
  int16_t score;
};

Outcome FixScrambled(bool rangeMode, bool useCellList) {
  ResetLayerState("quickfixcells");
  Outcome o{{}, {}, 0};
  EXPECT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  Layer &L = layerTable[0];
  srand(17);
  for (uint16_t g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    if (G->code > 'Y') continue;
    G->flags |= kGroupSelected;
    const uint16_t n = rotamerIndex[G->code - 'A'].count;
    if (G->code != 'G' && n > 0) EXPECT_EQ(0, PlaceRotamer(G, char(G->code), rand() % n));
  }
  sidechainClashScore = 0;
  if (rangeMode) QuickFixSidechains(0, 1, L.groupCount, false, useCellList);
  else QuickFixSidechains(0, 0, L.groupCount, false, useCellList);
  for (uint16_t g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) {
      const Point3D p = GroupAtoms(L.groups[g])[a];
      o.coordinates.insert(o.coordinates.end(), {p.x, p.y, p.z});
    }
  for (int i = 0; i < L.hbondCount; i++) {
    const HBondEntry &e = L.hbonds[i];
    o.table.insert(o.table.end(), {double(e.groupA), double(e.groupB), double(e.atomA), double(e.atomB), e.distance});
  }
  o.score = sidechainClashScore;
  CloseLoadedLayers();
  return o;
}

TEST(QuickFixCells, TheCellListGivesWhatTryingEveryGroupGives) {
  for (bool rangeMode : {false, true}) {
    const Outcome every = FixScrambled(rangeMode, false), near = FixScrambled(rangeMode, true);
    EXPECT_EQ(near.coordinates, every.coordinates) << rangeMode;
    EXPECT_EQ(near.table, every.table) << rangeMode;
    EXPECT_EQ(near.score, every.score) << rangeMode;
    // The fix did something worth comparing.
    EXPECT_GT(every.table.size(), 100u) << rangeMode;
  }
}

}  // namespace
