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
#include "support/userscript.h"
#include "toolbox/host/host.h"
#include "windows/dialogkit.h"
#include "windows/energydialogs.h"

namespace {

bool StartProgram() {
  return StartProgramOnX("energydialogs_gui_test");
}

TEST(EnergyDialogsOnX, ClickingBondsOffAndReturn) {
  ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
  FlushEvents(everyEvent, 0);
  forceFieldTerms = 0xEF;
  // Item 4 "Bonds" lies at 37-53 down, 20-150 across.
  Later(AwaitWindow("dialog", {"Force Field Settings dialog", "window", "Force Field Settings", 314, 243}) +
        "; xdotool mousemove --window $dialog 28 45 click 1 key Return");
  EXPECT_EQ(EditForceFieldTerms(), 0);
  EXPECT_EQ(forceFieldTerms, 0xEE);
}

TEST(EnergyDialogsOnX, EscapeCancelsTheMinimisationPreferences) {
  ASSERT_TRUE(StartProgram());
  neighbourCutoff = 10;
  // Item 20, the cut-off, lies at 173-189 down, 300-350 across.
  Later(AwaitWindow("dialog", {"Energy Minimisation Preferences dialog", "window", "Energy Minimisation Preferences",
                               472, 364}) +
        "; xdotool mousemove --window $dialog 320 181 click 1 type 2; xdotool key Escape");
  EXPECT_EQ(EditMinimizePrefs(), 1);
  EXPECT_EQ(neighbourCutoff, 10);
}

}  // namespace
