// Placing a cysteine rotamer updates the disulfides among the cysteines near
// it only; the result is what the full search over every cysteine gives.  On
// 1tii (twelve cysteines, six disulfides) as read, and with the cysteines
// gathered into one crowd, where freeing one sulfur lets a chain of others
// change partners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "building/mutation.h"
#include "building/rotamers.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

std::vector<int> Cysteines() {
  std::vector<int> v;
  const Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code == 'C') v.push_back(g);
  return v;
}

std::vector<int32_t> Partners(const std::vector<int> &cys) {
  std::vector<int32_t> v;
  for (int g : cys) {
    const Group *G = layerTable[0].groups[g];
    v.push_back(G->disulfidePartner);
    v.push_back((G->flags & kGroupDisulfide) ? 1 : 0);
  }
  return v;
}

// Every rotamer of every cysteine in turn, rounds times: after each, the
// partners and the stale marks are those of the full search.  Returns how
// many placements changed a partner of a cysteine other than the one moved
// and its partners before and after.
int TryEveryRotamer(int rounds) {
  Layer &L = layerTable[0];
  const std::vector<int> cys = Cysteines();
  mutationLayer = 0;
  mutationActive = 0;
  int chains = 0;
  for (int round = 0; round < rounds; round++)
    for (int g : cys) {
      const uint16_t count = rotamerIndex['C' - 'A'].count;
      for (uint16_t k = 0; k < count; k++) {
        const std::vector<int32_t> before = Partners(cys);
        const int32_t oldPartner = L.groups[g]->disulfidePartner;
        L.flags &= ~uint32_t(kLayerHydrogensStale | kLayerTopologyStale);
        mutationGroup = uint16_t(g);
        mutationRotamerCount = count;
        currentRotamer = uint16_t((k + round) % count);
        // Keeping the topology, only a disulfide made or broken marks it.
        ApplyRotamer(true);
        const std::vector<int32_t> local = Partners(cys);
        const bool stale = (L.flags & kLayerTopologyStale) != 0;
        DetectSSBonds(0);
        EXPECT_EQ(local, Partners(cys)) << "group " << g << " rotamer " << k;
        EXPECT_EQ(stale, local != before) << "group " << g << " rotamer " << k;
        const int32_t newPartner = L.groups[g]->disulfidePartner;
        for (size_t c = 0; c < cys.size(); c++)
          if (cys[c] != g && cys[c] != oldPartner && cys[c] != newPartner && local[2 * c] != before[2 * c]) {
            chains++;
            break;
          }
      }
    }
  return chains;
}

TEST(DisulfideLocal, TheCysteinesNearTheMovedOneGiveWhatTheFullSearchGives) {
  ResetLayerState("disulfidelocal");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  ASSERT_GT(rotamerIndex['C' - 'A'].count, 1);
  const std::vector<int> cys = Cysteines();
  ASSERT_GE(cys.size(), 10u);
  int bonded = 0;
  for (int g : cys) bonded += layerTable[0].groups[g]->disulfidePartner >= 0;
  EXPECT_EQ(bonded, 12);
  TryEveryRotamer(2);

  // The crowd: each cysteine moved whole so that its sulfur lies within
  // about 2.5 A of the one before it.
  srand(5);
  Layer &L = layerTable[0];
  Point3D last = GroupAtoms(L.groups[cys[0]])[5];
  int chains = 0;
  for (int trial = 0; trial < 4; trial++) {
    for (size_t c = 1; c < cys.size(); c++) {
      Group *G = L.groups[cys[c]];
      const Point3D sg = GroupAtoms(G)[5];
      const Point3D to = {last.x + 2.2 * (rand() % 3 - 1) * 0.7, last.y + 1.2 + 0.3 * (rand() % 3),
                          last.z + 0.8 * (rand() % 2)};
      for (int a = 0; a < AllAtoms(G); a++) {
        Point3D &p = GroupAtoms(G)[a];
        if (!IsMissing(p)) p = {p.x + to.x - sg.x, p.y + to.y - sg.y, p.z + to.z - sg.z};
      }
      last = to;
    }
    DetectSSBonds(0);
    chains += TryEveryRotamer(1);
  }
  EXPECT_GT(chains, 0);
  CloseLoadedLayers();
}

}  // namespace
