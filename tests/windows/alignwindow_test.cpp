// The Align window on the headless host: its height and baselines, which
// residue a point names, how a dragged name reorders the rows, and the
// similarity symbols.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "Windows.h"
#include "building/aligncolumns.h"
#include "building/matrix.h"
#include "building/threading.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

class AlignWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    redrawFlags = 0;
  }
  void TearDown() override {
    DisposeWindowRef(&alignWindowSlot);
    ResetSubstitutionMatrix();
    CloseLoadedLayers();
  }
  // One layer per row; a letter is a residue at that column.  With rawRow
  // that layer is the model.
  void AddRows(const std::vector<std::string> &rows, int rawRow = -1) {
    uint16_t row = 0;
    for (size_t r = 0; r < rows.size(); r++) {
      const short l = NewTestLayer();
      snprintf(layerTable[l].name, sizeof layerTable[l].name, "L%zu", r);
      for (size_t c = 0; c < rows[r].size(); c++) {
        if (rows[r][c] == '-') continue;
        const int g = AddTestGroup(l, "ALA", rows[r][c], 0, kGroupShown);
        layerTable[l].groups[g]->alignColumn = int16_t(c);
      }
      layerTable[l].alignLength = uint16_t(rows[r].size());
      if (int(r) == rawRow) layerTable[l].flags |= kLayerRawSequence;
      else layerTable[l].alignRow = row++;
    }
    RebuildAlignRows();
  }
  short ContentHeight() const {
    return short(alignWindowSlot.window->portRect.bottom - alignWindowSlot.window->portRect.top);
  }
};

TEST_F(AlignWindow, ThreeLayersWithoutModelOrPlotAre74High) {
  AddRows({"ACD", "ACD", "ACD"});
  modelServiceSettings->closeAlignFromMenu = 0;
  OpenAlignWindow(0);
  ASSERT_NE(nullptr, alignWindowSlot.window);
  EXPECT_EQ(74, ContentHeight());
  EXPECT_EQ(59, alignWindowSlot.rect.bottom);
  EXPECT_EQ(3, AlignRowCount());
  EXPECT_EQ(0, AlignPlotHeight());
  EXPECT_EQ(32, AlignRowBaseline(0, 0));
  EXPECT_EQ(42, AlignRowBaseline(1, 0));
  EXPECT_EQ(52, AlignRowBaseline(2, 0));
  EXPECT_EQ(11, AlignModelBaseline(0));
}

TEST_F(AlignWindow, PlotAndModelChangeTheHeight) {
  AddRows({"ACD", "ACD", "ACD"}, 1);
  modelServiceSettings->closeAlignFromMenu = 1;
  OpenAlignWindow(0);
  ASSERT_NE(nullptr, alignWindowSlot.window);
  EXPECT_EQ(2, AlignRowCount());
  EXPECT_EQ(150 + 10 + 54, ContentHeight());  // the rows below the first, the plot
  modelServiceSettings->closeAlignFromMenu = 0;
}

TEST_F(AlignWindow, APointNamesTheResidueOfItsRowAndColumn) {
  AddRows({"AC-E", "-CDE", "ACDE"}, 0);  // layer 0 is the model; 1 row 0, 2 row 1
  modelServiceSettings->closeAlignFromMenu = 0;
  OpenAlignWindow(0);
  ASSERT_NE(nullptr, alignWindowSlot.window);
  struct Case {
    short x, y, layer;
    uint16_t group;
  } cases[] = {
      {93, 8, 0, 0},     // model row, column 0
      {123, 8, 0, 2},    // model row, column 3: its third residue
      {113, 8, -1, 0},   // model row, column 2: a gap
      {93, 28, -1, 0},   // row 0 (layer 1), column 0: before its first residue
      {103, 28, 1, 0},   // row 0, column 1
      {113, 38, 2, 2},   // row 1, column 2
      {113, 48, 2, 2},   // below the last baseline: the last row
      {113, 50, -1, 0},  // the status band
      {50, 28, -1, 0},   // the name column
  };
  for (const Case &c : cases) {
    uint16_t group = 0xFFFF;
    EXPECT_EQ(c.layer, AlignWindowHit(c.x, c.y, &group)) << c.x << "," << c.y;
    if (c.layer >= 0) EXPECT_EQ(c.group, group) << c.x << "," << c.y;
  }
  EXPECT_EQ(-1, AlignClickRow(21, 0, 2));
  EXPECT_EQ(0, AlignClickRow(22, 0, 2));
  EXPECT_EQ(1, AlignClickRow(99, 0, 2));
}

// A drag asks the window what lies under the pointer on every move: the
// triangle, the plot lines, help, preview and names answer nothing then.
TEST_F(AlignWindow, HitTestingWhileDraggingChangesNothing) {
  AddRows({"ACD", "ACD"});
  modelServiceSettings->closeAlignFromMenu = 0;
  OpenAlignWindow(0);
  ASSERT_NE(nullptr, alignWindowSlot.window);
  controlPanelLayer = 0;
  const uint32_t previews = alignPreviewCounter;
  const uint16_t kind = energyPlotKind;
  for (Point p : {Point{5, 15}, Point{40, 30}, Point{20, 5}, Point{5, 40}, Point{38, 40}}) {
    uint16_t group = 0;
    redrawFlags = 0;
    EXPECT_EQ(-1, AlignWindowHit(p.h, p.v, &group)) << p.h << "," << p.v;
    EXPECT_EQ(0u, redrawFlags);
  }
  EXPECT_EQ(0, modelServiceSettings->closeAlignFromMenu);
  EXPECT_EQ(previews, alignPreviewCounter);
  EXPECT_EQ(kind, energyPlotKind);
  EXPECT_EQ(0, controlPanelLayer);
  EXPECT_EQ(74 - 10, short(alignWindowSlot.window->portRect.bottom - alignWindowSlot.window->portRect.top));
}

// The plot's triangle turns the plot on with the Control layer's threading
// energy; the "E =" line recomputes it.  Without a potential file the
// setting still toggles and the window stays as it was.
TEST_F(AlignWindow, TheEnergyPlotComputesTheThreadingEnergyOfTheControlLayer) {
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  modelServiceSettings->closeAlignFromMenu = 0;
  OpenAlignWindow(0);
  ASSERT_NE(nullptr, alignWindowSlot.window);
  const short closed = ContentHeight();
  uint16_t group = 0;
  EXPECT_EQ(-1, AlignWindowClick(15, 7, &group));
  EXPECT_EQ(1, modelServiceSettings->closeAlignFromMenu);
  EXPECT_EQ(closed + 150, ContentHeight());
  Layer &L = layerTable[0];
  ASSERT_TRUE(L.energy && L.energy->residueEnergies[kEnergyThreading]);
  const float total = L.energy->energyTotals[kEnergyThreading];
  EXPECT_LT(total, 0);
  L.energy->energyTotals[kEnergyThreading] = 0;
  EXPECT_EQ(-1, AlignWindowClick(20, 15, &group));
  EXPECT_EQ(total, L.energy->energyTotals[kEnergyThreading]);

  FreeMeanForceTables();
  const std::string empty = ScratchFolder("alignwindow_nopotential");
  snprintf(baseFolder, sizeof baseFolder, "%s", empty.c_str());
  shownMessages.clear();
  EXPECT_EQ(-1, AlignWindowClick(15, 157, &group));
  EXPECT_EQ(0, modelServiceSettings->closeAlignFromMenu);
  EXPECT_EQ(closed + 150, ContentHeight()) << "the window stays as it was";
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't open file"});
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
}

TEST_F(AlignWindow, ADraggedNameTakesItsDropRow) {
  struct Case {
    short from, to;
    std::vector<uint16_t> rows;  // Align row of layers 0, 1, 2 after
    short reference;
  } cases[] = {
      {2, 0, {0, 2, 1}, 0},    // under row 0: row 1, the layer of row 1 moves down
      {2, -1, {1, 2, 0}, 2},   // above row 0: row 0, and it becomes the reference
      {0, 2, {2, 0, 1}, 1},    // down to the end: the others move up
      {1, 1, {0, 1, 2}, 0},    // dropped on itself: nothing moves
  };
  for (const Case &c : cases) {
    CloseLoadedLayers();
    ResetForLoading();
    AddRows({"ACD", "ACD", "ACD"});
    MoveAlignRow(c.from, c.to);
    for (short l = 0; l < 3; l++) EXPECT_EQ(c.rows[size_t(l)], layerTable[l].alignRow) << c.from << "->" << c.to;
    RebuildAlignRows();
    EXPECT_EQ(c.reference, referenceLayer) << c.from << "->" << c.to;
  }
  EXPECT_EQ(-1, AlignDropRow(12, 0));
  EXPECT_EQ(0, AlignDropRow(22, 0));
  EXPECT_EQ(1, AlignDropRow(32, 0));
}

TEST_F(AlignWindow, SimilaritySymbolsFollowBlosum62) {
  snprintf(userFolder, sizeof userFolder, "%s/usrstuff", CELVANE_SOURCE_DIR);
  ASSERT_EQ(0, LoadSubstitutionMatrix("BLOSUM62.txt"));
  struct Case {
    char model, reference, symbol;
  } cases[] = {
      {'A', 'A', '|'}, {'K', 'R', ':'}, {'A', 'S', ':'}, {'A', 'G', '.'}, {'A', 'R', '.'},
      {'W', 'C', ' '}, {'X', 'A', ' '}, {'A', 'X', ' '}, {'J', 'A', ' '}, {'-', 'A', ' '},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.symbol, AlignSimilaritySymbol(c.model, c.reference)) << c.model << c.reference;
}

}  // namespace
