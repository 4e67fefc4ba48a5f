// Commands that show the progress window close it when they are done, so the
// window the user was working in is in front again and File > Close reaches it.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// The hook has to look while the command runs, since the window should be gone once it returns.
// The |= keeps a sighting even when later calls find the pointer null.
bool progressSeen = false;
void NoteProgress() { progressSeen |= progressWindow != nullptr; }

// The menu goes in the high 16 bits and the item in the low 16, so menu 2, item 11 would give
// 0x0002000B. The uint16_t casts keep a negative number from spilling into the other half.
short ChooseItem(short menu, short item) {
  currentEvent.modifiers = 0;
  return DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

class ProgressWindow : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetLayerState("progresswindow");
    currentEvent = EventRecord{};
  }
  void TearDown() override {
    HeadlessSetPumpHook(nullptr);
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
  }
};

TEST_F(ProgressWindow, EveryCommandThatShowsProgressClosesIt) {
  struct Case {
    const char *what;
    short menu, item;
  } cases[] = {
      {"Tools > Compute H-bonds", kToolsMenu, 1},
      {"Color > Accessibility", kColorMenu, 15},
      {"Color > Protein Problems", kColorMenu, 18},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    controlLayer = 0;
    Rect r = {60, 40, 160, 440};
    // The title is a Pascal string: the length byte 5, then five letters. WindowPtr(-1) opens the
    // window in front of the others.
    toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true, noGrowDocProc,
                                    WindowPtr(-1), true, 0);
    ResetHeadlessDialogs();
    // Cleared for each case, or a sighting in an earlier one would let this one pass.
    progressSeen = false;
    HeadlessSetPumpHook(NoteProgress);
    ChooseItem(c.menu, c.item);
    HeadlessSetPumpHook(nullptr);
    EXPECT_TRUE(progressSeen) << "the command showed no progress";
    EXPECT_EQ(progressWindow, nullptr);
    EXPECT_EQ(FrontWindow(), toolbarSlot.window);
    // File > Close reaches the tool window: the layer is closed.
    ChooseItem(kFileMenu, 11);
    EXPECT_EQ(lastLayerIndex, -1);
    // A failed EXPECT does not end the loop, so a layer left open is closed here before the next
    // case.
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
  }
}

}  // namespace
