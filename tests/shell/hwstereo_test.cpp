// Hardware stereo: the 3D view's size under it, the window slots trading
// places, and Display > Stereo View where the screen cannot switch (no X
// here): refused with a message, stereo off and every window where it was.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "Quickdraw.h"
#include "model/layers.h"
#include "model/settings.h"
#include "shell/hwstereo.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/ramawindow.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

namespace {

void ChooseStereoView() { DoMenuCommand(int32_t((uint32_t(kDisplayMenu) << 16) | 3)); }

bool SameSlot(const WindowSlot &a, const WindowSlot &b) { return memcmp(&a, &b, sizeof a) == 0; }

class HardwareStereo : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetLayerState("hwstereo");
    stereoOn = 0;
    stereoMode = 0;
  }
  void TearDown() override { EXPECT_EQ(HeadlessUnansweredCount(), 0); }
};

TEST(HardwareStereoLayout, TheViewSpansTheScreen) {
  struct Case {
    short w, h;
    uint16_t mode;
    short width, height;
  } cases[] = {
      {1024, 768, 2, 1024, 360}, {1024, 768, 1, 1024, 803}, {1280, 1024, 2, 1280, 488},
      {1600, 1200, 1, 1600, 1235}, {1024, 767, 2, 1024, 359}, {800, 600, 0, 800, 635},
  };
  for (const Case &c : cases) {
    short width = 0, height = 0;
    HardwareStereoViewSize(c.w, c.h, c.mode, &width, &height);
    EXPECT_EQ(width, c.width) << c.w << "x" << c.h << " mode " << c.mode;
    EXPECT_EQ(height, c.height) << c.w << "x" << c.h << " mode " << c.mode;
  }
}

TEST(HardwareStereoLayout, AWindowMovedDuringStereoKeepsThatPlaceForNextTime) {
  WindowSlot s{};
  s.rect = {0, 0, 200, 300};
  s.savedTop = 100;
  s.savedLeft = 30;
  s.stereoTop = 5;
  s.stereoRect = {0, 0, 50, 60};
  SwapSlotIntoStereo(&s);
  EXPECT_EQ(s.savedTop, 5);
  EXPECT_EQ(s.rect.bottom, 50);
  EXPECT_EQ(s.rect.right, 60);
  // Moved and grown while stereo is on.
  s.savedTop = 42;
  s.rect = {0, 0, 70, 80};
  SwapSlotOutOfStereo(&s);
  EXPECT_EQ(s.savedTop, 100);
  EXPECT_EQ(s.rect.bottom, 200);
  EXPECT_EQ(s.rect.right, 300);
  EXPECT_EQ(s.savedLeft, 30);  // the left is not traded
  SwapSlotIntoStereo(&s);
  EXPECT_EQ(s.savedTop, 42);
  EXPECT_EQ(s.rect.bottom, 70);
  EXPECT_EQ(s.rect.right, 80);
}

TEST_F(HardwareStereo, AScreenThatCannotSwitchRefusesAndKeepsTheLayout) {
  struct Case {
    uint16_t preference;
    const char *message;
  } cases[] = {
      {1, "Could not find a video mode line in your XF86Config file that matches. Please add a line to this file "
          "with a different resolution than you are using and which has at most 60 Hz refresh time."},
      {2, "This screen offers no stereo visual: hardware stereo cannot be shown here."},
  };
  for (const Case &c : cases) {
    ResetHeadlessDialogs();
    hardwareStereo = c.preference;
    stereoMode = 0;
    linkToolAndGraphicWindow = 1;
    HeadlessAnswerAlert(1);
    const WindowSlot tools = toolbarSlot, view = graphicWindowSlot, rama = ramaWindowSlot;
    const short width = viewWidth, height = viewHeight;
    ChooseStereoView();
    ASSERT_FALSE(shownMessages.empty());
    // The text is cut to the alert's 255 characters.
    EXPECT_EQ(shownMessages.back(), std::string(c.message).substr(0, 255));
    EXPECT_EQ(stereoOn, 0) << "refused, stereo is off";
    EXPECT_EQ(stereoMode, 0);
    EXPECT_FALSE(HardwareStereoActive());
    EXPECT_TRUE(SameSlot(tools, toolbarSlot));
    EXPECT_TRUE(SameSlot(view, graphicWindowSlot));
    EXPECT_TRUE(SameSlot(rama, ramaWindowSlot));
    EXPECT_EQ(viewWidth, width);
    EXPECT_EQ(viewHeight, height);
    EXPECT_EQ(linkToolAndGraphicWindow, 1);
  }
}

// Stereo on with a hardware mode that was never entered (a saved session):
// turning it off asks nothing and moves no window.
TEST_F(HardwareStereo, LeavingStereoThatWasNeverEnteredMovesNothing) {
  stereoOn = 1;
  stereoMode = 2;
  toolbarSlot.stereoTop = 7;
  const WindowSlot tools = toolbarSlot;
  ChooseStereoView();
  EXPECT_EQ(stereoOn, 0);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_TRUE(SameSlot(tools, toolbarSlot));
}

// Where a window's content stands on the screen (top, left).
Point WindowPlace(WindowPtr w) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(w);
  Point p = {w->portRect.top, w->portRect.left};
  LocalToGlobal(&p);
  SetPort(saved);
  return p;
}

TEST_F(HardwareStereo, WindowsTakeTheirStereoPlacesAndComeBack) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  controlLayer = 0;
  screenWidth = 1024;
  screenHeight = 768;
  viewWidth = 500;
  viewHeight = 400;
  graphicWindowSlot.savedLeft = 70;
  toolbarSlot.window = nullptr;
  toolbarSlot.savedTop = 60;
  toolbarSlot.savedLeft = 20;
  toolbarSlot.stereoTop = 5;
  ASSERT_EQ(OpenToolWindow(), 0);
  ASSERT_EQ(OpenRamaWindow(0), 0);
  ASSERT_NE(ramaWindowSlot.window, nullptr);
  DisposeWindowRef(&controlPanelSlot);
  linkToolAndGraphicWindow = 1;
  stereoOn = 1;
  stereoMode = 2;

  PlaceWindowsForStereo();
  EXPECT_TRUE(HardwareStereoActive());
  EXPECT_EQ(WindowPlace(toolbarSlot.window).v, 5);
  EXPECT_EQ(WindowPlace(toolbarSlot.window).h, 20);
  EXPECT_EQ(ramaWindowSlot.window, nullptr) << "the plot is closed during stereo";
  EXPECT_EQ(linkToolAndGraphicWindow, 0);
  // The view spans the screen's width, its frame above the screen.
  EXPECT_EQ(viewWidth, 1024);
  EXPECT_EQ(viewHeight, 360);
  EXPECT_EQ(graphicWindowSlot.savedTop, -10);
  EXPECT_EQ(graphicWindowSlot.savedLeft, 0);

  // During stereo the tool window is moved and the Control Panel opened.
  toolbarSlot.savedTop = 33;
  MoveWindow(toolbarSlot.window, 20, 33, false);
  OpenControlPanel(0);
  ASSERT_NE(controlPanelSlot.window, nullptr);

  PlaceWindowsAfterStereo();
  EXPECT_FALSE(HardwareStereoActive());
  EXPECT_EQ(stereoOn, 0);
  EXPECT_EQ(WindowPlace(toolbarSlot.window).v, 60);
  EXPECT_NE(ramaWindowSlot.window, nullptr) << "open before stereo, open again after";
  EXPECT_EQ(controlPanelSlot.window, nullptr) << "opened during stereo only, not reopened";
  EXPECT_EQ(linkToolAndGraphicWindow, 1);
  EXPECT_EQ(graphicWindowSlot.savedLeft, 20) << "linked again, under the tool window";
  EXPECT_EQ(viewWidth, 500);
  EXPECT_EQ(viewHeight, 400);

  // Next time the tool window goes where it was moved during stereo.
  stereoMode = 1;
  PlaceWindowsForStereo();
  EXPECT_EQ(WindowPlace(toolbarSlot.window).v, 33);
  EXPECT_EQ(viewHeight, 803) << "above/below stereo reaches below the screen";
  PlaceWindowsAfterStereo();
  EXPECT_EQ(WindowPlace(toolbarSlot.window).v, 60);
  DisposeWindowRef(&ramaWindowSlot);
  DisposeWindowRef(&toolbarSlot);
}

}  // namespace
