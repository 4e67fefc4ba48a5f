// The map dialog on a real X display (Xvfb), filled in with xdotool as a
// user would: a typed section, a display-mode radio, OK.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "support/guistart.h"

#include <cstdlib>
#include <string>

#include "Dialogs.h"
#include "Events.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Quickdraw.h"
#include "model/records.h"
#include "resources/programresources.h"
#include "windows/dialogkit.h"
#include "windows/mapdialog.h"

namespace {

bool StartProgram() {
  return StartProgramOnX("mapdialog_gui_test");
}

TEST(MapDialogOnX, TypedSectionAndModeAreStoredOnOk) {
  ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
  FlushEvents(everyEvent, 0);
  currentMapSlot = 0;
  MapSlot &m = mapSlots[0];
  m = MapSlot{};
  for (int i = 0; i < 3; i++) {
    m.firstIndex[i] = 0;
    m.lastIndex[i] = 40;
    m.size[i] = 41;
    m.shownLast[i] = 40;
    m.intervals[i] = 64;
    m.cell[i] = 50;
    m.cell[i + 3] = 90;
  }
  Rect placed = {0, 0, 370, 442};  // DLOG 154
  PlaceDialogRect(&placed, (*GetMainDevice())->gdRect, GetMBarHeight());
  auto at = [&](int v, int h) { return std::to_string(placed.left + h) + " " + std::to_string(placed.top + v); };
  // Min x starts selected: typing replaces it.  Then "Display around CA", OK.
  std::string steps = "sleep 0.8; xdotool mousemove " + at(20, 200) + "; sleep 0.3; xdotool type 12; sleep 0.3; " +
                      "xdotool mousemove " + at(286, 92) + " click 1; sleep 0.3; " + "xdotool mousemove " +
                      at(350, 390) + " click 1";
  ASSERT_EQ(system(("(" + steps + ") >/dev/null 2>&1 &").c_str()), 0);
  EXPECT_EQ(EditMapParams(), 0);
  EXPECT_EQ(m.shownFirst[0], 12);
  EXPECT_EQ(m.shownLast[0], 40);
  EXPECT_EQ(m.displayMode, 1);
}

}  // namespace
