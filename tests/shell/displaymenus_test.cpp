// The Display, Label Kind, Wind and Prefs menus chosen through the menu
// dispatcher as a user does: the layer flags each item inverts (one layer,
// or every layer with shift), the redraws asked for, the windows' items, and
// opening and saving preference files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "Events.h"
#include "HeadlessTest.h"
#include "display/colours.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/eventloop.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

constexpr short kDisplay = 138, kLabelKind = 51, kWind = 145, kPrefs = 133;

void ChooseFromClearEvent(short menu, short item, uint16_t modifiers = 0) {
  currentEvent = EventRecord{};
  currentEvent.modifiers = modifiers;
  DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

bool FileExists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class DisplayMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    user = ResetLayerState("displaymenus");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    controlLayer = 1;
    shownMessages.clear();
    redrawFlags = 0;
  }
  void TearDown() override {
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
  }
  std::string user;
};

// Each flag item inverts its bit in the current layer only, or with shift in
// every layer, each from its own state: layers that differed still differ.
TEST_F(DisplayMenus, FlagItemsInvertTheirBitPerLayer) {
  const struct {
    short item;
    uint32_t flag, redraw;
  } cases[] = {
      {7, kLayerCATrace, 0x21},      {8, kLayerShowOxygens, 0x21},   {9, kLayerSideChainOnly, 0x21},
      {10, kLayerVdwDots, 0x1},      {11, kLayerShowForces, 0x1},    {13, kLayerShowHydrogens, 0x21},
      {14, kLayerShowHBonds, 0x21},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    layerTable[0].flags &= ~c.flag;
    layerTable[1].flags &= ~c.flag;
    redrawFlags = 0;
    ChooseFromClearEvent(kDisplay, c.item);
    EXPECT_EQ(layerTable[0].flags & c.flag, 0u) << "another layer than the current one changed";
    EXPECT_EQ(layerTable[1].flags & c.flag, c.flag);
    EXPECT_EQ(redrawFlags, c.redraw);
    ChooseFromClearEvent(kDisplay, c.item, shiftKey);
    EXPECT_EQ(layerTable[0].flags & c.flag, c.flag);
    EXPECT_EQ(layerTable[1].flags & c.flag, 0u) << "shift did not toggle each layer's own flag";
  }
}

TEST_F(DisplayMenus, HBondDistancesRedrawTheViewOnlyWhereHBondsShow) {
  layerTable[1].flags &= ~(kLayerShowHBonds | kLayerShowHBondDist);
  ChooseFromClearEvent(kDisplay, 15);
  EXPECT_TRUE(layerTable[1].flags & kLayerShowHBondDist);
  EXPECT_EQ(redrawFlags, 0x20u);
  layerTable[1].flags |= kLayerShowHBonds;
  redrawFlags = 0;
  ChooseFromClearEvent(kDisplay, 15);
  EXPECT_FALSE(layerTable[1].flags & kLayerShowHBondDist);
  EXPECT_EQ(redrawFlags, 0x21u);
}

TEST_F(DisplayMenus, ViewSwitchesToggle) {
  const struct {
    short item;
    uint8_t *value;
    uint32_t redraw;
  } cases[] = {{2, &slabOn, 0x1}, {5, &showAxis, 0x1}, {20, &ditherImage, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    *c.value = 0;
    redrawFlags = 0;
    ChooseFromClearEvent(kDisplay, c.item);
    EXPECT_EQ(*c.value, 1);
    EXPECT_EQ(redrawFlags, c.redraw);
    ChooseFromClearEvent(kDisplay, c.item);
    EXPECT_EQ(*c.value, 0);
  }
  render3D = 0;
  ChooseFromClearEvent(kDisplay, 19);
  EXPECT_EQ(render3D, 1);
}

TEST_F(DisplayMenus, StereoViewWithoutHardwareStereoIsDrawnByTheProgram) {
  hardwareStereo = 0;
  stereoMode = 2;
  ChooseFromClearEvent(kDisplay, 3);
  EXPECT_EQ(stereoOn, 1);
  EXPECT_EQ(stereoMode, 0);
  ChooseFromClearEvent(kDisplay, 3);
  EXPECT_EQ(stereoOn, 0);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DisplayMenus, HBondMarkingAsksTheControlPanelForTheCurrentLayer) {
  controlPanelLayer = 0;
  ChooseFromClearEvent(kDisplay, 17);
  EXPECT_EQ(controlPanelLayer, 1);
  EXPECT_EQ(redrawFlags, 0xbu);
}

TEST_F(DisplayMenus, LabelKindChosenTwiceChangesNothingTheSecondTime) {
  labelKind = 1;
  ChooseFromClearEvent(kLabelKind, 2);
  EXPECT_EQ(labelKind, 2);
  EXPECT_EQ(redrawFlags, 0x1u);
  redrawFlags = 0;
  ChooseFromClearEvent(kLabelKind, 2);
  EXPECT_EQ(labelKind, 2);
  EXPECT_EQ(redrawFlags, 0u);
}

TEST_F(DisplayMenus, ClearUserLabelsEmptiesTheRange) {
  for (short l = 0; l <= 1; l++) {
    layerTable[l].labels = static_cast<MeasureLabel *>(calloc(kLabelStep, sizeof(MeasureLabel)));
    layerTable[l].labelCount = 3;
  }
  ChooseFromClearEvent(kLabelKind, 7);
  EXPECT_EQ(layerTable[0].labelCount, 3);
  EXPECT_EQ(layerTable[1].labelCount, 0);
  EXPECT_EQ(layerTable[1].labels, nullptr);
  ChooseFromClearEvent(kLabelKind, 7, shiftKey);
  EXPECT_EQ(layerTable[0].labelCount, 0);
}

TEST_F(DisplayMenus, LinkToolAndGraphicWindowTogglesAndPlacesThe3DWindow) {
  linkToolAndGraphicWindow = linkWindowsSaved = 0;
  toolbarSlot.savedTop = 30;
  toolbarSlot.savedLeft = 12;
  // Where the screen shows the tool window, as a move by the user leaves it.
  if (toolbarSlot.window) MoveWindow(toolbarSlot.window, 12, 30, false);
  ChooseFromClearEvent(kWind, 10);
  EXPECT_EQ(linkToolAndGraphicWindow, 1);
  EXPECT_EQ(linkWindowsSaved, 1);
  EXPECT_EQ(graphicWindowSlot.savedLeft, 12);
  ChooseFromClearEvent(kWind, 10);
  EXPECT_EQ(linkToolAndGraphicWindow, 0);
  EXPECT_EQ(linkWindowsSaved, 0);
}

TEST_F(DisplayMenus, LayerInfosWithShiftAndNoMapDoesNothing) {
  ChooseFromClearEvent(kWind, 4, shiftKey);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(edmInfoSlot.window, nullptr);
}

// ---- Prefs > Open... and Save As... ----------------------------------------------

TEST_F(DisplayMenus, OpeningADamagedPreferenceFileSaysSoAndChangesNothing) {
  const std::string damaged = user + "/damaged.prf";
  WriteWholeFile(damaged, "\nNOT A PREFERENCE FILE\n120\n");
  const std::string saved = user + "/before.prf";
  viewAngle = 33;
  lastPrefsItem = 3;  // Open... is remembered whatever the file holds
  ASSERT_EQ(WritePreferences(saved.c_str()), 0);
  HeadlessAnswerFile(damaged.c_str());
  ChooseFromClearEvent(kPrefs, 3);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "This is not a valid Preferences file");
  const std::string after = user + "/after.prf";
  ASSERT_EQ(WritePreferences(after.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(saved)) << "a refused file changed settings";
  EXPECT_EQ(lastPrefsItem, 3);
}

TEST_F(DisplayMenus, SaveAsWritesTheSettingsAndOpenReadsThemBack) {
  const std::string other = user + "/mine.prf";
  const std::string defaults = MakeDataPath("usrstuff", nullptr, "Default.prf");
  unlink(defaults.c_str());
  viewAngle = 41;
  HeadlessAnswerFile(other.c_str());
  ChooseFromClearEvent(kPrefs, 4);
  EXPECT_TRUE(FileExists(other));
  viewAngle = 20;
  HeadlessAnswerFile(other.c_str());
  ChooseFromClearEvent(kPrefs, 3);
  EXPECT_DOUBLE_EQ(viewAngle, 41);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_FALSE(FileExists(defaults)) << "Open and Save As rewrote Default.prf";
}

TEST_F(DisplayMenus, LineThicknessIsAskedAndTheFileRewritten) {
  const std::string defaults = MakeDataPath("usrstuff", nullptr, "Default.prf");
  unlink(defaults.c_str());
  lineWidth = 2;
  HeadlessAnswerDialogText(4, "3.5");
  HeadlessAnswerDialog(1);
  ChooseFromClearEvent(kPrefs, 28);
  EXPECT_FLOAT_EQ(lineWidth, 3.5f);
  EXPECT_TRUE(FileExists(defaults));
  EXPECT_EQ(redrawFlags & 0x1, 0x1u);
}

// The tool window's first button opens the display attributes once a layer
// is loaded; without one it does nothing.
TEST_F(DisplayMenus, TheDisplayAttributesButtonEditsTheViewSize) {
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  viewWidth = 600;
  HeadlessAnswerDialogText(4, "640");
  HeadlessAnswerDialog(1);
  ToolbarClick(10);
  EXPECT_EQ(viewWidth, 640);
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
  CloseAllLayers();
  ToolbarClick(10);
  EXPECT_EQ(HeadlessUnansweredCount(), 0) << "a dialog opened with no layer loaded";
  graphicWindowSlot.window = nullptr;
}

// Prefs > Surfaces: Cancel after other radio buttons changes nothing; OK with
// the potential colouring recolours the current layer's surface.
TEST_F(DisplayMenus, SurfacesOkWithANewColouringRecoloursTheCurrentSurface) {
  Layer &L = layerTable[1];
  L.vertexCount = 2;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(2, sizeof(SurfaceVertex)));
  L.surfaceVertices[0].potential = -5;
  L.surfaceVertices[1].potential = 5;
  surfaceColourMode = 1;
  HeadlessAnswerDialog(15);  // "Electrostatic Potential"
  HeadlessAnswerDialog(4);   // "Dotted Lines"
  HeadlessAnswerDialog(2);
  ChooseFromClearEvent(kPrefs, 14);
  EXPECT_EQ(surfaceColourMode, 1);
  EXPECT_EQ(L.surfaceVertices[0].colourIndex, 0);
  HeadlessAnswerDialog(15);
  HeadlessAnswerDialog(1);
  ChooseFromClearEvent(kPrefs, 14);
  EXPECT_EQ(surfaceColourMode, 2);
  EXPECT_NE(L.surfaceVertices[0].colourIndex, 0);
  EXPECT_NE(L.surfaceVertices[0].colourIndex, L.surfaceVertices[1].colourIndex);
}

// Prefs > Electrostatic Potential: a new colour ramp recolours the current
// surface when the potential is mapped onto it, and only then.
TEST_F(DisplayMenus, ANewPotentialRampRecoloursAMappedSurface) {
  Layer &L = layerTable[1];
  L.vertexCount = 1;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(1, sizeof(SurfaceVertex)));
  L.surfaceVertices[0].potential = -1;
  for (const uint8_t mapped : {0, 1}) {
    SCOPED_TRACE(int(mapped));
    mapPotentialToSurface = mapped;
    L.surfaceVertices[0].colourIndex = 0;
    HeadlessAnswerDialogText(9, mapped ? "-3" : "-2.5");  // "Red"
    HeadlessAnswerDialog(1);
    ChooseFromClearEvent(kPrefs, 15);
    EXPECT_EQ(L.surfaceVertices[0].colourIndex != 0, mapped == 1);
  }
}

// A default label colour or a background picked and then cancelled still
// takes effect: the groups that had the old colour take the new one.
TEST_F(DisplayMenus, PickedLabelAndBackgroundColoursApplyEvenOnCancel) {
  Group *g = layerTable[0].groups[0];
  g->colourLabel = labelColourIndex;
  const RGBColor label = {1000, 40000, 2000};
  HeadlessAnswerDialog(10);  // "Default Color"
  HeadlessAnswerColor(&label);
  HeadlessAnswerDialog(2);
  ChooseFromClearEvent(kPrefs, 10);
  EXPECT_EQ(labelColour.green, label.green);
  EXPECT_EQ(g->colourLabel, labelColourIndex);
  EXPECT_EQ(labelColourIndex, ColourIndex(label));

  const int32_t oldBackground = ColourIndex(defaultColour);
  g->colourBackbone = oldBackground;
  const RGBColor background = {3000, 3000, 9000};
  HeadlessAnswerDialog(12);  // "Background Color"
  HeadlessAnswerColor(&background);
  HeadlessAnswerDialog(2);
  ChooseFromClearEvent(kPrefs, 25);
  EXPECT_EQ(defaultColour.blue, background.blue);
  EXPECT_EQ(g->colourBackbone, ColourIndex(background));
}

// Every preference dialog, OK or Cancel, leaves Default.prf rewritten at once.
TEST_F(DisplayMenus, EveryPreferenceDialogRewritesDefaultPrf) {
  const std::string defaults = MakeDataPath("usrstuff", nullptr, "Default.prf");
  for (short item = 6; item <= 28; item++) {
    if (item == 13 || item == 18 || item == 24) continue;  // separators
    SCOPED_TRACE(item);
    unlink(defaults.c_str());
    HeadlessAnswerDialog(2);  // Cancel
    ChooseFromClearEvent(kPrefs, item);
    EXPECT_TRUE(FileExists(defaults));
    EXPECT_EQ(lastPrefsItem, item);
  }
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DisplayMenus, ModifyLastPrefsDialogRightAfterStartRunsGeneral) {
  ASSERT_EQ(lastPrefsItem, 6);
  showSplash = 1;
  HeadlessAnswerDialog(5);  // "Show splash screen at startup"
  HeadlessAnswerDialog(1);
  ChooseFromClearEvent(kPrefs, 1);
  EXPECT_EQ(showSplash, 0);
  EXPECT_EQ(lastPrefsItem, 6);
  // A remembered item that is no dialog (a separator, or itself) runs General too.
  for (uint16_t remembered : {1, 13, 40}) {
    lastPrefsItem = remembered;
    HeadlessAnswerDialog(5);
    HeadlessAnswerDialog(1);
    ChooseFromClearEvent(kPrefs, 1);
    EXPECT_EQ(lastPrefsItem, 6) << remembered;
  }
  EXPECT_EQ(showSplash, 1);
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
