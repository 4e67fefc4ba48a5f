// The force-field dialogs on a real X display (Xvfb), with xdotool as a
// user would: a check box clicked and Return; a field typed into and Esc.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "support/guistart.h"

#include <cstdlib>
#include <string>

#include "Dialogs.h"
#include "Events.h"
#include "Menus.h"
#include "OSUtils.h"
#include "PortingKit.h"
#include "QuickdrawResources.h"
#include "Windows.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "toolbox/host/host.h"
#include "windows/dialogkit.h"
#include "windows/energydialogs.h"

namespace {

bool StartProgram() {
  return StartProgramOnX("energydialogs_gui_test");
}

void Later(const std::string &steps) { ASSERT_EQ(system(("(" + steps + ") >/dev/null 2>&1 &").c_str()), 0); }

TEST(EnergyDialogsOnX, ClickingBondsOffAndReturn) {
  ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
  FlushEvents(everyEvent, 0);
  forceFieldTerms = 0xEF;
  Rect placed = {0, 0, 243, 314};  // DLOG 157
  PlaceDialogRect(&placed, (*GetMainDevice())->gdRect, GetMBarHeight());
  // Item 4 "Bonds" lies at 37-53 down, 20-150 across.
  std::string bonds = std::to_string(placed.left + 28) + " " + std::to_string(placed.top + 45);
  Later("sleep 0.8; xdotool mousemove " + bonds + " click 1; sleep 0.4; xdotool key Return");
  EXPECT_EQ(EditForceFieldTerms(), 0);
  EXPECT_EQ(forceFieldTerms, 0xEE);
}

TEST(EnergyDialogsOnX, EscapeCancelsTheMinimisationPreferences) {
  ASSERT_TRUE(StartProgram());
  neighbourCutoff = 10;
  Rect placed = {0, 0, 364, 472};  // DLOG 165
  PlaceDialogRect(&placed, (*GetMainDevice())->gdRect, GetMBarHeight());
  // Item 20, the cut-off, lies at 173-189 down, 300-350 across.
  std::string cutoff = std::to_string(placed.left + 320) + " " + std::to_string(placed.top + 181);
  Later("sleep 0.8; xdotool mousemove " + cutoff + " click 1; sleep 0.3; xdotool type 2; sleep 0.3; xdotool key Escape");
  EXPECT_EQ(EditMinimizePrefs(), 1);
  EXPECT_EQ(neighbourCutoff, 10);
}

}  // namespace
