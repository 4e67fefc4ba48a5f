// The neighbour searches on small hand-placed layers: the radius edge, the
// layers searched and cleared by the action, the inter-chain and inter-layer
// pairs, and contacts of groups with a long span.
#include <gtest/gtest.h>
#include <vector>
#include "HeadlessTest.h"
#include "model/bounds.h"
#include "model/layers.h"
#include "model/neighbours.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

class Neighbours : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
  }
  // A new layer; the first one resets the settings, so the search's are set then.
  short NewLayer() {
    // Read before the layer is made, because an index below 0 says that no layer exists yet.
    const bool first = lastLayerIndex < 0;
    short l = NewTestLayer();
    if (first) {
      neighbourRadius = 4;
      neighbourAction = 2;
      neighbourAllLayers = 0;
    }
    return l;
  }
  void TearDown() override { CloseLoadedLayers(); }
  // A one-atom group at p; its index.
  int Atom(short layer, Point3D p, char chain = 'A', char code = 'G', uint32_t flags = kGroupShown) {
    // The residue name follows the code: the hetero code gives a water, any other code a glycine
    // with its CA alone.
    int g = AddTestGroup(layer, code == char(kHeteroCode) ? "HOH" : "GLY", code, 1, flags);
    SetTestAtom(layer, g, 0, p, " CA ", "C", "C");
    layerTable[layer].groups[g]->chain = chain;
    return g;
  }
  bool Selected(short l, int g) { return layerTable[l].groups[g]->flags & kGroupSelected; }
  bool Shown(short l, int g) { return layerTable[l].groups[g]->flags & kGroupShown; }
};

TEST_F(Neighbours, AnAtomExactlyAtTheRadiusIsANeighbour) {
  short l = NewLayer();
  controlLayer = l;
  int seed = Atom(l, {0, 0, 0}, 'A', 'G', kGroupSelected);
  int at = Atom(l, {4, 0, 0});
  // One millionth of an angstrom past the radius of 4, so a search that rounds or adds a tolerance
  // fails here.
  int beyond = Atom(l, {0, 4.000001, 0});
  Atom(l, MissingPoint());  // a missing atom is near nothing
  EXPECT_EQ(0, MarkNeighborsOfSelection(false));
  EXPECT_TRUE(Selected(l, seed));
  EXPECT_TRUE(Selected(l, at));
  EXPECT_FALSE(Selected(l, beyond));
  // Group 3 is the one with the missing atom, the fourth added.
  EXPECT_FALSE(Selected(l, 3));
}

TEST_F(Neighbours, NoSeedMarksNothingAndDisplayOnlyHidesTheSearchedLayer) {
  short a = NewLayer();
  Atom(a, {0, 0, 0});
  Atom(a, {1, 0, 0});
  short b = NewLayer();
  Atom(b, {0, 0, 0});
  controlLayer = a;
  // Action 1 works on the shown flag. The groups have only that flag set, so there is no seed: the
  // search returns 1 and still hides the groups of the layers it covers.
  neighbourAction = 1;
  EXPECT_EQ(1, MarkNeighborsOfSelection(false));
  EXPECT_FALSE(Shown(a, 0));
  EXPECT_FALSE(Shown(a, 1));
  EXPECT_TRUE(Shown(b, 0));  // not searched, not cleared
  neighbourAllLayers = 1;
  EXPECT_EQ(1, MarkNeighborsOfSelection(false));
  EXPECT_FALSE(Shown(b, 0));
}

TEST_F(Neighbours, ActOnAllLayersSearchesAndClearsEveryLayer) {
  short a = NewLayer();
  Atom(a, {0, 0, 0}, 'A', 'G', kGroupSelected);
  short b = NewLayer();
  int near = Atom(b, {3, 0, 0});
  int far = Atom(b, {30, 0, 0}, 'A', 'G', kGroupSelected);
  controlLayer = a;
  struct Case {
    uint8_t all;
    bool nearSelected, farSelected;
  } cases[] = {{0, false, true}, {1, true, false}};
  // With the switch off, layer b is left as it was: far stays selected and near is not found. With
  // it on, near is found at 3 A and far loses its selection, which shows that a selected group
  // outside the control layer is no seed; a seed would have stayed selected.
  for (const Case &c : cases) {
    neighbourAllLayers = c.all;
    // Both selections are set again so that each case starts from the same state, whatever the
    // search before it left.
    layerTable[b].groups[far]->flags |= kGroupSelected;
    layerTable[a].groups[0]->flags |= kGroupSelected;
    EXPECT_EQ(0, MarkNeighborsOfSelection(false));
    EXPECT_EQ(c.nearSelected, Selected(b, near)) << int(c.all);
    EXPECT_EQ(c.farSelected, Selected(b, far)) << int(c.all);
  }
}

TEST_F(Neighbours, AddToViewShowsTheNeighbourAndItsSideChain) {
  short l = NewLayer();
  controlLayer = l;
  Atom(l, {0, 0, 0}, 'A', 'G', kGroupSelected);
  int near = Atom(l, {2, 0, 0}, 'A', 'G', 0);
  int hidden = Atom(l, {20, 0, 0}, 'A', 'G', 0);
  neighbourAction = 0;
  EXPECT_EQ(0, MarkNeighborsOfSelection(false));
  // The group started with no flags, so both bits come from the search; the group 20 A away keeps
  // neither.
  EXPECT_EQ(uint32_t(kGroupShown | kGroupSideChainShown), layerTable[l].groups[near]->flags & 0x3);
  EXPECT_EQ(0u, layerTable[l].groups[hidden]->flags & 0x3);
}

TEST_F(Neighbours, OtherChainPairsLeaveOutHeteroGroupsAndTheSameChain) {
  short l = NewLayer();
  controlLayer = l;
  int a = Atom(l, {0, 0, 0}, 'A');
  // It lies 1.41 A from a but 4.61 A from b, over the radius of 4, so its only near partners are
  // one of its own chain and the hetero group. Were the hetero group counted, this group would be
  // selected as well.
  int sameChain = Atom(l, {-1, -1, 0}, 'A');
  int b = Atom(l, {0, 3.5, 0}, 'B');
  int hetero = Atom(l, {0, 0, 1}, 'C', char(kHeteroCode));
  int farB = Atom(l, {40, 0, 0}, 'B');
  EXPECT_EQ(0, MarkInterChainNeighbours(false));
  EXPECT_TRUE(Selected(l, a));
  EXPECT_TRUE(Selected(l, b));
  EXPECT_FALSE(Selected(l, sameChain));
  EXPECT_FALSE(Selected(l, hetero));
  EXPECT_FALSE(Selected(l, farB));
  // The closest pair of different chains without the hetero group is 3.5 A apart, so 0.5 A leaves
  // no pair and the return value is 1.
  neighbourRadius = 0.5;
  EXPECT_EQ(1, MarkInterChainNeighbours(false));
}

// Two nucleotides whose first atoms lie 28 A apart (more than the radius
// plus 16 A) while their other ends touch: the contact is found all the same.
TEST_F(Neighbours, GroupsWithALongSpanAreNotGivenUpTooEarly) {
  // The same two groups are tried in one layer and in two. SetUp and TearDown are called by hand
  // to start each round empty; the test framework calls them as well, so both must stand being run
  // twice in a row.
  for (int layers : {1, 2}) {
    SetUp();
    short l = NewLayer();
    controlLayer = l;
    short m = layers == 2 ? NewLayer() : l;
    int i = AddTestGroup(l, "  A", 'a', 2, kGroupShown);
    SetTestAtom(l, i, 0, {0, 0, 0}, " P  ", "P", "P");
    SetTestAtom(l, i, 1, {12, 0, 0}, " N9 ", "N", "N");
    int j = AddTestGroup(m, "  G", 'g', 2, kGroupShown);
    // The first atoms are 28 A apart, past 4 + 16 = 20, while the N9 atoms at x = 12 and x = 15
    // are only 3 A apart.
    SetTestAtom(m, j, 0, {28, 0, 0}, " P  ", "P", "P");
    SetTestAtom(m, j, 1, {15, 0, 0}, " N9 ", "N", "N");
    layerTable[m].groups[j]->chain = 'B';
    if (layers == 1) {
      EXPECT_EQ(0, MarkInterChainNeighbours(false));
    } else {
      // The return values differ in meaning: the search between chains gives 0 when it found
      // something, the one between layers gives the number of pairs, here 1.
      EXPECT_EQ(1, MarkInterLayerNeighbours(false));
    }
    EXPECT_TRUE(Selected(l, i)) << layers;
    EXPECT_TRUE(Selected(m, j)) << layers;
    TearDown();
  }
}

TEST_F(Neighbours, OtherLayerPairsAreCountedAndTheSearchLeavesNothingBusy) {
  short a = NewLayer();
  Atom(a, {0, 0, 0});
  Atom(a, {10, 0, 0});
  short b = NewLayer();
  Atom(b, {0, 2, 0});
  Atom(b, {10, 2, 0});
  Atom(b, {50, 0, 0});
  short c = NewLayer();
  Atom(c, {0, 0, 2});
  // Both b-a pairs are 2 A apart and b-c is sqrt(4 + 4) = 2.83 A. The pair a-c, also 2 A, does not
  // involve the current layer and so counts only in the second search.
  controlLayer = b;
  drawingBusy = 0;
  // The current layer with every other: b-a twice, b-c once.
  EXPECT_EQ(3, MarkInterLayerNeighbours(false));
  EXPECT_FALSE(Selected(b, 2));
  // Every layer with the later ones: a-b twice, a-c, b-c.
  neighbourAllLayers = 1;
  EXPECT_EQ(4, MarkInterLayerNeighbours(false));
  EXPECT_EQ(0, drawingBusy);
  EXPECT_EQ(nullptr, progressWindow);
}

TEST_F(Neighbours, ThePickedPointMarksItsLayerOrEveryLayer) {
  short a = NewLayer();
  // Near is 1.73 A from the picked point and far 15.6 A. Far starts out selected, so that its lost
  // flag shows that the old selection is replaced.
  int near = Atom(a, {1, 1, 1});
  int far = Atom(a, {9, 9, 9}, 'A', 'G', kGroupSelected);
  short b = NewLayer();
  int other = Atom(b, {0, 0, 0});
  EXPECT_EQ(1, MarkGroupsNearPoint({0, 0, 0}, a));
  EXPECT_TRUE(Selected(a, near));
  EXPECT_FALSE(Selected(a, far));
  EXPECT_FALSE(Selected(b, other));
  neighbourAllLayers = 1;
  // The count now takes in the group of layer b, which lies on the point itself.
  EXPECT_EQ(2, MarkGroupsNearPoint({0, 0, 0}, a));
  EXPECT_TRUE(Selected(b, other));
}

TEST_F(Neighbours, LayerBoundsLeaveOutMissingAtoms) {
  short l = NewLayer();
  Atom(l, {1, 2, 3});
  Atom(l, MissingPoint());
  Atom(l, {-1, 0, 5});
  ComputeLayerBounds(l);
  // Corner 0 holds the highest and corner 1 the lowest value of each axis on its own: the high x
  // and y come from the first atom, the high z of 5 from the last.
  const Point3D hi = layerTable[l].boxCorners[0], lo = layerTable[l].boxCorners[1];
  EXPECT_EQ(1, hi.x);
  EXPECT_EQ(2, hi.y);
  EXPECT_EQ(5, hi.z);
  EXPECT_EQ(-1, lo.x);
  EXPECT_EQ(0, lo.y);
  EXPECT_EQ(3, lo.z);
}

}  // namespace
