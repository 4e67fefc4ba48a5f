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
#include "support/userscript.h"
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
  // Min x starts selected: typing replaces it.  Then "Display around CA", OK.
  Later(AwaitWindow("dialog", {"map dialog", "window", "Electron Density Map Parameters", 442, 370}) +
        "; xdotool mousemove --window $dialog 200 20 type 12; xdotool mousemove --window $dialog 92 286 click 1"
        " mousemove --window $dialog 390 350 click 1");
  EXPECT_EQ(EditMapParams(), 0);
  EXPECT_EQ(m.shownFirst[0], 12);
  EXPECT_EQ(m.shownLast[0], 40);
  EXPECT_EQ(m.displayMode, 1);
}

}  // namespace
