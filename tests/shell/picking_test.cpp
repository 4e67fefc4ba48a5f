// Atom picking in the 3D view: the hit test, the dispatch to the tools and
// the end of a pick mode.  Clicks are made at the places ProjectPointGL gives
// for the atoms under the view set up here.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "HeadlessTest.h"
#include "display/gldraw.h"
#include "display/viewinput.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/measure.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

struct Click {
  short x, y;
};

Click Where(Point3D p) {
  short at[2];
  ProjectPointGL(at, &p);
  return {at[0], at[1]};
}

// Atoms far apart on screen, each at its own place; k counts the places.
Point3D Place(int k) { return {-12.0 + 4.0 * (k % 7), -8.0 + 4.0 * (k / 7), 0}; }
const Point3D kFarAway = {400, 400, -300};

class Picking : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    ResetHeadlessDialogs();
    viewWidth = 800;
    viewHeight = 600;
    viewZoom = 1;
    eyeDistance = 200;  // every test atom well in front of the eye
    SetViewGL();
  }
  void TearDown() override { CloseLoadedLayers(); }

  short NewLayer(uint32_t flags = kLayerVisible | kLayerMovable) {
    short l = NewTestLayer();
    layerTable[l].flags = flags;
    controlLayer = 0;
    return l;
  }
  // A group whose atoms all sit far away; the test places the ones it clicks.
  int NewGroup(short layer, char code, int atoms, uint32_t flags = kGroupShown | kGroupSideChainShown) {
    int g = AddTestGroup(layer, code == char(kHeteroCode) ? "HEM" : "ALA", code, atoms, flags);
    for (int a = 0; a < atoms; a++) SetTestAtom(layer, g, a, kFarAway, " X", "C", "C");
    return g;
  }
  void Put(short layer, int g, int a, Point3D p) { GroupAtoms(layerTable[layer].groups[g])[a] = p; }

  // The pick at p: "layer/group/atom", or "miss".
  std::string PickAt(Point3D p, int dx = 0, int dy = 0) {
    Click c = Where(p);
    PickSlot s{};
    if (PickAtomAt(&s, short(c.x + dx), short(c.y + dy))) return "miss";
    return std::to_string(s.layer) + "/" + std::to_string(s.group) + "/" + std::to_string(s.atom);
  }
};

TEST_F(Picking, TheViewSeparatesThePlacesTheTestsUse) {
  for (int k = 0; k < 14; k++)
    for (int j = 0; j < k; j++) {
      Click a = Where(Place(k)), b = Where(Place(j));
      ASSERT_TRUE(std::abs(a.x - b.x) > 8 || std::abs(a.y - b.y) > 8) << k << " " << j;
    }
}

TEST_F(Picking, TheFirstAtomMetWinsWithinTheCurrentLayerFirst) {
  short l0 = NewLayer(), l1 = NewLayer();
  int g0 = NewGroup(l0, 'A', 5), g1 = NewGroup(l0, 'A', 5);
  int h0 = NewGroup(l1, 'A', 5);
  Put(l0, g0, 2, Place(0));
  Put(l0, g1, 1, Place(0));
  Put(l0, g1, 0, Place(1));
  Put(l0, g1, 3, Place(1));
  Put(l1, h0, 1, Place(0));
  struct Case {
    short current;
    Point3D at;
    const char *want;
  } cases[] = {
      {0, Place(0), "0/0/2"},  // lower group before higher
      {1, Place(0), "1/0/1"},  // the current layer before any other
      {0, Place(1), "0/1/0"},  // lower atom before higher
      {1, Place(1), "0/1/0"},  // then the other layers from 0
  };
  for (const Case &c : cases) {
    controlLayer = c.current;
    EXPECT_EQ(c.want, PickAt(c.at)) << "current layer " << c.current;
  }
}

TEST_F(Picking, AHitLiesWithinThreePixelsOfTheClickOnBothAxes) {
  short l = NewLayer();
  int g = NewGroup(l, 'A', 5);
  Put(l, g, 1, Place(3));
  struct Case {
    int dx, dy;
    bool hit;
  } cases[] = {{0, 0, true}, {3, 3, true}, {-3, -3, true}, {3, -3, true}, {4, 0, false},
               {0, 4, false}, {-4, 0, false}, {0, -4, false}, {4, 4, false}};
  for (const Case &c : cases)
    EXPECT_EQ(c.hit ? "0/0/1" : "miss", PickAt(Place(3), c.dx, c.dy)) << c.dx << "," << c.dy;
}

TEST_F(Picking, AMissBeepsOnceAndLeavesTheSlot) {
  short l = NewLayer();
  NewGroup(l, 'A', 5);
  PickSlot s{};
  s.layer = 7;
  int before = HeadlessBeepCount();
  Click c = Where(Place(5));
  EXPECT_EQ(1, PickAtomAt(&s, c.x, c.y));
  EXPECT_EQ(before + 1, HeadlessBeepCount());
  EXPECT_EQ(7, s.layer);
}

TEST_F(Picking, HiddenGroupsAndLayersAreNeverHit) {
  short l0 = NewLayer(), l1 = NewLayer(kLayerMovable);  // layer 1 hidden
  int hidden = NewGroup(l0, 'A', 5, 0);
  int sideOnly = NewGroup(l0, 'A', 5, kGroupSideChainShown);  // backbone hidden, side-chain-only mode off
  int other = NewGroup(l1, 'A', 5);
  Put(l0, hidden, 1, Place(0));
  Put(l0, sideOnly, 4, Place(1));
  Put(l1, other, 1, Place(2));
  controlLayer = l1;
  EXPECT_EQ("miss", PickAt(Place(0)));
  EXPECT_EQ("miss", PickAt(Place(1)));
  EXPECT_EQ("miss", PickAt(Place(2)));  // even as the current layer
  layerTable[l1].flags |= kLayerVisible;
  EXPECT_EQ("1/0/1", PickAt(Place(2)));
  controlLayer = 5;  // beyond the last layer: nothing is searched
  EXPECT_EQ("miss", PickAt(Place(2)));
  controlLayer = l0;
  layerTable[l0].groups[hidden]->flags = kGroupShown;
  layerTable[l0].flags |= kLayerSideChainOnly;
  EXPECT_EQ("0/0/1", PickAt(Place(0)));
  EXPECT_EQ("0/1/4", PickAt(Place(1)));
}

TEST_F(Picking, WhichAtomsAGroupOffers) {
  short l = NewLayer();
  int backbone = NewGroup(l, 'A', 6, kGroupShown);           // side chain hidden: N CA C O
  int nucleotide = NewGroup(l, 'a', 13, kGroupShown);        // side chain hidden: first 11
  int hetero = NewGroup(l, char(kHeteroCode), 13, kGroupShown);  // every atom
  Put(l, backbone, 3, Place(0));
  Put(l, backbone, 4, Place(1));
  Put(l, nucleotide, 10, Place(2));
  Put(l, nucleotide, 11, Place(3));
  Put(l, hetero, 12, Place(4));
  EXPECT_EQ("0/0/3", PickAt(Place(0)));
  EXPECT_EQ("miss", PickAt(Place(1)));
  EXPECT_EQ("0/1/10", PickAt(Place(2)));
  EXPECT_EQ("miss", PickAt(Place(3)));
  EXPECT_EQ("0/2/12", PickAt(Place(4)));
  layerTable[l].groups[backbone]->flags |= kGroupSideChainShown;  // now offers every atom
  layerTable[l].groups[nucleotide]->flags |= kGroupSideChainShown;
  EXPECT_EQ("0/0/4", PickAt(Place(1)));
  EXPECT_EQ("0/1/11", PickAt(Place(3)));
}

TEST_F(Picking, SideChainOnlyLayersOfferCAAndTheSideChainOfHiddenResidues) {
  short l = NewLayer(kLayerVisible | kLayerSideChainOnly);
  int g = NewGroup(l, 'S', 6, kGroupSideChainShown);
  for (int a = 0; a < 6; a++) Put(l, g, a, Place(a));
  const char *want[] = {"miss", "0/0/1", "miss", "miss", "0/0/4", "0/0/5"};
  for (int a = 0; a < 6; a++) EXPECT_EQ(want[a], PickAt(Place(a))) << "atom " << a;
  layerTable[l].flags &= ~uint32_t(kLayerSideChainOnly);  // without the mode the group takes no part
  EXPECT_EQ("miss", PickAt(Place(1)));
}

TEST_F(Picking, TheSlabTestsTheReferenceAtomOfResiduesAndEveryHeteroAtom) {
  short l = NewLayer();
  int amino = NewGroup(l, 'A', 6);
  int hetero = NewGroup(l, char(kHeteroCode), 2);
  int nucleotide = NewGroup(l, 'g', 12);
  Point3D ca = Place(0), cb = Place(1), h0 = Place(2), h1 = Place(3), p = Place(4), c1 = Place(5);
  ca.z = 20;  // outside the slab
  h1.z = 20;
  c1.z = 20;  // atom 10 of the nucleotide
  Put(l, amino, 1, ca);
  Put(l, amino, 4, cb);
  Put(l, hetero, 0, h0);
  Put(l, hetero, 1, h1);
  Put(l, nucleotide, 0, p);
  Put(l, nucleotide, 10, c1);
  slabOn = 1;
  slabNear = -5;
  slabFar = 5;
  EXPECT_EQ("miss", PickAt(cb));  // inside, but its CA is not
  EXPECT_EQ("0/1/0", PickAt(h0));
  EXPECT_EQ("miss", PickAt(h1));
  EXPECT_EQ("miss", PickAt(p));
  slabOn = 0;  // each refused atom is hit without the slab
  EXPECT_EQ("0/0/4", PickAt(cb));
  EXPECT_EQ("0/1/1", PickAt(h1));
  EXPECT_EQ("0/2/0", PickAt(p));
}

TEST_F(Picking, TableHydrogensComeAfterGroupAtomsAndOnlyWhenShown) {
  short l = NewLayer(kLayerVisible);
  int g = NewGroup(l, 'A', 5);
  Put(l, g, 2, Place(0));
  Layer &L = layerTable[l];
  GrowHydrogenTable(&L);
  L.hydrogens[0] = HydrogenEntry{0, 0, {' ', 'H', ' ', ' '}, Place(0)};
  L.hydrogens[1] = HydrogenEntry{0, 0, {' ', 'H', ' ', ' '}, Place(1)};
  L.hydrogenCount = 2;
  EXPECT_EQ("miss", PickAt(Place(1)));  // the layer does not show hydrogens
  L.flags |= kLayerShowHydrogens;
  EXPECT_EQ("0/0/-1", PickAt(Place(1)));
  EXPECT_EQ("0/0/2", PickAt(Place(0)));  // the group atom at the same place wins
  L.groups[0]->flags = kGroupSideChainShown;
  EXPECT_EQ("miss", PickAt(Place(1)));  // its group is hidden
}

TEST_F(Picking, MissingAtomsAreNeverPicked) {
  short l = NewLayer();
  int g = NewGroup(l, char(kHeteroCode), 2);
  Put(l, g, 0, MissingPoint());
  Put(l, g, 1, Place(0));
  PickSlot s{};
  for (int k = 0; k < 14; k++) {
    Click c = Where(Place(k));
    if (PickAtomAt(&s, c.x, c.y) == 0) EXPECT_EQ(1, s.atom);
  }
}

TEST_F(Picking, AHitGoesToTheToolOfThePickModeWithItsPosition) {
  short l = NewLayer();
  int g = NewGroup(l, 'A', 5);
  Put(l, g, 0, Place(0));
  Put(l, g, 1, {Place(1).x, Place(1).y, 1.5});
  MeasureDistanceTool();
  ASSERT_EQ(kPickDistance, pickMode);
  Click c = Where(Place(8));
  HandlePickClick(1, c.x, c.y, false, false, false);  // a miss: nothing changes
  EXPECT_EQ(0, pickStage);
  c = Where(Place(0));
  HandlePickClick(1, c.x, c.y, false, false, false);
  EXPECT_EQ(1, pickStage);
  EXPECT_STREQ("Pick 2nd atom", promptText);
  c = Where(GroupAtoms(layerTable[l].groups[g])[1]);
  HandlePickClick(1, c.x, c.y, false, false, false);
  EXPECT_EQ(0, pickStage);
  ASSERT_EQ(1, layerTable[l].labelCount);
  Point3D a = Place(0), b = {Place(1).x, Place(1).y, 1.5};
  EXPECT_EQ(a.x, layerTable[l].labels[0].first.x);
  EXPECT_EQ(b.z, layerTable[l].labels[0].second.z);
}

// The view's presses run inside an alert's wait (the X pump serves the 3D
// view there): a press on an atom then picks nothing, and the same press
// once the alert has gone does.
namespace pressunderalert {
Click at;
int presses = 0;
void Press() {
  if (presses++) return;
  viewInput.press(1, at.x, at.y, false, false, false);
  viewInput.release();
}
}  // namespace pressunderalert

TEST_F(Picking, APressUnderAnAlertPicksNothing) {
  short l = NewLayer();
  int g = NewGroup(l, 'A', 5);
  Put(l, g, 0, Place(0));
  UseProgramDialogs();  // the alert's resources and the view's press
  MeasureDistanceTool();
  ASSERT_EQ(0, pickStage);
  pressunderalert::at = Where(Place(0));
  pressunderalert::presses = 0;
  HeadlessSetPumpHook(pressunderalert::Press);
  HeadlessKeyDown('\r', 0x24);  // OK, once the alert has run its pump
  ShowMessage("An alert", false);
  HeadlessSetPumpHook(nullptr);
  ASSERT_GT(pressunderalert::presses, 0) << "the alert ran no pump";
  EXPECT_EQ(0, pickStage) << "picked under the alert";
  pressunderalert::presses = 0;
  pressunderalert::Press();
  EXPECT_EQ(1, pickStage);
}

TEST_F(Picking, EndPickModeRestoresThePromptAndTheToolMode) {
  struct Case {
    uint8_t moveSelection;
    int16_t toolBefore;
    const char *prompt;
    int16_t toolAfter;
  } cases[] = {{0, 2, "        Move All", 2}, {1, 3, "     Move Selection", 3}};
  for (const Case &c : cases) {
    moveSelectionOnly = c.moveSelection;
    toolMode = c.toolBefore;
    MeasureAngleTool();
    EXPECT_EQ(0, toolMode);
    strcpy(messageLine, "12.0");
    redrawFlags = 0;
    EXPECT_EQ(c.toolBefore, EndPickMode());
    EXPECT_EQ(kNoPick, pickMode);
    EXPECT_EQ(kNoPick, pickStage);
    EXPECT_STREQ(c.prompt, promptText);
    EXPECT_STREQ("", messageLine);
    EXPECT_EQ(c.toolAfter, toolMode);
    EXPECT_EQ(0xC00u, redrawFlags);
  }
  // A mode started with no tool chosen keeps the current tool mode.
  toolMode = 0;
  MeasureAngleTool();
  toolMode = 2;
  EndPickMode();
  EXPECT_EQ(2, toolMode);
}

}  // namespace
