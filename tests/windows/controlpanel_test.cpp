// The Control Panel on the headless host: where clicks fall, painting a
// column over rows, the selection of a structure run or a chain, the colour
// column over every layer, and the scroll kept per layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/controlpanel.h"
#include "windows/windowslots.h"

namespace {

constexpr short kRowY0 = 75;  // a y inside visible row 0

short RowY(short visibleRow) { return short(kRowY0 + 12 * visibleRow); }

class ControlPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    // Two layers: a helix run, a coil run and a strand run on chains A and B.
    for (int l = 0; l < 2; l++) {
      const short layer = NewTestLayer();
      AddUniformPeptide(layer, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", {-60, -45, 180});
      Layer &L = layerTable[layer];
      for (int g = 0; g < L.groupCount; g++) {
        Group *grp = L.groups[g];
        grp->flags |= kGroupShown;
        grp->flags &= ~uint32_t(kGroupHelix | kGroupStrand | kGroupSelected);
        if (g >= 5 && g <= 9) grp->flags |= kGroupHelix;
        if (g >= 14 && g <= 16) grp->flags |= kGroupStrand;
        grp->chain = g < 30 ? 'A' : 'B';
      }
    }
    controlLayer = 0;
    controlPanelLayer = 0;
    colourTarget = 1;
    dotColumnMode = 0;
    controlPanelSlot.rect = {0, 0, 300, 185};  // 19 visible rows
    OpenControlPanel(0);
    ASSERT_NE(controlPanelSlot.window, nullptr);
    redrawFlags = 0;
  }
  void TearDown() override {
    DisposeWindowRef(&controlPanelSlot);
    CloseLoadedLayers();
  }
  Group *G(short layer, int g) { return layerTable[layer].groups[g]; }
  int Count(short layer, uint32_t bit) {
    int n = 0;
    for (int g = 0; g < layerTable[layer].groupCount; g++) n += (G(layer, g)->flags & bit) != 0;
    return n;
  }
};

TEST_F(ControlPanel, EveryColumnMapsToItsBit) {
  struct Case {
    short x;
    PanelColumn column;
    uint32_t bit;
  } cases[] = {
      {0, kPanelChain, kGroupSelected},     {15, kPanelChain, kGroupSelected},  {16, kPanelStructure, kGroupSelected},
      {25, kPanelStructure, kGroupSelected}, {26, kPanelName, kGroupSelected},  {66, kPanelName, kGroupSelected},
      {67, kPanelShow, kGroupShown},        {84, kPanelShow, kGroupShown},      {85, kPanelNoColumn, 0},
      {87, kPanelSide, kGroupSideChainShown}, {104, kPanelSide, kGroupSideChainShown}, {106, kPanelNoColumn, 0},
      {107, kPanelLabel, kGroupLabelShown}, {124, kPanelLabel, kGroupLabelShown}, {127, kPanelDots, kGroupVdwDots},
      {144, kPanelDots, kGroupVdwDots},     {147, kPanelRibbon, kGroupRibbon},  {158, kPanelRibbon, kGroupRibbon},
      {159, kPanelColour, 0},               {177, kPanelColour, 0},             {178, kPanelNoColumn, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.column, PanelColumnAt(c.x)) << c.x;
    EXPECT_EQ(c.bit, PanelColumnBit(c.x)) << c.x;
  }
  // The dots column edits the dot kind the pop-up chose.
  const uint32_t dots[3] = {kGroupVdwDots, kGroupAccessDots, kGroupMolSurface};
  for (int16_t mode = 0; mode < 3; mode++) {
    dotColumnMode = mode;
    EXPECT_EQ(dots[mode], PanelColumnBit(130)) << mode;
  }
}

TEST_F(ControlPanel, RowsFollowTheScrollValue) {
  struct Case {
    short y, scroll, row;
  } cases[] = {{70, 0, 0}, {81, 0, 0}, {82, 0, 1}, {78 + 12 * 5, 0, 5}, {70, 40, 40}, {94, 40, 42}};
  for (const Case &c : cases) EXPECT_EQ(c.row, PanelRowAt(c.y, c.scroll)) << c.y << " " << c.scroll;
}

TEST_F(ControlPanel, ApplyColumnToRangeTakesEitherOrderAndStopsAtTheLastGroup) {
  const int last = layerTable[0].groupCount - 1;
  ApplyColumnToRange(75, 12, 3, 0, 0);  // show column, cleared, backwards
  for (int g = 0; g <= last; g++) EXPECT_EQ(g >= 3 && g <= 12, !(G(0, g)->flags & kGroupShown)) << g;
  ApplyColumnToRange(75, 3, 12, 1, 0);
  EXPECT_EQ(last + 1, Count(0, kGroupShown));
  ApplyColumnToRange(90, short(last - 2), 999, 1, 0);  // side chain past the end
  EXPECT_EQ(3, Count(0, kGroupSideChainShown));
  EXPECT_EQ(0, Count(1, kGroupSideChainShown)) << "only the layer given";
  // The colour column writes the current target.
  ApplyColumnToRange(170, 0, 1, 0x123456, 0);
  EXPECT_EQ(0x123456, G(0, 0)->colourBackbone);
  EXPECT_EQ(0x123456, G(0, 1)->colourBackbone);
  EXPECT_NE(0x123456, G(0, 2)->colourBackbone);
}

TEST_F(ControlPanel, ColumnValueReadsTheCell) {
  G(0, 4)->flags |= kGroupLabelShown;
  EXPECT_NE(0, ColumnValue(110, 4, 0));
  EXPECT_EQ(0, ColumnValue(110, 3, 0));
  EXPECT_NE(0, ColumnValue(70, 3, 0));
  EXPECT_EQ(-1, ColumnValue(170, 3, 0));
  EXPECT_EQ(0, ColumnValue(70, layerTable[0].groupCount, 0)) << "beyond the last group";
  EXPECT_EQ(0, ColumnValue(70, -1, 0));
}

TEST_F(ControlPanel, TheStructureLetterSelectsExactlyItsRun) {
  struct Case {
    short row;
    int first, last;
  } cases[] = {{7, 5, 9}, {15, 14, 16}, {11, 10, 13}};
  for (const Case &c : cases) {
    ControlPanelClick(20, RowY(c.row), 0, 0);
    for (int g = 0; g < layerTable[0].groupCount; g++)
      EXPECT_EQ(g >= c.first && g <= c.last, (G(0, g)->flags & kGroupSelected) != 0) << c.row << " " << g;
    EXPECT_EQ(0x24u, redrawFlags & 0x24u);
  }
  // With control the run is added to the selection.
  ControlPanelClick(20, RowY(7), 0, controlKey);
  EXPECT_EQ(5 + 4, Count(0, kGroupSelected));
}

TEST_F(ControlPanel, TheChainLetterSelectsTheChainAndShiftSelectsOrClearsAll) {
  ControlPanelClick(5, RowY(3), 0, 0);
  EXPECT_EQ(30, Count(0, kGroupSelected));
  EXPECT_TRUE(G(0, 29)->flags & kGroupSelected);
  EXPECT_FALSE(G(0, 30)->flags & kGroupSelected);
  ControlPanelClick(5, RowY(3), 0, shiftKey);  // on a selected group: everything off
  EXPECT_EQ(0, Count(0, kGroupSelected));
  ControlPanelClick(5, RowY(3), 0, shiftKey);  // on an unselected one: everything on
  EXPECT_EQ(layerTable[0].groupCount, Count(0, kGroupSelected));
}

TEST_F(ControlPanel, AClickInTheShowColumnFlipsTheRowAndRecordsUndo) {
  ControlPanelClick(75, RowY(2), 0, 0);
  EXPECT_FALSE(G(0, 2)->flags & kGroupShown);
  EXPECT_TRUE(G(0, 2)->flags & kGroupSavedFlag) << "the bit before, for Undo";
  EXPECT_EQ(6, undoKind);
  EXPECT_EQ(0, undoLayer);
  EXPECT_EQ(uint32_t(kGroupShown), undoDisplayBits);
  // Option paints the clicked cell's opposite over the whole layer.
  ControlPanelClick(75, RowY(2), 0, optionKey);
  EXPECT_EQ(layerTable[0].groupCount, Count(0, kGroupShown));
}

TEST_F(ControlPanel, ShiftInTheSelectColumnSelectsFromTheAnchor) {
  ControlPanelClick(40, RowY(3), 0, 0);
  EXPECT_EQ(3, controlPanelAnchorRow);
  ControlPanelClick(40, RowY(8), 0, shiftKey);
  for (int g = 0; g < 12; g++) EXPECT_EQ(g >= 3 && g <= 8, (G(0, g)->flags & kGroupSelected) != 0) << g;
  ControlPanelClick(40, RowY(10), 0, 0);  // a plain click moves the anchor
  EXPECT_EQ(10, controlPanelAnchorRow);
  EXPECT_EQ(1, Count(0, kGroupSelected));
}

// A press on a row's "show" mark, the pointer then held at the bottom edge
// until the panel has scrolled, and let go: every row passed is cleared,
// the rows scrolled into view too, and nothing past the last one.
TEST_F(ControlPanel, ADragHeldAtTheBottomPaintsTheRowsItScrollsIntoView) {
  GrafPtr before;
  GetPort(&before);
  SetPort(controlPanelSlot.window);
  Point start = {RowY(2), 75}, bottom = {short(controlPanelSlot.window->portRect.bottom - 3), 75};
  LocalToGlobal(&start);
  LocalToGlobal(&bottom);
  SetPort(before);
  HeadlessSetTicks(100);
  HeadlessMouseDown(start);
  EventRecord press;
  ASSERT_TRUE(GetNextEvent(mDownMask, &press));
  HeadlessInput move = {};
  move.kind = HeadlessInput::kMove;
  move.where = bottom;
  HeadlessSchedule(110, move);
  HeadlessInput release = move;
  release.kind = HeadlessInput::kMouseUp;
  HeadlessSchedule(140, release);
  // Each poll of the mouse moves the test clock on by a tick.
  ControlPanelClick(75, RowY(2), 0, 0);
  const short scroll = GetControlValue(controlPanelSlot.vScroll);
  EXPECT_GT(scroll, 5) << "the panel did not scroll while the pointer was held at the bottom";
  const int lastPassed = scroll + 19 - 1;
  for (int g = 0; g < layerTable[0].groupCount; g++)
    EXPECT_EQ(g >= 2 && g <= lastPassed, !(G(0, g)->flags & kGroupShown)) << g;
}

// The colour column painted over every layer (shift and control) leaves no
// layer with the empty swatch value: all take the picked colour, and Undo
// has every layer's colours to give back.
TEST_F(ControlPanel, TheColourColumnOverEveryLayerLeavesNoEmptyColour) {
  const RGBColor green = {0, 0xFFFF, 0};
  const int32_t before = G(1, 0)->colourBackbone;
  HeadlessAnswerColor(&green);
  ControlPanelClick(170, RowY(4), 0, shiftKey | controlKey);
  const int32_t picked = ColourIndex(green);
  for (short l = 0; l <= 1; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) {
      ASSERT_NE(-1, G(l, g)->colourBackbone) << l << " " << g;
      EXPECT_EQ(picked, G(l, g)->colourBackbone) << l << " " << g;
    }
  EXPECT_EQ(11, undoKind);
  EXPECT_EQ(999, undoLayer);
  EXPECT_EQ(before, G(1, 0)->undoColour);
  SwapSavedColors(999);  // what Undo does with it
  EXPECT_EQ(before, G(1, 0)->colourBackbone);
  SwapSavedColors(999);  // and Redo
  EXPECT_EQ(picked, G(1, 0)->colourBackbone);
  // Cancel paints the by-element colour, never -1.
  HeadlessAnswerColor(nullptr);
  ControlPanelClick(170, RowY(4), 0, optionKey);
  for (int g = 0; g < layerTable[0].groupCount; g++) EXPECT_EQ(ByElementMarker(), G(0, g)->colourBackbone) << g;
}

TEST_F(ControlPanel, EachLayerKeepsItsScrollPosition) {
  ControlHandle bar = controlPanelSlot.vScroll;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(layerTable[0].groupCount - 19, GetControlMaximum(bar));
  SetControlValue(bar, 40);
  SetCurrentLayer(1, -1);
  EXPECT_EQ(1, controlLayer);
  EXPECT_EQ(0, GetControlValue(bar));
  EXPECT_EQ(0x82u, redrawFlags & 0x82u);
  SetControlValue(bar, 7);
  SetCurrentLayer(0, -1);
  EXPECT_EQ(40, GetControlValue(bar));
  SetCurrentLayer(1, -1);
  EXPECT_EQ(7, GetControlValue(bar));
  // A group to show is brought into the middle.
  SetCurrentLayer(0, 30);
  EXPECT_EQ(30 - 19 / 2, GetControlValue(bar));
}

TEST_F(ControlPanel, ChangingTheLayerClosesTheCavitiesWindowAndNamesTheFile) {
  Rect r = {100, 100, 150, 300};
  cavitiesSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\1C", true, rDocProc, WindowPtr(-1), true, 0);
  SetCurrentLayer(1, -1);
  EXPECT_EQ(nullptr, cavitiesSlot.window);
  EXPECT_STREQ(layerTable[1].name, currentFileName);
  redrawFlags = 0;
  SetCurrentLayer(1, -1);  // already current: nothing
  EXPECT_EQ(0u, redrawFlags);
}

TEST_F(ControlPanel, TheCheckBoxesToggleTheCurrentLayersFlags) {
  const uint32_t flags = layerTable[0].flags;
  ToggleLayerVisibleBox();
  EXPECT_EQ(flags ^ kLayerVisible, layerTable[0].flags);
  ToggleLayerMovableBox();
  EXPECT_EQ(flags ^ kLayerVisible ^ kLayerMovable, layerTable[0].flags);
  EXPECT_EQ(0x80u, redrawFlags & 0x80u) << "the header shows the boxes again";
}

// A load that ends with the panel already open leaves it where it is: the
// window the user had in front (the previous load's log) stays in front, so
// closing the newest log brings that one forward, not the panel.
TEST_F(ControlPanel, ALoadLeavesTheOpenPanelBehindTheWindowInFront) {
  Rect r = {100, 100, 150, 300};
  WindowPtr log = NewCWindow(nullptr, &r, (ConstStr255Param) "\1L", true, documentProc, WindowPtr(-1), true, 0);
  ASSERT_EQ(log, FrontWindow());
  controlPanelWasOpen = 1;
  alignWindowWasOpen = 0;
  layersInfoWasOpen = 0;
  ReopenLayerWindows();
  EXPECT_EQ(log, FrontWindow());
  EXPECT_EQ(controlPanelSlot.window, GetNextWindow(log));
  DisposeWindow(log);
}

}  // namespace

namespace {

// Ink (black) of text drawn in the panel's font in a window of its own: the
// pattern each row name must show whole.
struct Ink {
  short width = 0, height = 0;
  std::vector<bool> black;
  bool At(short h, short v) const { return black[size_t(v * width + h)]; }
};

// What is drawn reaches the screen (the host) when events are polled.
void ShowDrawing() {
  EventRecord e;
  EventAvail(everyEvent, &e);
}

Ink InkOf(const char *text) {
  Rect r = {100, 100, 130, 200};
  Str255 title = {3, 'i', 'n', 'k'};
  WindowPtr w = NewCWindow(nullptr, &r, title, true, 4, (WindowPtr)-1, false, 0);
  SetPort(w);
  TextFont(3);
  TextSize(9);
  Ink ink;
  ink.width = TextWidth(text, 0, short(strlen(text)));
  ink.height = 12;
  MoveTo(0, 10);
  DrawText(text, 0, short(strlen(text)));
  ShowDrawing();
  for (short v = 0; v < ink.height; v++)
    for (short h = 0; h < ink.width; h++) ink.black.push_back((HeadlessPixel(w, h, v) & 0xFFFFFF) == 0);
  DisposeWindow(w);
  return ink;
}

// Where in the panel's rows the ink shows exactly (h of its left edge), or -1.
short FindInPanel(const Ink &ink, short rows) {
  WindowPtr w = controlPanelSlot.window;
  for (short top = 68; top < 68 + 12 * rows; top++)
    for (short left = 0; left + ink.width <= 178; left++) {
      bool same = true;
      for (short v = 0; v < ink.height && same; v++)
        for (short h = 0; h < ink.width && same; h++)
          same = ink.At(h, v) == ((HeadlessPixel(w, short(left + h), short(top + v)) & 0xFFFFFF) == 0);
      if (same) return left;
    }
  return -1;
}

// A layer of three residues numbered as wide as a PDB file holds them, four
// columns with a sign and an insertion code, shown in the Control Panel,
// nothing selected and no group at the centre.
void OpenPanelOnWideNumbers(const char *const numbers[3]) {
  HeadlessReset();
  ResetForLoading();
  std::string text, line;
  std::ifstream in(FixturePath("1ubq.pdb"));
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "ATOM") != 0) continue;
    const int residue = atoi(line.substr(22, 4).c_str());
    if (residue > 3) break;
    text += line.replace(22, 5, numbers[residue - 1]) + "\n";
  }
  text += "END\n";
  const std::string path = ScratchFolder("panelnames") + "/numbers.pdb";
  WriteWholeFile(path, text);
  ASSERT_EQ(LoadAllModelsQuietly(path.c_str()), 1);
  controlLayer = controlPanelLayer = 0;
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags &= ~uint32_t(kGroupSelected);
  centreLayer = -1;
  controlPanelSlot.rect = {0, 0, 300, 185};
  OpenControlPanel(0);
}

constexpr const char *kWideNumbers[] = {"1856 ", "-999A", "9999Z"};
constexpr const char *kWideNames[] = {"MET1856", "GLN-999A", "ILE9999Z"};

// Residue numbers as wide as a PDB file holds them show whole in the name
// column, left of its separator.
TEST(ControlPanelNames, EveryNumberAPdbFileHoldsShowsWhole) {
  OpenPanelOnWideNumbers(kWideNumbers);
  ASSERT_NE(controlPanelSlot.window, nullptr);
  DrawControlPanelRows(0, 0, 0);
  ShowDrawing();
  for (const char *name : kWideNames) {
    const Ink ink = InkOf(name);
    ASSERT_GT(std::count(ink.black.begin(), ink.black.end(), true), 20) << name;
    const short left = FindInPanel(ink, layerTable[0].groupCount);
    EXPECT_GE(left, 0) << name << " is not shown whole";
    EXPECT_LE(left + ink.width, 65) << name << " runs into the next column";
  }
  DisposeWindowRef(&controlPanelSlot);
  CloseLoadedLayers();
}

// The group at the centre of the view has its row in bold, which takes a
// pixel more a character: every name still ends left of the separator, the
// "show" column's check mark stands alone, and the name is whole (ink up to
// its last character) and bolder than the plain rows.
TEST(ControlPanelNames, TheCentreGroupsBoldNameStaysInItsColumn) {
  OpenPanelOnWideNumbers(kWideNumbers);
  ASSERT_NE(controlPanelSlot.window, nullptr);
  const WindowPtr w = controlPanelSlot.window;
  auto black = [w](short h, short v) { return (HeadlessPixel(w, h, v) & 0xFFFFFF) == 0; };
  for (short g = 0; g < 3; g++) {
    const char *name = kWideNames[g];
    const short top = short(68 + 12 * g);
    auto inkOfName = [&] {
      int ink = 0, right = -1;
      for (short v = top; v < top + 12; v++)
        for (short h = 22; h < 65; h++)
          if (black(h, v)) {
            ink++;
            right = std::max<int>(right, h);
          }
      return std::make_pair(ink, right);
    };
    centreLayer = -1;
    DrawControlPanelRows(0, 0, 0);
    ShowDrawing();
    const int plainInk = inkOfName().first;
    centreLayer = 0;
    centreGroup = g;
    DrawControlPanelRows(0, 0, 0);
    ShowDrawing();
    int over = 0;
    for (short v = top; v < top + 12; v++)
      for (short h = 65; h < 70; h++) over += black(h, v);
    EXPECT_EQ(over, 0) << name << " in bold runs into the show column";
    const auto bold = inkOfName();
    EXPECT_GT(bold.first, plainInk) << name << " is not drawn bold";
    EXPECT_GE(bold.second, 22 + 5 * int(strlen(name)) - 5) << name << " in bold lacks its last character";
  }
  centreLayer = -1;
  DisposeWindowRef(&controlPanelSlot);
  CloseLoadedLayers();
}

// Whether the ink in the box w x h (ink(h, v) from its top-left) encloses
// background: a pixel that no path of background (left, right, up, down)
// joins to the box's edge.
bool EnclosesBackground(const std::function<bool(int, int)> &ink, int w, int h) {
  std::vector<bool> reached(size_t(w) * h, false);
  std::vector<std::pair<int, int>> open;
  auto reach = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || reached[size_t(y) * w + x] || ink(x, y)) return;
    reached[size_t(y) * w + x] = true;
    open.push_back({x, y});
  };
  for (int x = 0; x < w; x++) reach(x, 0), reach(x, h - 1);
  for (int y = 0; y < h; y++) reach(0, y), reach(w - 1, y);
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (!ink(x, y) && !reached[size_t(y) * w + x]) return true;
  return false;
}

// The centre row is bold, six pixels a character, and a name too wide for
// its column that way is condensed to five: every character with a counter
// in the plain face (the digits 0 4 6 8 9, A, E ...) keeps a hole in it
// ("MET1850" ended in a filled blob), and the name still ends left of the
// separator.
TEST(ControlPanelNames, TheCentreGroupsBoldNameKeepsItsCounters) {
  const char *const numbers[] = {"1850 ", "4069A", "6849B"};
  const char *const names[] = {"MET1850", "GLN4069A", "ILE6849B"};
  OpenPanelOnWideNumbers(numbers);
  ASSERT_NE(controlPanelSlot.window, nullptr);
  const WindowPtr w = controlPanelSlot.window;
  std::string withCounters;
  for (short g = 0; g < 3; g++) {
    const char *name = names[g];
    centreLayer = 0;
    centreGroup = g;
    DrawControlPanelRows(0, 0, 0);
    ShowDrawing();
    const short top = short(68 + 12 * g);
    auto black = [w](int h, int v) { return (HeadlessPixel(w, short(h), short(v)) & 0xFFFFFF) == 0; };
    int right = -1;
    for (int v = top; v < top + 12; v++)
      for (int h = 22; h < 70; h++)
        if (black(h, v)) right = std::max(right, h);
    EXPECT_LT(right, 65) << name << " runs into the show column";
    const int length = int(strlen(name)), advance = 6 * length > 65 - 22 ? 5 : 6;
    EXPECT_GE(right, 22 + advance * (length - 1)) << name << " lacks its last character";
    for (int i = 0; i < length; i++) {
      const char c[2] = {name[i], 0};
      const Ink plain = InkOf(c);
      if (!EnclosesBackground([&](int h, int v) { return plain.At(short(h), short(v)); }, plain.width, plain.height))
        continue;
      withCounters += name[i];
      const int left = 22 + advance * i;
      EXPECT_TRUE(EnclosesBackground([&](int h, int v) { return black(left + h, top + v); }, advance, 12))
          << "'" << name[i] << "' of " << name << " is drawn without its hole";
    }
  }
  for (char digit : std::string("04689")) EXPECT_NE(withCounters.find(digit), std::string::npos) << digit;
  centreLayer = -1;
  DisposeWindowRef(&controlPanelSlot);
  CloseLoadedLayers();
}

}  // namespace
