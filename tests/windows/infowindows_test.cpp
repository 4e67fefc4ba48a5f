// The Layers Infos, EDM Infos and Cavities windows on the headless host:
// their heights, where clicks fall and what a click changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/cavitieswindow.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "windows/layersinfos.h"
#include "windows/windowslots.h"

namespace {

// Fixture for tests that call the windows' hit-test, click and resize functions directly, with
// coordinates written as first row plus row height times index. The state it works on (layer
// table, map slots, window slots, redrawFlags) is global, so each test starts from a reset and has
// to leave nothing behind for the next.
class InfoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    // Clicks and resizes add bits here, so it must start at zero for the later checks to show what
    // the test itself caused.
    redrawFlags = 0;
  }
  void TearDown() override {
    // The windows go first, before the map slots and layers they show are emptied. This also runs
    // for slots whose window the test never opened.
    for (WindowSlot *s : {&layersInfoSlot, &edmInfoSlot, &cavitiesSlot}) DisposeWindowRef(s);
    for (int i = 0; i < kMapSlotCount; i++) {
      free(mapSlots[i].values);
      // Cleared so that a second pass over the slots cannot free the same block twice.
      mapSlots[i].values = nullptr;
    }
    // Tests set this count by hand without loading maps, so it has to be put back here.
    mapSlotCount = 0;
    CloseLoadedLayers();
  }
  short ContentHeight(WindowPtr w) { return short(w->portRect.bottom - w->portRect.top); }
  // Each layer gets three groups, one per letter of the sequence; the water test relies on groups
  // 1 and 2 being there. The flags are assigned whole, so every flag other than visible and
  // movable starts clear.
  void AddLayers(int n) {
    for (int i = 0; i < n; i++) {
      const short l = NewTestLayer();
      AddUniformPeptide(l, "AGS", {-60, -45, 180});
      layerTable[l].flags = kLayerVisible | kLayerMovable;
    }
  }
};

// A line is 11 high and the rest of the window takes 23: 23 + 11 * 32 = 375.
TEST_F(InfoWindows, LayersInfosIs375HighWith32Layers) {
  AddLayers(32);
  EXPECT_EQ(375, LayersInfosHeight());
  OpenLayersInfos();
  ASSERT_NE(nullptr, layersInfoSlot.window);
  EXPECT_EQ(375, ContentHeight(layersInfoSlot.window));
}

TEST_F(InfoWindows, LayersInfosFollowsTheLayerCount) {
  AddLayers(2);
  OpenLayersInfos();
  EXPECT_EQ(45, ContentHeight(layersInfoSlot.window));
  AddLayers(1);
  // Cleared again because the check below compares the whole word, and the resize alone must
  // account for it.
  redrawFlags = 0;
  ResizeLayersInfos();
  EXPECT_EQ(56, ContentHeight(layersInfoSlot.window));
  EXPECT_EQ(0x20u, redrawFlags);
}

// A closed layer's line goes whole: the window shrinks by a line, and what
// it still shows below the lines left is blank (no part of the old line).
TEST_F(InfoWindows, AClosedLayersLineIsErasedWhole) {
  AddLayers(3);
  OpenLayersInfos();
  ASSERT_NE(nullptr, layersInfoSlot.window);
  DrawLayersInfos();
  EventRecord e;
  GetNextEvent(everyEvent, &e);  // what is drawn reaches the host when events are polled
  // As File > Close does for the current layer, then the idle redraw.
  RemoveLayer(lastLayerIndex);
  ResizeLayersInfos();
  DrawLayersInfos();
  GetNextEvent(everyEvent, &e);
  const WindowPtr w = layersInfoSlot.window;
  // The last line's column separators end on the row below it.
  const short linesEnd = short(15 + 11 * (lastLayerIndex + 1) + 1);
  // Without a blank strip the loop below would check nothing and pass. With two layers left the
  // lines end at 15 + 22 + 1 = 38 and the window is 45 high, so rows 38 to 44 are read.
  ASSERT_LT(linesEnd, ContentHeight(w));
  int marked = 0;
  for (short v = linesEnd; v < ContentHeight(w); v++)
    for (short h = 0; h < 460; h++)
      if (HeadlessPixel(w, h, v) != 0xFFFFFFu) marked++;
  EXPECT_EQ(marked, 0) << "pixels of the closed layer's line left below the lines";
}

// Flag columns are 30 wide from x = 90 and stop before 420; a result of 0 means no flag there. The
// cases sit on both sides of the edges, where an off-by-one would show.
TEST_F(InfoWindows, LayersInfosColumnsMapToTheLayerFlags) {
  struct Case {
    short x;
    uint32_t flag;
  } cases[] = {{89, 0},
               {90, kLayerVisible},       {119, kLayerVisible},       {120, kLayerMovable},
               {150, kLayerAxes},         {180, kLayerCATrace},       {210, kLayerShowOxygens},
               {240, kLayerShowHydrogens}, {270, kLayerShowHBonds},    {300, kLayerShowHBondDist},
               {330, kLayerSideChainOnly}, {360, kLayerShowSolvent},   {390, kLayerCyc},
               {419, kLayerCyc},          {420, 0},                   {430, 0}};
  for (const Case &c : cases) EXPECT_EQ(c.flag, LayersInfosFlagAt(c.x)) << c.x;
  // Lines start at y = 16, so a row is (y - 16) / 11: 26 still gives 0 and 27 gives 1.
  struct Row {
    short y, row;
  } rows[] = {{16, 0}, {26, 0}, {27, 1}, {16 + 11 * 31, 31}};
  for (const Row &r : rows) EXPECT_EQ(r.row, LayersInfosRowAt(r.y)) << r.y;
}

TEST_F(InfoWindows, ANameClickRequestsThatLayer) {
  AddLayers(3);
  controlPanelLayer = 0;
  // x = 40 is left of the flag columns, in the name; y = 41 gives (41 - 16) / 11 = row 2.
  EXPECT_EQ(0, LayersInfosClick(40, 16 + 11 * 2 + 3, 0));
  EXPECT_EQ(2, controlPanelLayer);
  EXPECT_EQ(0x26u, redrawFlags & 0x26u);
  EXPECT_EQ(-1, LayersInfosClick(40, 16 + 11 * 3 + 3, 0)) << "no fourth layer";
  EXPECT_EQ(-1, LayersInfosClick(425, 20, 0)) << "right of the last flag";
}

TEST_F(InfoWindows, OptionOnVisShowsOrHidesEveryLayer) {
  AddLayers(3);
  layerTable[1].flags &= ~uint32_t(kLayerVisible);
  controlLayer = 0;
  // The clicked layer's state before the click decides what all layers get, so layer 1 is hidden
  // beforehand to make this click show them.
  LayersInfosClick(100, 16 + 11 * 1 + 3, optionKey);  // a hidden layer: every layer shown
  for (short l = 0; l < 3; l++) EXPECT_TRUE(layerTable[l].flags & kLayerVisible) << l;
  EXPECT_EQ(0xA1u, redrawFlags & 0xA1u) << "the panel header shows the box again";
  LayersInfosClick(100, 16 + 3, optionKey);  // a visible one: every layer hidden
  for (short l = 0; l < 3; l++) EXPECT_FALSE(layerTable[l].flags & kLayerVisible) << l;
  LayersInfosClick(130, 16 + 11 * 2 + 3, 0);  // plain: that layer only
  EXPECT_FALSE(layerTable[2].flags & kLayerMovable);
  EXPECT_TRUE(layerTable[1].flags & kLayerMovable);
}

TEST_F(InfoWindows, HohShowsOrHidesTheWaterOfThatLayerOnly) {
  AddLayers(2);
  for (short l = 0; l < 2; l++) {
    layerTable[l].groups[1]->flags |= kGroupShown;
    Group *water = layerTable[l].groups[2];
    // An ordinary residue is marked as solvent to stand for water; group 1 stays unmarked as the
    // control.
    water->flags |= kGroupSolvent | kGroupShown;
    layerTable[l].flags |= kLayerShowSolvent;
  }
  LayersInfosClick(365, 16 + 3, 0);
  EXPECT_FALSE(layerTable[0].groups[2]->flags & kGroupShown);
  EXPECT_TRUE(layerTable[0].groups[1]->flags & kGroupShown) << "not a water";
  EXPECT_TRUE(layerTable[1].groups[2]->flags & kGroupShown);
  EXPECT_EQ(0x2u, redrawFlags & 0x2u);
}

// A map takes two lines of 11 under 15 of fixed height: 15 + 22 * 6 = 147, and 15 + 22 * 2 = 59.
// Only the count matters here, so no map data is loaded.
TEST_F(InfoWindows, EdmInfosIs147HighWithSixMaps) {
  AddLayers(1);
  mapSlotCount = 6;
  EXPECT_EQ(147, EdmInfoHeight());
  OpenEdmInfo();
  ASSERT_NE(nullptr, edmInfoSlot.window);
  EXPECT_EQ(147, ContentHeight(edmInfoSlot.window));
  mapSlotCount = 2;
  ResizeEdmInfo();
  EXPECT_EQ(59, ContentHeight(edmInfoSlot.window));
  mapSlotCount = 0;
  ResizeEdmInfo();
  EXPECT_EQ(nullptr, edmInfoSlot.window) << "no map left";
}

// Each map covers 22 rows from y = 16, and its second level starts 12 rows in: y = 50 is offset
// 34, which is map 1 at offset 12, so level 2. Column 3 is 60 wide, unlike the 30 of the other
// numbered columns.
TEST_F(InfoWindows, EdmInfosClicksFallOnTheirLevelAndColumn) {
  struct Case {
    short y, map;
    bool level2;
  } cases[] = {{16, 0, false}, {27, 0, false}, {28, 0, true}, {37, 0, true}, {38, 1, false}, {16 + 22 + 12, 1, true}};
  for (const Case &c : cases) {
    EXPECT_EQ(c.map, EdmInfoMapAt(c.y)) << c.y;
    EXPECT_EQ(c.level2, EdmInfoOnLevel2(c.y)) << c.y;
  }
  struct Column {
    short x, column;
  } columns[] = {{0, 0},   {129, 0}, {130, 1}, {159, 1}, {160, 2}, {190, 3}, {249, 3},
                 {250, 4}, {280, 5}, {310, 6}, {340, 7}, {369, 7}, {370, 8}, {399, 8}, {400, -1}};
  for (const Column &c : columns) EXPECT_EQ(c.column, EdmInfoColumnAt(c.x)) << c.x;
}

TEST_F(InfoWindows, EdmInfosClicksToggleTheMapsMarks) {
  AddLayers(1);
  EXPECT_EQ(-1, EdmInfoClick(140, 20, 0)) << "no map loaded";
  mapSlotCount = 2;
  MapSlot &m = mapSlots[1];
  // Both levels start off, so a click that lands on the wrong half shows up in the other field.
  m.level1Shown = m.level2Shown = 0;
  m.coarseX = 0;
  const short top = 16 + 22;  // map 1
  EXPECT_EQ(0, EdmInfoClick(140, short(top + 12), 0));
  EXPECT_EQ(1, m.level2Shown) << "12 below the top is level 2";
  EXPECT_EQ(0, m.level1Shown);
  EdmInfoClick(260, short(top + 2), 0);
  EXPECT_EQ(1, m.coarseX);
  EdmInfoClick(260, short(top + 15), 0);
  EXPECT_EQ(0, m.coarseX) << "either half toggles the same flag";
  EXPECT_EQ(0x41u, redrawFlags & 0x41u);
  // x = 40 is in column 0, where a click makes the map current instead of toggling a mark.
  EdmInfoClick(40, short(top + 3), 0);
  EXPECT_EQ(1, currentMapSlot);
}

TEST_F(InfoWindows, CavitiesRowsComeFromTheCavityTable) {
  AddLayers(1);
  controlLayer = 0;
  EXPECT_EQ(0, CavityRows(0)) << "no surface computed: no rows";
  EXPECT_EQ(-1, CavitiesWindowClick(30, 20, 0));
  Layer &l = layerTable[0];
  // The table holds one record more than this count, hence three records and three rows for a
  // count of 2.
  l.cavityCount = 2;
  l.cavities = static_cast<CavityRecord *>(calloc(3, sizeof(CavityRecord)));
  for (uint16_t i = 0; i < 3; i++) {
    // Row r shows the record whose rank is r, so a click that used the row as an index would
    // change the wrong record.
    l.cavities[i].rank = uint16_t(2 - i);  // drawn in reverse order
    l.cavities[i].shown = 1;
  }
  EXPECT_EQ(3, CavityRows(0));
  EXPECT_EQ(48, CavitiesWindowHeight(0));
  OpenCavitiesWindow(0);
  ASSERT_NE(nullptr, cavitiesSlot.window);
  EXPECT_EQ(48, ContentHeight(cavitiesSlot.window));
  DrawCavitiesWindow();
  struct Column {
    short x, column;
  } columns[] = {{19, -1}, {20, 0}, {49, 0}, {50, -1}, {257, -1}, {258, 1}};
  for (const Column &c : columns) EXPECT_EQ(c.column, CavitiesColumnAt(c.x)) << c.x;
  // Row 0 shows the record numbered 0: the last one here.
  EXPECT_EQ(0, CavitiesWindowClick(30, 18, 0));
  EXPECT_EQ(0, l.cavities[2].shown & 1);
  EXPECT_EQ(1, l.cavities[0].shown & 1);
  // Shift on a shown one hides every cavity; on a hidden one shows them all.
  CavitiesWindowClick(30, 16 + 11 * 1 + 2, shiftKey);
  for (int i = 0; i < 3; i++) EXPECT_EQ(0, l.cavities[i].shown & 1) << i;
  CavitiesWindowClick(30, 16 + 11 * 1 + 2, shiftKey);
  for (int i = 0; i < 3; i++) EXPECT_EQ(1, l.cavities[i].shown & 1) << i;
  EXPECT_EQ(0x1001u, redrawFlags & 0x1001u);
  EXPECT_EQ(-1, CavitiesWindowClick(30, 16 + 11 * 3 + 2, 0)) << "past the last record";
}

}  // namespace
