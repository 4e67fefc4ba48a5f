// The menu bar as start-up builds it, and the enabling and marking rules of
// AdjustMenus over the states a session passes through.
#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "Menus.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/eventloop.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

namespace {

// Builds the menu bar from menuBarTable, puts the session into named states and reads back what
// AdjustMenus did to the items. The state is global: layer table, window and map slots, settings
// and the eventsBlocked flag. So the AdjustMenus checks follow one order: the fixture rebuilds the
// bar, EnterState or the test sets the globals, AdjustMenus runs, and the items are read through
// the menu calls. Made-up window pointers mark windows as open, and TearDown nulls them before the
// next test.
WindowPtr Marker() {
  static int marker;
  // Only the address matters: it is not null and stays valid, but no window record lies behind it,
  // so nothing may draw in it or close it.
  return reinterpret_cast<WindowPtr>(&marker);
}

class MenuBar : public ::testing::Test {
 protected:
  // ClearMenuBar comes before BuildMenuBar so that no menu of an earlier test stays in the list.
  // eventsBlocked is zeroed because AdjustMenus leaves the items alone while it is set.
  void SetUp() override {
    ResetLayerState("menus");
    InitMenus();
    ClearMenuBar();
    BuildMenuBar();
    eventsBlocked = 0;
  }
  // The slots are nulled before the reset, which then meets neither a made-up window pointer nor
  // EnterState's static grid.
  void TearDown() override {
    graphicWindowSlot.window = nullptr;
    alignWindowSlot.window = nullptr;
    mapSlots[0].values = nullptr;
    ResetLayerState("menus");
  }
};

std::string ItemText(short menu, short item) {
  Str255 t;
  GetMenuItemText(ProgramMenu(menu), item, t);
  // A Str255 carries its length in byte 0 and has no closing zero, so Quit arrives as 4 and then
  // the four letters; the length must be passed to the string.
  return std::string(reinterpret_cast<const char *>(t + 1), t[0]);
}

TEST_F(MenuBar, TwentyFourMenusElevenInTheBar) {
  int inBar = 0;
  for (int i = 0; i < kMenuCount; i++) {
    ASSERT_NE(menuHandles[i], nullptr) << menuBarTable[i].resourceID;
    EXPECT_EQ(GetMenuID(menuHandles[i]), menuBarTable[i].menuID);
    EXPECT_EQ(GetMenuHandle(menuBarTable[i].menuID), menuHandles[i]);
    inBar += !menuBarTable[i].hierarchical;
  }
  EXPECT_EQ(inBar, 11);
  // The Display resource carries another menu id than its resource number.
  EXPECT_EQ(GetMenuID(GetMenu(132)), kDisplayMenu);
}

TEST_F(MenuBar, ItemsSitWhereTheHandlersExpectThem) {
  struct {
    short menu, item;
    const char *text;
    short submenu;
  } cases[] = {
      {kFileMenu, 1, "Open PDB File\xC9", 0},     {kFileMenu, 7, "Open Surface", kOpenSurfaceMenu},
      {kFileMenu, 9, "Open Electron Density Map", kOpenEdmMenu}, {kFileMenu, 13, "Discard", kDiscardMenu},
      {kFileMenu, 16, "Save", kSaveMenu},          {kFileMenu, 17, "Save Remote Job", kRemoteJobMenu},
      {kFileMenu, 19, "Quit", 0},                  {kSelectMenu, 7, "Group Kind", kGroupKindMenu},
      {kSelectMenu, 8, "Property", kPropertyMenu}, {kSelectMenu, 9, "SS", kSSMenu},
      {kSelectMenu, 25, "Sidechains Lacking proper H-Bond", 0},
      {kGroupKindMenu, 20, "Val", 0},              {kGroupKindMenu, 30, "SS-Bonds", 0},
      {kToolsMenu, 8, "Fix Selected Sidechains", kFixSidechainsMenu},
      {kToolsMenu, 25, "Set Omega/Phi/Psi", kSetPhiPsiMenu},
      {kDisplayMenu, 1, "Labels", kLabelKindMenu}, {kDisplayMenu, 4, "View From", kViewMenu},
      {kDisplayMenu, 20, "Dither 3D Image", 0},    {kColorMenu, 25, "Label Color", 0},
      {kPrefsMenu, 28, "Set Line Rendering Thickness...", 0},
      {kModellingMenu, 21, "Submit Modelling Request\xC9", 0}, {kWindowMenu, 12, "Text", 0},
      {kEditMenu, 22, "Reset Orientation (every layer follows)", 0}, {kBuildMenu, 19, "Remove Hydrogens (Non Polar)", 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(ItemText(c.menu, c.item), c.text) << c.menu << "/" << c.item;
    EXPECT_EQ(GetItemSubmenu(ProgramMenu(c.menu), c.item), c.submenu) << c.menu << "/" << c.item;
  }
  // Separators fill the gaps the handlers leave.
  for (short item : {6, 10, 14, 18, 20}) EXPECT_EQ(ItemText(kFileMenu, item), "-") << item;
  const char *views[] = {"Front", "Top", "Bottom", "Left", "Right", "Back"};
  // Both lists run in item order: i = 1 is item 2, Top, with command key 8, and i = 5 is item 6,
  // Back, with 7.
  const char keys[] = "582467";
  for (short i = 0; i < 6; i++) {
    EXPECT_EQ(ItemText(kViewMenu, short(i + 1)), views[i]);
    CharParameter key;
    GetItemCmd(ProgramMenu(kViewMenu), short(i + 1), &key);
    EXPECT_EQ(key, keys[i]);
  }
}

// States a session goes through; every rule is checked in each.
enum { kNoLayer, kOneLayer, kTwoLayers, kWithMap, kWithAlignment, kSessionStates };

// Expects a session just reset, since it only loads layers and fills slots and empties none. It
// returns void because ASSERT_EQ can only leave such a function.
void EnterState(int state) {
  // Static, because map slot 0 still holds the pointer after this function returns.
  static float grid[1];
  loadLogFlags &= ~1u;  // no log window: the states differ only as named
  if (state != kNoLayer) {
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  }
  // The Align state also gets the second layer, so it differs from kTwoLayers by the open window
  // alone: Edit item 8 is off with two layers and on here. The map state keeps one layer.
  if (state == kTwoLayers || state == kWithAlignment) ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  if (state == kWithMap) mapSlots[0].values = grid;
  if (state == kWithAlignment) alignWindowSlot.window = Marker();
}

TEST_F(MenuBar, EnablingRulesOverTheSessionStates) {
  // -1: the rule leaves the item as it was.
  struct {
    // Item 0 is the menu as a whole, so the row for Select item 0 says that its title is dim until
    // a layer is loaded.
    short menu, item;
    int expected[kSessionStates];  // none, one layer, two layers, a map, Align open
  } rules[] = {
      {kFileMenu, 1, {1, 1, 1, 1, 1}},       {kFileMenu, 11, {0, 1, 1, 1, 1}},
      {kFileMenu, 12, {0, 0, 1, 0, 1}},      {kFileMenu, 13, {0, 0, 0, 1, 0}},
      {kFileMenu, 15, {0, 1, 1, 1, 1}},      {kFileMenu, 16, {0, 1, 1, 1, 1}},
      {kDiscardMenu, 1, {0, 0, 0, 0, 0}},    {kDiscardMenu, 3, {0, 0, 0, 1, 0}},
      {kOpenEdmMenu, 1, {0, 1, 1, 1, 1}},    {kOpenPotentialMenu, 2, {0, 1, 1, 1, 1}},
      {kSaveMenu, 1, {0, 1, 1, 1, 1}},       {kSaveMenu, 2, {0, 0, 1, 0, 1}},
      {kSaveMenu, 7, {0, 0, 0, 1, 0}},       {kSaveMenu, 10, {0, 0, 0, 0, 1}},
      {kSaveMenu, 11, {0, 0, 0, 0, 0}},      {kSaveMenu, 15, {0, 0, 0, 0, 0}},
      {kRemoteJobMenu, 2, {0, 1, 1, 1, 1}},  {kEditMenu, 1, {0, 0, 0, 0, 0}},
      {kEditMenu, 5, {0, 0, 0, 0, 0}},       {kEditMenu, 8, {0, 0, 0, 0, 1}},
      {kEditMenu, 10, {0, 1, 1, 1, 1}},      {kEditMenu, 11, {0, 0, 0, 0, 0}},
      {kEditMenu, 13, {0, 0, 1, 0, 1}},      {kEditMenu, 21, {0, 1, 1, 1, 1}},
      {kEditMenu, 22, {0, 0, 1, 0, 1}},      {kSelectMenu, 0, {0, 1, 1, 1, 1}},
      {kSelectMenu, 2, {0, 1, 1, 1, 1}},     {kSelectMenu, 4, {0, 0, 1, 0, 1}},
      {kSelectMenu, 14, {0, 0, 0, 0, 1}},    {kPropertyMenu, 3, {0, 1, 1, 1, 1}},
      {kBuildMenu, 0, {0, 1, 1, 1, 1}},      {kBuildMenu, 3, {0, 0, 0, 1, 0}},
      {kBuildMenu, 17, {0, 0, 0, 0, 0}},     {kToolsMenu, 0, {0, 1, 1, 1, 1}},
      {kToolsMenu, 10, {0, 0, 1, 0, 1}},     {kToolsMenu, 14, {0, 0, 0, 0, 1}},
      {kWindowMenu, 0, {0, 1, 1, 1, 1}},     {kWindowMenu, 7, {0, 0, 0, 1, 0}},
      {kWindowMenu, 12, {0, 0, 0, 0, 0}},    {kDisplayMenu, 0, {0, 1, 1, 1, 1}},
      {kDisplayMenu, 14, {0, 0, 0, 0, 0}},   {kColorMenu, 0, {0, 1, 1, 1, 1}},
      {kColorMenu, 5, {-1, 0, 1, 0, 1}},     {kColorMenu, 14, {-1, 0, 1, 0, 1}},
      {kColorMenu, 21, {1, 1, 1, 1, 1}},     {kModellingMenu, 2, {0, 0, 0, 0, 1}},
      {kModellingMenu, 3, {0, 0, 0, 0, 1}},  {kModellingMenu, 13, {0, 0, 1, 0, 1}},
      {kModellingMenu, 14, {0, 0, 1, 0, 1}}, {kModellingMenu, 20, {0, 1, 1, 1, 1}},
  };
  for (int state = 0; state < kSessionStates; state++) {
    // The framework calls these two once per test, so each pass does it by hand; otherwise layers
    // would pile up and items would keep the enabling of the state before.
    TearDown();
    SetUp();
    EnterState(state);
    AdjustMenus();
    for (auto &r : rules) {
      if (r.expected[state] < 0) continue;
      EXPECT_EQ(IsMenuItemEnabled(ProgramMenu(r.menu), r.item), r.expected[state] == 1)
          << "menu " << r.menu << " item " << r.item << " state " << state;
    }
  }
}

TEST_F(MenuBar, ColourTargetItemsDisableTheirOwnTarget) {
  // Indexed by item less 21, and the last two are crossed: target 5 disables item 24 and target 4
  // item 25. Target 0 matches none, so all five stay enabled.
  const short targetOfItem[] = {1, 2, 3, 5, 4};
  for (short target = 0; target <= 5; target++) {
    colourTarget = uint16_t(target);
    AdjustMenus();
    for (short i = 0; i < 5; i++)
      EXPECT_EQ(IsMenuItemEnabled(ProgramMenu(kColorMenu), short(21 + i)), targetOfItem[i] != target)
          << "target " << target << " item " << 21 + i;
  }
}

bool Checked(short menu, short item) {
  CharParameter mark;
  GetItemMark(ProgramMenu(menu), item, &mark);
  return mark == checkMark;
}

TEST_F(MenuBar, MarksFollowSettingsAndTheCurrentLayer) {
  EnterState(kOneLayer);
  currentStandardView = 3;
  labelKind = 2;
  slabOn = 1;
  moveCTermPart = 1;
  saveInOriginalOrientation = 0;
  layerTable[0].flags |= kLayerCATrace;
  layerTable[0].flags &= ~uint32_t(kLayerShowOxygens);
  AdjustMenus();
  // The view counts from 0 and the items from 1, so view 3 marks item 4. labelKind below needs no
  // shift: 2 marks item 2.
  for (short i = 1; i <= 6; i++) EXPECT_EQ(Checked(kViewMenu, i), i == 4) << i;
  for (short i = 1; i <= 5; i++) EXPECT_EQ(Checked(kLabelKindMenu, i), i == 2) << i;
  EXPECT_TRUE(Checked(kDisplayMenu, 2));
  EXPECT_TRUE(Checked(kDisplayMenu, 7));
  EXPECT_FALSE(Checked(kDisplayMenu, 8));
  EXPECT_TRUE(Checked(kToolsMenu, 26));
  EXPECT_FALSE(Checked(kFileMenu, 15));
  currentStandardView = 0;
}

TEST_F(MenuBar, BlockedEventsLeaveTheItemsAlone) {
  // Dims the Select menu first, so that the blocked call later has a known state to leave in
  // place.
  AdjustMenus();
  ASSERT_FALSE(IsMenuItemEnabled(ProgramMenu(kSelectMenu), 0));
  EnterState(kOneLayer);
  // A layer is loaded by now, so an unblocked call would enable the menu, as the last call shows.
  eventsBlocked = 1;
  AdjustMenus();
  EXPECT_FALSE(IsMenuItemEnabled(ProgramMenu(kSelectMenu), 0));
  eventsBlocked = 0;
  AdjustMenus();
  EXPECT_TRUE(IsMenuItemEnabled(ProgramMenu(kSelectMenu), 0));
}

}  // namespace
