// The force-field terms dialog on a real X display (Xvfb): a click on a
// check box and Return, with xdotool as a user would.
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
  static const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize}};
  return StartToolboxOnX("energydialogs_gui_test", files, 2);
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

}  // namespace
