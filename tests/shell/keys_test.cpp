// The key commands as an ordered decision table: each case is a key in a
// window with modifiers and a starting state, and what it changes.
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <string>
#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/drag.h"
#include "shell/keys.h"
#include "shell/measure.h"
#include "shell/picking.h"
#include "building/mutation.h"
#include "shell/alignedit.h"
#include "shell/idle.h"
#include "support/loading.h"
#include "support/shellcalls.h"
#include "support/peptides.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// Windows the keys are typed in; only their identity matters to DoKeyDown.
// The Control Panel, EDM Infos and Layers Infos draw when the idle step of a
// key serves their redraw bits, so theirs are real windows (made in SetUp).
WindowPtr const k3D = WindowPtr(1);
WindowPtr const kAlign = WindowPtr(0x100), kRama = WindowPtr(0x300);
WindowPtr kPanel, kEdm, kInfos;

class Keys : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    ResetHeadlessDialogs();
    shellCalls.clear();
    for (int i = 0; i < 3; i++) {
      short l = NewTestLayer();
      AddUniformPeptide(l, "AGS", {-60, -45, 180});
      layerTable[l].flags = kLayerVisible | kLayerMovable;
    }
    Rect r = {100, 100, 160, 820};
    toolbarSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\4Tool", true, noGrowDocProc, WindowPtr(-1), false, 0);
    for (WindowPtr *w : {&kPanel, &kEdm, &kInfos})
      *w = NewCWindow(nullptr, &r, (ConstStr255Param) "\1W", false, noGrowDocProc, WindowPtr(-1), false, 0);
    graphicWindowSlot.window = k3D;
    controlLayer = 0;
    // The layer the Control Panel asks for; the idle step of the digit keys
    // makes it current.
    controlPanelLayer = 0;
    referenceLayer = 0;
    redrawFlags = 0;
    // The fake windows are never drawn into: the plot's redraw waits.
    memcpy(savedServers, redrawServers, sizeof savedServers);
    for (RedrawServer &s : redrawServers)
      if (s.bit == 0x8) s.serve = nullptr;
  }
  void TearDown() override {
    memcpy(redrawServers, savedServers, sizeof savedServers);
    alignWindowSlot.window = controlPanelSlot.window = ramaWindowSlot.window = edmInfoSlot.window = nullptr;
    layersInfoSlot.window = nullptr;
    CloseLoadedLayers();
    DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
    for (WindowPtr w : {kPanel, kEdm, kInfos}) DisposeWindow(w);
    graphicWindowSlot.window = nullptr;
  }
  // Opens the fake windows a case types in (they are never drawn into).
  void OpenFakes() {
    alignWindowSlot.window = kAlign;
    controlPanelSlot.window = kPanel;
    ramaWindowSlot.window = kRama;
    edmInfoSlot.window = kEdm;
    layersInfoSlot.window = kInfos;
  }
  void Key(WindowPtr w, char c, bool shift = false, bool control = false, bool option = false) {
    DoKeyDown(w, c, shift, control, option);
  }
  uint32_t Flags(short l, int g) { return layerTable[l].groups[g]->flags; }
  RedrawServer savedServers[kRedrawServerCount];
  void SetFlags(short l, int g, uint32_t f) { layerTable[l].groups[g]->flags = f; }
};

TEST_F(Keys, NothingHappensWithoutTheToolWindowOrThe3DWindow) {
  WindowPtr tool = toolbarSlot.window;
  toolMode = 3;
  for (int closed = 0; closed < 2; closed++) {
    if (closed == 0) toolbarSlot.window = nullptr;
    else graphicWindowSlot.window = nullptr;
    Key(k3D, kKeyTab);
    EXPECT_EQ(3, toolMode);
    toolbarSlot.window = tool;
    graphicWindowSlot.window = k3D;
  }
}

TEST_F(Keys, TabStepsTheToolModeAndTheDragFollows) {
  struct Case {
    WindowPtr w;
    bool shift;
    int16_t before, after;
    DragHandler drag;
  } cases[] = {
      {nullptr, false, 3, 1, DragTranslate},  // tool window
      {k3D, false, 1, 2, DragZoom},           {k3D, false, 2, 3, DragRotate},
      {k3D, true, 1, 3, DragRotate},          {k3D, true, 3, 2, DragZoom},
      {nullptr, true, 2, 1, DragTranslate},
  };
  for (const Case &c : cases) {
    toolMode = c.before;
    redrawFlags = 0;
    Key(c.w ? c.w : toolbarSlot.window, kKeyTab, c.shift);
    EXPECT_EQ(c.after, toolMode);
    EXPECT_EQ(c.drag, dragHandler);
    EXPECT_EQ(0x400u, redrawFlags);
  }
}

TEST_F(Keys, TabInTheControlPanelAndTheRamachandranWindow) {
  OpenFakes();
  controlLayer = 2;
  controlPanelLayer = 2;
  Key(kPanel, kKeyTab);
  EXPECT_EQ(0, controlPanelLayer);  // after the last back to 0
  EXPECT_EQ(0x26u, redrawFlags);
  ramaZoneLevel = 2;
  redrawFlags = 0;
  toolMode = 1;
  Key(kRama, kKeyTab);
  EXPECT_EQ(0, ramaZoneLevel);
  EXPECT_EQ(0x8u, redrawFlags);
  EXPECT_EQ(1, toolMode);
}

TEST_F(Keys, ControlTabShowsTheNextCycleLayerAlone) {
  cycleLayer = -1;
  Key(k3D, kKeyTab, false, true);  // no layer marked "cyc": nothing
  for (short l = 0; l <= 2; l++) EXPECT_TRUE(layerTable[l].flags & kLayerVisible);
  EXPECT_EQ(0u, redrawFlags);
  layerTable[0].flags |= kLayerCyc;
  layerTable[2].flags |= kLayerCyc;
  const short want[] = {2, 0, 2};
  for (short w : want) {
    Key(k3D, kKeyTab, false, true);
    EXPECT_EQ(w, cycleLayer);
    for (short l = 0; l <= 2; l++) EXPECT_EQ(l == w, (layerTable[l].flags & kLayerVisible) != 0);
    EXPECT_EQ(w, controlPanelLayer);
  }
  EXPECT_EQ(0x27u, redrawFlags);
}

TEST_F(Keys, EscapeEndsAPickModeOnly) {
  MeasureDistanceTool();
  Key(k3D, kKeyEscape);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_STREQ("        Move All", promptText);
  strcpy(promptText, "x");
  Key(k3D, kKeyEscape);  // no pick mode: nothing
  EXPECT_STREQ("x", promptText);
}

TEST_F(Keys, LettersChooseTheChainAndCapitalsInsertGapsInTheAlignWindow) {
  OpenFakes();
  Key(kAlign, 'a');
  EXPECT_EQ('A', typeAheadChain);
  EXPECT_EQ(0x80u, redrawFlags);
  Key(k3D, 'B');
  EXPECT_EQ('B', typeAheadChain);
  Key(kAlign, 'C', true);  // shift: a whole gap column
  Key(kAlign, 'C', false, true);
  alignHoverRow = 0;       // the reference layer
  Key(kAlign, ' ');
  alignHoverRow = 1;
  layerTable[1].flags |= kLayerRawSequence;
  Key(kAlign, 'D');
  alignHoverRow = 2;
  int beeps = HeadlessBeepCount();
  Key(kAlign, 'E');
  EXPECT_EQ(beeps + 1, HeadlessBeepCount());
  Key(kAlign, kKeyBackspace);
  const std::vector<std::string> want = {"EditGapColumn(1,0)", "EditLayerGap(0,1)", "EditTemplateGap(1,0)",
                                         "EditModelGap(1,0)"};
  EXPECT_EQ(want, shellCalls);
  EXPECT_EQ(beeps + 2, HeadlessBeepCount());
  EXPECT_EQ('B', typeAheadChain);
}

TEST_F(Keys, AlignWindowMarksResiduesAndTheNextMutationTarget) {
  OpenFakes();
  controlLayer = 1;
  Key(kAlign, '-');
  Key(kAlign, '+');
  alignMutatePending = 0;
  Key(kAlign, '*');
  EXPECT_EQ(1, alignMutatePending);
  const std::vector<std::string> want = {"MarkIgnoredResidues(1,1)", "MarkIgnoredResidues(1,0)"};
  EXPECT_EQ(want, shellCalls);
}

TEST_F(Keys, DigitsWithinThirtyTicksMakeOneNumber) {
  HeadlessSetTicks(1000);
  typeAheadLength = 0;
  lastTypeAheadTick = 0;
  for (char c : {'1', '0', '5'}) {
    Key(kPanel, c);
    HeadlessAdvanceTicks(10);
  }
  EXPECT_EQ("105", std::string(typeAheadText, typeAheadLength));
  HeadlessAdvanceTicks(31);
  Key(kPanel, '2');  // a pause: a new number
  EXPECT_EQ("2", std::string(typeAheadText, typeAheadLength));
  for (int i = 0; i < 15; i++) Key(kPanel, '7');
  EXPECT_EQ(16, typeAheadLength);
  Key(kPanel, '8');  // sixteen digits stored: start again
  EXPECT_EQ("8", std::string(typeAheadText, typeAheadLength));
}

TEST_F(Keys, ReturnShowsTheSelectionAsTheModifiersSay) {
  struct Case {
    bool shift, control;
    uint32_t selected, other;  // the shown bit of group 0 (selected) and group 1 afterwards
  } cases[] = {{false, false, 1, 0}, {true, false, 1, 1}, {false, true, 1, 1}, {true, true, 0, 1}};
  for (const Case &c : cases) {
    SetFlags(0, 0, kGroupSelected);
    SetFlags(0, 1, kGroupShown);
    SetFlags(1, 1, kGroupShown);
    redrawFlags = 0;
    Key(k3D, kKeyReturn, c.shift, c.control);
    EXPECT_EQ(c.selected, Flags(0, 0) & kGroupShown);
    EXPECT_EQ(c.other, Flags(0, 1) & kGroupShown);
    EXPECT_EQ(kGroupSavedFlag, Flags(0, 1) & kGroupSavedFlag);  // the shown bit before, for Undo
    EXPECT_EQ(0u, Flags(0, 0) & kGroupSavedFlag);
    EXPECT_EQ(kGroupShown, Flags(1, 1) & kGroupShown);          // only the current layer
    EXPECT_EQ(6, undoKind);
    EXPECT_EQ(0, undoLayer);
    EXPECT_EQ(0x2bu, redrawFlags);
  }
  // From the Align window every layer is in range; nothing selected hides everything.
  OpenFakes();
  for (short l = 0; l <= 2; l++)
    for (int g = 0; g < 3; g++) SetFlags(l, g, kGroupShown);
  Key(kAlign, kKeyReturn);
  for (short l = 0; l <= 2; l++)
    for (int g = 0; g < 3; g++) EXPECT_EQ(0u, Flags(l, g) & kGroupShown);
  EXPECT_EQ(999, undoLayer);
  EXPECT_EQ(0, redoKind);
}

TEST_F(Keys, EnterInvertsTheVisibilityOfTheSelectedGroups) {
  SetFlags(0, 0, kGroupSelected | kGroupShown);
  SetFlags(0, 1, kGroupSelected);
  SetFlags(0, 2, kGroupShown);
  undoKind = 0;
  Key(k3D, kKeyEnter);
  EXPECT_EQ(0u, Flags(0, 0) & kGroupShown);
  EXPECT_EQ(kGroupShown, Flags(0, 1) & kGroupShown);
  EXPECT_EQ(kGroupShown, Flags(0, 2) & kGroupShown);
  EXPECT_EQ(0, undoKind);
}

TEST_F(Keys, RockAndRollStopsOnAnyKeyAndTheAngleKeysToggleIt) {
  rockAndRollOn = 1;
  Key(k3D, 'x');
  EXPECT_EQ(0, rockAndRollOn);
  rockFrameDelay = 100;
  HeadlessSetTicks(500);
  Key(k3D, '<');
  EXPECT_EQ(1, rockAndRollOn);
  EXPECT_EQ(506u, nextRockTick);
}

TEST_F(Keys, ArrowsMoveTheAboveBelowGapAndTheCentreGroup) {
  stereoOn = 1;
  stereoMode = 1;
  stereoVerticalOffset = 0;
  Key(k3D, kKeyUp);
  Key(k3D, kKeyUp);
  Key(k3D, kKeyDown);
  EXPECT_EQ(1, stereoVerticalOffset);
  stereoOn = 0;
  centreLayer = 1;
  centreGroup = 0;
  redrawFlags = 0;
  Key(k3D, kKeyLeft);  // from the first group back to the last
  EXPECT_EQ(2, centreGroup);
  EXPECT_EQ(0x2fu, redrawFlags);
  Key(k3D, kKeyRight);
  EXPECT_EQ(0, centreGroup);
  OpenFakes();
  alignHoverRow = 2;
  Key(kAlign, kKeyRight);
  EXPECT_EQ(0, centreGroup);
  EXPECT_EQ(std::vector<std::string>{"ShiftSelectedResidues(1,2)"}, shellCalls);
}

TEST_F(Keys, UpAndDownMoveTheContourLevelsOfTheCurrentMap) {
  float grid[1] = {0};
  MapSlot &m = mapSlots[0];
  currentMapSlot = 0;
  m.values = grid;
  m.kind = 3;  // a potential: the two contours move apart and back
  m.level1 = 1.0f;
  m.level2 = -1.0f;
  Key(k3D, kKeyUp);
  EXPECT_FLOAT_EQ(1.25f, m.level1);
  EXPECT_FLOAT_EQ(-1.25f, m.level2);
  EXPECT_STREQ("sigma: 1.25", messageLine);
  EXPECT_TRUE(redrawFlags & 0x40);
  Key(k3D, kKeyDown);
  EXPECT_FLOAT_EQ(1.0f, m.level1);
  EXPECT_FLOAT_EQ(-1.0f, m.level2);
  m.kind = 0;  // density: level 1, or level 2 with shift, by 0.05
  Key(k3D, kKeyUp);
  Key(k3D, kKeyDown, true);
  EXPECT_FLOAT_EQ(1.05f, m.level1);
  EXPECT_FLOAT_EQ(-1.05f, m.level2);
  EXPECT_STREQ("sigma: -1.05", messageLine);
  m.values = nullptr;
}

TEST_F(Keys, StarStepsTheRotamersOfAnOpenMutation) {
  mutationActive = 1;
  mutationRotamerCount = 3;
  currentRotamer = 2;
  Key(k3D, '*');
  EXPECT_EQ(0, currentRotamer);  // after the last back to the first
  Key(k3D, '*', true);
  EXPECT_EQ(2, currentRotamer);  // from the first to the last
  EXPECT_EQ(0x901u, redrawFlags & 0x901u);
  mutationActive = 0;
}

TEST_F(Keys, DeleteClosesTheCurrentLayerOrWithOptionEveryLayer) {
  controlLayer = 1;
  strcpy(layerTable[2].name, "third");
  Key(k3D, kKeyDelete);
  EXPECT_EQ(1, lastLayerIndex);
  EXPECT_STREQ("third", layerTable[1].name);  // the later layer moved down
  EXPECT_TRUE(redrawFlags & 0x4);
  toolMode = 2;
  Key(k3D, kKeyDelete, false, false, true);
  EXPECT_EQ(-1, lastLayerIndex);
  EXPECT_EQ(0, toolMode);
  // With no layer Delete does nothing.
  Key(k3D, kKeyDelete);
  EXPECT_EQ(-1, lastLayerIndex);
}

TEST_F(Keys, TheLastLayerClosesByDeleteWithoutAQuestion) {
  WindowPtr tool = toolbarSlot.window;
  CloseLoadedLayers();
  short l = NewTestLayer();
  AddUniformPeptide(l, "G", {-60, -45, 180});
  controlLayer = 0;
  graphicWindowSlot.window = k3D;  // the reset forgot both
  toolbarSlot.window = tool;
  Key(k3D, kKeyDelete);
  EXPECT_EQ(-1, lastLayerIndex);
  EXPECT_EQ(0, HeadlessUnansweredCount());
}

TEST_F(Keys, HomeAndPagesOutsideTheListsAskForTheControlPanel) {
  controlLayer = 2;
  Key(k3D, kKeyHome);
  EXPECT_EQ(2, controlPanelLayer);
  EXPECT_EQ(0x2u, redrawFlags);
}

}  // namespace
