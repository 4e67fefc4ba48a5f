// The groups near a group's atoms, found through a cell list, against a walk
// over every atom of the layer: on 1tii for every group, at the contact reach
// and a wider one, with cells smaller than, equal to and larger than the
// reach; then with a group stretched out to a far-off atom and with atoms
// missing.  The H-bonds and contacts of a group taken over the groups in
// reach are those taken over every group, entry for entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/celllist.h"
#include "model/distance.h"
#include "model/hbonds.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

std::vector<int> Walked(short layer, const Point3D *p, int count, double reach) {
  const Layer &L = layerTable[layer];
  std::vector<int> out;
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    bool near = false;
    for (int b = 0; b < G->atomCount && !near; b++) {
      const Point3D q = GroupAtoms(G)[b];
      if (!IsPlacedPoint(q)) continue;
      for (int a = 0; a < count && !near; a++)
        near = IsPlacedPoint(p[a]) && SquaredDistance(p[a], q) <= reach * reach;
    }
    if (near) out.push_back(g);
  }
  return out;
}

// Every group of layer 0 against the walk; the sum of the partners found.
long CompareEveryGroup(double cellSize, double reach) {
  const Layer &L = layerTable[0];
  CellList cells;
  BuildCellList(&cells, 0, cellSize);
  std::vector<int> found;
  long partners = 0;
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    NearbyGroups(cells, GroupAtoms(G), G->atomCount, reach, &found);
    const std::vector<int> walked = Walked(0, GroupAtoms(G), G->atomCount, reach);
    EXPECT_EQ(found, walked) << "group " << g << " cells " << cellSize << " reach " << reach;
    if (found != walked) return -1;
    partners += long(found.size());
  }
  return partners;
}

TEST(NearbyGroups, EveryGroupOf1tiiFindsWhatTheWalkOverAllAtomsFinds) {
  ResetLayerState("nearbygroups");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  const struct {
    double cellSize, reach;
  } cases[] = {{3.36, 3.36}, {2.0, 3.36}, {6.6, 3.36}, {3.36, 7.5}, {1.0, 1.6}};
  for (const auto &c : cases)
    // Each group finds itself and its chain neighbours at least.
    EXPECT_GT(CompareEveryGroup(c.cellSize, c.reach), 2L * layerTable[0].groupCount) << c.cellSize << " " << c.reach;
}

TEST(NearbyGroups, AFarFlungAtomAndMissingOnesChangeNothingButTheirOwn) {
  ResetLayerState("nearbygroupsfar");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  const Layer &L = layerTable[0];
  // One atom of group 5 carried 3000 A off, next to a copy of group 60's
  // first atom; group 9 loses its atoms but the first.
  Point3D *five = GroupAtoms(L.groups[5]);
  five[L.groups[5]->atomCount - 1] = {3000, 3000, 3000};
  Point3D *sixty = GroupAtoms(L.groups[60]);
  sixty[0] = {3001, 3000, 3000};
  Point3D *nine = GroupAtoms(L.groups[9]);
  for (int a = 1; a < L.groups[9]->atomCount; a++) nine[a] = MissingPoint();
  EXPECT_GT(CompareEveryGroup(3.36, 3.36), 2L * L.groupCount);
  CellList cells;
  BuildCellList(&cells, 0, 3.36);
  std::vector<int> found;
  NearbyGroups(cells, five, L.groups[5]->atomCount, 3.36, &found);
  EXPECT_NE(std::find(found.begin(), found.end(), 60), found.end());
}

// Group g's entries from one search, taken off the table again.
template <class Search>
std::vector<HBondEntry> EntriesOf(Search search, long *count) {
  Layer &L = layerTable[0];
  L.hbondCount = 0;
  HBondEntry *cursor = nullptr;
  long stored = 0;
  *count = 0;
  EXPECT_EQ(0, ReserveHBondEntry(0, &cursor));
  cursor = L.hbonds;
  EXPECT_EQ(0, search(&cursor, &stored, count));
  std::vector<HBondEntry> out(L.hbonds, L.hbonds + L.hbondCount);
  L.hbondCount = 0;
  return out;
}

void ExpectSameEntries(const std::vector<HBondEntry> &a, const std::vector<HBondEntry> &b, int g) {
  ASSERT_EQ(a.size(), b.size()) << "group " << g;
  for (size_t i = 0; i < a.size(); i++)
    EXPECT_TRUE(a[i].groupA == b[i].groupA && a[i].atomA == b[i].atomA && a[i].groupB == b[i].groupB &&
                a[i].atomB == b[i].atomB && a[i].distance == b[i].distance && a[i].colourIndex == b[i].colourIndex)
        << "group " << g << " entry " << i;
}

TEST(NearbyGroups, ThePartnersInReachGiveTheHBondsAndContactsOfEveryGroup) {
  ResetLayerState("nearbygroupsentries");
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  Layer &L = layerTable[0];
  // A side chain cut short and a backbone N gone, so that partial groups count too.
  for (int a = 6; a < L.groups[30]->atomCount; a++) GroupAtoms(L.groups[30])[a] = MissingPoint();
  GroupAtoms(L.groups[31])[0] = MissingPoint();
  // And a side chain's last atom laid 1.5 A from another residue's CA: a clash.
  const Point3D ca = GroupAtoms(L.groups[80])[1];
  GroupAtoms(L.groups[50])[L.groups[50]->atomCount - 1] = Point3D{ca.x + 1.5, ca.y, ca.z};
  CellList cells;
  BuildCellList(&cells, 0, GroupContactReach());
  std::vector<int> partners;
  long hbonds = 0, contacts = 0;
  for (int g = 0; g < L.groupCount; g++) {
    const uint16_t gi = uint16_t(g);
    NearbyGroups(cells, GroupAtoms(L.groups[g]), L.groups[g]->atomCount, GroupContactReach(), &partners);
    const int n = int(partners.size());
    long all = 0, near = 0;
    auto every = EntriesOf([&](HBondEntry **c, long *s, long *f) { return ComputeGroupHBonds(0, gi, 0, L.groupCount, c, s, f); }, &all);
    auto among = EntriesOf([&](HBondEntry **c, long *s, long *f) { return ComputeGroupHBondsAmong(0, gi, partners.data(), n, c, s, f); }, &near);
    EXPECT_EQ(all, near) << g;
    ExpectSameEntries(every, among, g);
    hbonds += all;
    every = EntriesOf([&](HBondEntry **c, long *s, long *f) { return FindBadContacts(0, gi, 0, L.groupCount, c, s, f); }, &all);
    among = EntriesOf([&](HBondEntry **c, long *s, long *f) { return FindBadContactsAmong(0, gi, partners.data(), n, c, s, f); }, &near);
    EXPECT_EQ(all, near) << g;
    ExpectSameEntries(every, among, g);
    contacts += long(every.size());
  }
  // Every H-bond is found from both its groups.
  EXPECT_GT(hbonds, L.groupCount);
  EXPECT_GT(contacts, 0);
}

}  // namespace
