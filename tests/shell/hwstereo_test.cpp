// Hardware stereo: the 3D view's size under it, the window slots trading
// places, and Display > Stereo View where the screen cannot switch (no X
// here): refused with a message, stereo off and every window where it was.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "model/settings.h"
#include "shell/hwstereo.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "windows/messages.h"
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

}  // namespace
