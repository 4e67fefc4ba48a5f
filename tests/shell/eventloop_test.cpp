// Event dispatch pieces that need no real window: the grow arithmetic of the
// Align window, the Control Panel and the text windows, and the button
// regions of the tool window with the pick-tool toggle.
#include <gtest/gtest.h>

#include <cmath>

#include "Events.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "Windows.h"
#include "building/torsiontool.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/torsions.h"
#include "shell/drag.h"
#include "shell/eventloop.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/startup.h"
#include "model/settings.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/controlpanel.h"
#include "windows/layersinfos.h"
#include "support/dialogs.h"
#include "model/textutil.h"
#include "windows/textwindows.h"
#include "windows/toolwindow.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// The width is rounded down to a multiple of 10 and is at least 250, so 259 gives 250 and 240 is
// raised to 250. The columns are what is left after 90 pixels, at 10 each: (1230 - 90) / 10 = 114.
TEST(Grow, AlignWindowWidthInTensAndItsColumns) {
  struct {
    short asked, width, columns;
  } cases[] = {{259, 250, 16}, {250, 250, 16}, {240, 250, 16}, {1234, 1230, 114}, {9999, 9990, 990}};
  for (auto &c : cases) {
    EXPECT_EQ(AlignGrowWidth(c.asked), c.width) << c.asked;
    EXPECT_EQ(AlignVisibleColumns(AlignGrowWidth(c.asked)), c.columns) << c.asked;
  }
}

// Heights go in steps of 12 with a minimum of 180. The rows are what is left after 72 pixels: 203
// comes down to 192, and (192 - 72) / 12 = 10, while 204 is already a full step and gives 11.
TEST(Grow, ControlPanelHeightInRowsAndItsVisibleRows) {
  struct {
    short asked, height, rows;
  } cases[] = {{200, 192, 10}, {180, 180, 9}, {150, 180, 9}, {203, 192, 10}, {204, 204, 11}};
  for (auto &c : cases) {
    EXPECT_EQ(ControlPanelGrowHeight(c.asked), c.height) << c.asked;
    EXPECT_EQ(ControlPanelVisibleRows(ControlPanelGrowHeight(c.asked), 0), c.rows) << c.asked;
  }
}

// Lines are 10 high and the window at least 100, so 155 gives 150 and 15 lines. The flag for loop
// results takes four lines away, leaving 11.
TEST(Grow, TextWindowHeightInLinesLessFourForLoopResults) {
  EXPECT_EQ(TextGrowHeight(155), 150);
  EXPECT_EQ(TextGrowHeight(40), 100);
  EXPECT_EQ(TextVisibleLines(150, false), 15);
  EXPECT_EQ(TextVisibleLines(150, true), 11);
}

TEST(TextScrolling, StepsStayInTheTextAndAFittingTextDoesNotScroll) {
  struct {
    short first, step, largest, line, value;
  } cases[] = {
      {0, 1, 50, 1, 200},     {49, 1, 50, 50, 10000}, {50, 1, 50, 50, 10000}, {10, -20, 50, 0, 0},
      {0, 30, 50, 30, 6000},  {0, 30, 0, 0, 0},       {0, -30, 0, 0, 0},      {0, 1, 0, 0, 0},
  };
  for (auto &c : cases) {
    short line = ScrolledFirstLine(c.first, c.step, c.largest);
    EXPECT_EQ(line, c.line) << c.first << " " << c.step << " " << c.largest;
    EXPECT_EQ(TextScrollValue(line, c.largest), c.value) << c.first << " " << c.step << " " << c.largest;
  }
  // The way back from the bar: 5000 * 50 / 10000 = 25. With a largest line of 0 the result is 0.
  EXPECT_EQ(FirstLineOfScrollValue(5000, 50), 25);
  EXPECT_EQ(FirstLineOfScrollValue(5000, 0), 0);
}

// The cases sit on the edges of the buttons. Buttons 1 to 3 and 4 to 12 touch one another, so 72
// is still button 1 and 73 is already button 2; the gaps at 35 to 41 and 137 to 143, like both
// ends, give -1.
TEST(ToolWindow, ButtonRegions) {
  struct {
    short h, button;
  } cases[] = {{0, -1},   {3, -1},   {4, 0},    {34, 0},   {35, -1},  {41, -1},  {42, 1},
               {72, 1},   {73, 2},   {104, 2},  {105, 3},  {136, 3},  {137, -1}, {143, -1},
               {144, 4},  {174, 4},  {175, 5},  {206, 5},  {207, 6},  {239, 7},  {271, 8},
               {303, 9},  {335, 10}, {367, 11}, {398, 11}, {399, 12}, {430, 12}, {431, -1}};
  for (auto &c : cases) EXPECT_EQ(ToolbarButtonAt(c.h), c.button) << c.h;
}

class ToolbarClicks : public ::testing::Test {
 protected:
  // ToolbarClick takes its modifiers from currentEvent, so a blank press is put there first.
  // Without it, keys from an earlier test could choose another variant of a tool.
  void SetUp() override {
    ResetLayerState("toolbar");
    currentEvent = EventRecord{};
    currentEvent.what = mouseDown;
  }
  // Some tests put a made-up address in the slot; it must be gone before other code takes it for a
  // real window.
  void TearDown() override { graphicWindowSlot.window = nullptr; }
};

TEST_F(ToolbarClicks, NothingWithoutA3DWindow) {
  // 150 lies on the first pick tool, whose mode is 0, so the check against kNoPick does tell a
  // refused click from an accepted one.
  ToolbarClick(150);
  EXPECT_EQ(pickMode, kNoPick);
}

TEST_F(ToolbarClicks, APickToolButtonTogglesItsMode) {
  // Stands for an open 3D window. The clicks need the slot to be non-null, and no window is drawn
  // into here.
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  struct {
    short h, mode;
  } cases[] = {{150, 0}, {180, 1}, {250, 3}, {280, 4}, {310, 5}, {340, 6}};
  // The mode is the button number less 4: 250 falls on button 7 and gives mode 3. Button 6, mode
  // 2, depends on the modifiers and has its own test.
  for (auto &c : cases) {
    ToolbarClick(c.h);
    EXPECT_EQ(pickMode, c.mode) << c.h;
    EXPECT_EQ(pickStage, 0) << c.h;
    EXPECT_NE(promptText[0], 0) << c.h;
    ToolbarClick(c.h);
    EXPECT_EQ(pickMode, kNoPick) << "a second click ends the tool " << c.h;
  }
  // Another button ends the tool under way and starts its own.
  ToolbarClick(150);
  ToolbarClick(250);
  EXPECT_EQ(pickMode, 3);
}

// The torsion button shows phi, psi and omega of one picked residue; with
// control or option it measures the torsion of four picked atoms.
TEST_F(ToolbarClicks, TheTorsionButtonPicksOneResidueOrWithAModifierFourAtoms) {
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  struct {
    UInt16 modifiers;
    const char *prompt;
    uint8_t option;
  } cases[] = {{0, "Pick one atom (or hit 'esc')", 0},
               {controlKey, "Pick 1st atom (or hit 'esc')", 1},
               {optionKey, "Pick 1st atom (or hit 'esc')", 1}};
  for (auto &c : cases) {
    // With the torsion tool still active from the previous case, the click would end it instead of
    // starting it.
    EndPickMode();
    // Neither outcome gives 7, so the check proves that the click wrote the option itself.
    pickOption = 7;
    currentEvent.modifiers = c.modifiers;
    ToolbarClick(220);
    EXPECT_EQ(pickMode, 2) << c.modifiers;
    EXPECT_EQ(pickStage, 0) << c.modifiers;
    EXPECT_EQ(pickOption, c.option) << c.modifiers;
    EXPECT_STREQ(promptText, c.prompt) << c.modifiers;
  }
  EndPickMode();
}

// For these buttons the mode equals the button number: 50, 80 and 120 fall on buttons 1, 2 and 3.
// The mode and the drag handler have to change together, since the handler is what carries out the
// drag.
TEST_F(ToolbarClicks, ADragModeButtonChoosesTheDragAfterTheDoubleClickTime) {
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  struct {
    short h, mode;
    DragHandler drag;
  } cases[] = {{50, 1, DragTranslate}, {80, 2, DragZoom}, {120, 3, DragRotate}};
  for (auto &c : cases) {
    ToolbarClick(c.h);
    EXPECT_EQ(toolMode, c.mode) << c.h;
    EXPECT_EQ(dragHandler, c.drag) << c.h;
    EXPECT_TRUE(redrawFlags & 0x400);
  }
}

}  // namespace

namespace {

// Dispatch on the headless host with the real menu bar and tool window.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("dispatch");
    InitMenus();
    ClearMenuBar();
    BuildMenuBar();
    // With the slot empty, OpenToolWindow makes a new window at the saved position. The tests
    // count on its content starting at 60 down and 20 across.
    toolbarSlot.window = nullptr;
    toolbarSlot.savedTop = 60;
    toolbarSlot.savedLeft = 20;
    ASSERT_EQ(OpenToolWindow(), 0);
    quitRequested = 0;
    eventsBlocked = 0;
  }
  // Also runs after the tests that quit, where the tool window is already closed and the slot is
  // null. The two flags are globals and would otherwise carry over into the next test.
  void TearDown() override {
    DisposeWindowRef(&toolbarSlot);
    quitRequested = 0;
    eventsBlocked = 0;
  }
  // Builds the whole event afresh, so nothing remains from the previous one, and dispatches it
  // directly without the queue. The point is global and, as in any Point, has its vertical part
  // first.
  void Send(short what, unsigned long message, Point where, UInt16 modifiers) {
    currentEvent = EventRecord{};
    currentEvent.what = what;
    currentEvent.message = message;
    currentEvent.where = where;
    currentEvent.modifiers = modifiers;
    DispatchEvent();
  }
};

TEST_F(Dispatch, CommandKeysGoThroughTheMenusUnlessEventsAreBlocked) {
  // The same key is sent twice, so the flag alone accounts for the different results.
  eventsBlocked = 1;
  Send(keyDown, 'q', Point{100, 100}, cmdKey);
  EXPECT_EQ(quitRequested, 0);
  eventsBlocked = 0;
  Send(keyDown, 'q', Point{100, 100}, cmdKey);
  EXPECT_EQ(quitRequested, 1) << "File > Quit";
  EXPECT_EQ(toolbarSlot.window, nullptr) << "quitting closes the tool window";
}

TEST_F(Dispatch, AClickInTheMenuBarChoosesAnItem) {
  // Queued before the click, because the menu is tracked inside the dispatch. The point is 5 down,
  // in the menu bar and well above the tool window at 60.
  HeadlessAnswerMenu(kFileMenu, 19);
  Send(mouseDown, 0, Point{5, 40}, 0);
  EXPECT_EQ(quitRequested, 1);
}

TEST_F(Dispatch, ClicksInTheToolWindowReachItsRegions) {
  const Point origin = {short(60), short(20)};  // the content's global top-left
  rotationCentreMode = 0;
  redrawFlags = 0;
  Send(mouseDown, 0, Point{short(origin.v + 45), short(origin.h + 8)}, 0);
  EXPECT_EQ(rotationCentreMode, 1) << "the rotation-centre indicator";
  EXPECT_TRUE(redrawFlags & 0x400);
  // The switch is compared with its earlier value because the test does not set it beforehand.
  const uint8_t move = moveSelectionOnly;
  Send(mouseDown, 0, Point{short(origin.v + 45), short(origin.h + 80)}, 0);
  EXPECT_NE(moveSelectionOnly, move) << "the move-selection switch";
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  // 260 across is button 7 of the toolbar, hence pick mode 3. Pick tools do nothing without a 3D
  // window, so one is simulated for this click and removed right after.
  Send(mouseDown, 0, Point{short(origin.v + 20), short(origin.h + 260)}, 0);
  EXPECT_EQ(pickMode, 3) << "the label tool";
  graphicWindowSlot.window = nullptr;
  EndPickMode();
  // The help box: the 3D view's help text in a new text window.
  ResetHeadlessDialogs();
  // With the count at 0 the help text becomes window 0, the one closed below. The help file is
  // looked up under baseFolder, so that has to point at the source tree.
  textWindowCount = 0;
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  Send(mouseDown, 0, Point{short(origin.v + 7), short(origin.h + 446)}, 0);
  EXPECT_TRUE(shownMessages.empty()) << "the help box";
  EXPECT_EQ(TextWindowTitles(), std::vector<std::string>{std::string(CELVANE_SOURCE_DIR) + "/_stuff_/DispWnd.hlp"});
  EXPECT_EQ(textWindowCount, 1);
  CloseTextWindow(0);
  EXPECT_EQ(textWindowCount, 0);
}

// The global point of (h, v) in a window's content.
Point GlobalOf(WindowPtr w, short h, short v) {
  // LocalToGlobal converts from the current port, so the window's port is made current for the
  // conversion and the former one is put back, leaving the drawing state as it was.
  GrafPtr before;
  GetPort(&before);
  SetPort(w);
  Point p = {v, h};
  LocalToGlobal(&p);
  SetPort(before);
  return p;
}

TEST_F(Dispatch, ClicksInTheLayerWindowsReachTheirHandlers) {
  for (int i = 0; i < 2; i++) {
    const short l = NewTestLayer();
    AddUniformPeptide(l, "AGS", {-60, -45, 180});
    layerTable[l].flags = kLayerVisible | kLayerMovable;
  }
  // Both start on layer 0, so that a move to layer 1 shows. The click changes controlPanelLayer at
  // once; controlLayer follows in the next dispatch, for which a null event is enough.
  controlLayer = controlPanelLayer = 0;
  layersInfoSlot.savedTop = 300;
  layersInfoSlot.savedLeft = 40;
  OpenLayersInfos();
  ASSERT_NE(layersInfoSlot.window, nullptr);
  // A click on the second layer's name asks for it; the next pass makes it current.
  Send(mouseDown, 0, GlobalOf(layersInfoSlot.window, 40, 30), 0);
  EXPECT_EQ(controlPanelLayer, 1);
  Send(nullEvent, 0, Point{0, 0}, 0);
  EXPECT_EQ(controlLayer, 1);
  // The Control Panel's "visible" box hides the current layer.
  controlPanelSlot.rect = {0, 0, 300, 185};
  controlPanelSlot.savedTop = 100;
  controlPanelSlot.savedLeft = 500;
  OpenControlPanel(1);
  ASSERT_NE(controlPanelSlot.window, nullptr);
  // The release is queued before the press is sent, because the box follows the mouse within the
  // dispatch. It is at the same point, so the click ends inside the box and counts.
  HeadlessMouseUp(GlobalOf(controlPanelSlot.window, 11, 30));
  Send(mouseDown, 0, GlobalOf(controlPanelSlot.window, 11, 30), 0);
  EXPECT_FALSE(layerTable[1].flags & kLayerVisible);
  // The box must act on the current layer alone.
  EXPECT_TRUE(layerTable[0].flags & kLayerVisible);
  // A click on a row's "show" mark hides that group.
  layerTable[1].groups[2]->flags |= kGroupShown;
  // Rows start 70 down and are 12 high, so 70 + 12 * 2 + 3 = 97 is three pixels into the third
  // row, which is group 2.
  Send(mouseDown, 0, GlobalOf(controlPanelSlot.window, 75, 70 + 12 * 2 + 3), 0);
  EXPECT_FALSE(layerTable[1].groups[2]->flags & kGroupShown);
  // The windows show the layers, so they are closed before the layers are.
  DisposeWindowRef(&controlPanelSlot);
  DisposeWindowRef(&layersInfoSlot);
  CloseLoadedLayers();
}

// With the torsion tool open, holding the phi arrow of the tool window's
// prompt band turns phi of the residue under edit until the release.
TEST_F(Dispatch, TheTorsionArrowsOfTheToolWindowTurnPhi) {
  const Point origin = {short(60), short(20)};
  short l = NewTestLayer();  // a fresh layer table: the tool window is opened again
  AddUniformPeptide(l, "AAA", {-60, -45, 180});
  layerTable[l].flags = kLayerVisible | kLayerMovable;
  DisposeWindowRef(&toolbarSlot);
  toolbarSlot.savedTop = origin.v;
  toolbarSlot.savedLeft = origin.h;
  ASSERT_EQ(OpenToolWindow(), 0);
  torsionLayer = l;
  // The middle one of three residues: phi needs the residue before it.
  torsionGroup = 1;
  torsionChiCount = 1;
  torsionHetEdit = 0;
  // A value the arrows do not give, so the 100 checked at the end must come from the click on the
  // phi arrow.
  torsionChi = 999;
  moveCTermPart = 1;
  // Measures phi from the layer each time it is called, so it reports what the arrow did to the
  // structure.
  auto phi = [&] {
    double p, q;
    GetPhiPsi(l, 1, &p, &q);
    return p;
  };
  const double before = phi();
  const Point where = {short(origin.v + 40), short(origin.h + 425)};  // the phi arrow, forwards
  // The same click is first sent with the tool off, when it must leave the angle exactly as it
  // was.
  torsionToolActive = 0;
  Send(mouseDown, 0, where, 0);
  EXPECT_EQ(before, phi()) << "without the torsion tool the arrows are not there";
  torsionToolActive = 1;
  // Puts the simulated button down, which also queues a press. That press is taken out again below
  // because Send delivers its own; left in the queue, it would be a second click.
  HeadlessMouseDown(where);
  EventRecord pressed;
  GetNextEvent(mDownMask, &pressed);  // the press is the one being dispatched
  // The arrow keeps turning until the release, and Send does not return before then, so the
  // release is scheduled ahead. 30 ticks are about half a second.
  HeadlessSchedule(TickCount() + 30, {HeadlessInput::kMouseUp, where, 0, 0, 0});
  Send(mouseDown, 0, where, 0);
  torsionToolActive = 0;
  EXPECT_EQ(torsionChi, 100);
  // The remainder brings the difference into -180 to 180, so a turn across the end of the range is
  // measured correctly: from 179 to -179 is -358, which becomes 2.
  EXPECT_GT(std::fabs(std::remainder(phi() - before, 360)), 0.5) << "phi did not turn";
}

TEST_F(Dispatch, SuspendPutsTheDragModeAsideAndResumeGivesItBack) {
  toolMode = 2;
  // The top byte of the message says that this is a suspend or resume event, and the lowest bit
  // tells them apart: clear for suspend, set for resume.
  const unsigned long suspend = (unsigned long)suspendResumeMessage << 24;
  Send(osEvt, suspend, Point{0, 0}, 0);
  EXPECT_EQ(toolMode, 0);
  Send(osEvt, suspend | resumeFlag, Point{0, 0}, 0);
  EXPECT_EQ(toolMode, 2);
  toolMode = 0;
}

// The prompt band drops the clicks and keys queued while it was stale, not
// a resume: the program would stay in the background, its drag mode put
// aside, while the user works in it.
TEST_F(Dispatch, TheResumeQueuedBeforeThePromptBandIsDrawnStillComes) {
  toolMode = 2;
  const unsigned long suspend = (unsigned long)suspendResumeMessage << 24;
  Send(osEvt, suspend, Point{0, 0}, 0);
  ASSERT_EQ(toolMode, 0);
  // The resume is queued between a press and a release, so it has clicks on both sides and
  // survives only if events are dropped by kind, not by clearing the queue.
  HeadlessMouseDown(Point{30, 30});
  ASSERT_EQ(PostEvent(osEvt, suspend | resumeFlag), noErr);
  HeadlessMouseUp(Point{30, 30});
  DrawPromptArea();
  EventRecord e;
  // Activate and update events are left out of the mask, since the open windows may have some
  // waiting ahead of the resume.
  ASSERT_TRUE(GetNextEvent(everyEvent & ~(activMask | updateMask), &e)) << "the resume went with the clicks";
  EXPECT_EQ(e.what, osEvt);
  Send(e.what, e.message, e.where, e.modifiers);
  EXPECT_EQ(toolMode, 2);
  // Both halves of the click must be gone; a release left alone would count as stale too.
  EXPECT_FALSE(GetNextEvent(mDownMask | mUpMask, &e)) << "a stale click stayed";
  toolMode = 0;
}

// Blocking holds back command keys, as tested above, but a window must still be repainted
// meanwhile. The update event carries its window in the message, and the grey pixel near the
// corner shows that the content is drawn.
TEST_F(Dispatch, UpdatesAreServedWhileEventsAreBlocked) {
  eventsBlocked = 1;
  WindowPtr w = toolbarSlot.window;
  InvalRect(&w->portRect);
  Send(updateEvt, reinterpret_cast<unsigned long>(w), Point{0, 0}, 0);
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  EXPECT_EQ(HeadlessPixel(w, 1, 1), 0xC0C0C0u);
}

}  // namespace
