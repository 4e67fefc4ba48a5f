// The program's alerts, a question dialog and the progress window on a real
// X display (Xvfb), answered with xdotool as a user would.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "support/guistart.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Dialogs.h"
#include "Events.h"
#include "OSUtils.h"
#include "Menus.h"
#include "PortingKit.h"
#include "QuickdrawResources.h"
#include "TextEdit.h"
#include "Windows.h"
#include "resources/programresources.h"
#include "support/userscript.h"
#include "toolbox/host/host.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"
#include "windows/questions.h"

namespace {

// The start-up the program makes, with its own resource file.
bool StartProgram() {
  return StartProgramOnX("dialogs_gui_test");
}

void Pump(int ticks) { PumpEventsFor(ticks); }

class DialogsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
    ResetHeadlessDialogs();
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    Pump(3);
    FlushEvents(everyEvent, 0);
  }
};

TEST_F(DialogsOnX, ReturnDismissesTheNoteAlert) {
  // Without a window manager the keys go to the window under the pointer.
  Later(AwaitWindow("alert", {"message alert", "window", "", 396, 193}) +
        "; xdotool mousemove --window $alert 200 100 key Return");
  EXPECT_EQ(ShowMessage("Cannot open the PDB file...", false), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Cannot open the PDB file...");
}

TEST_F(DialogsOnX, AQuestionDialogTakesATypedValue) {
  double value = 1.5;
  // The field starts selected, so typing replaces its text.
  Later(AwaitWindow("dialog", {"question dialog", "window", "", 377, 145}) +  // DLOG 142
        "; xdotool mousemove --window $dialog 60 10 type 12.5; xdotool key Return");
  EXPECT_EQ(AskReal("Probe Radius", "Radius:", &value), 0);
  EXPECT_EQ(value, 12.5);
}

TEST_F(DialogsOnX, HoldingTheMouseOnTheProgressWindowCancels) {
  ASSERT_EQ(ShowProgress(5, 100, 10), 0);
  Pump(10);
  // Held until the progress window has gone: the cancel was seen.
  Later(AwaitWindow("progress", {"progress window", "window", "", 350, 50}) +
        "; xdotool mousemove --window $progress 100 25 mousedown 1; " + AwaitGone("progress", "the progress window") +
        "; xdotool mouseup 1");
  short cancelled = 0;
  double done = 10;
  UInt32 limit = TickCount() + 60 * 60;
  while (!cancelled && SInt32(limit - TickCount()) > 0) {
    unsigned long ticks;
    Delay(30, &ticks);
    done += 1;
    cancelled = ShowProgress(5, 100, done);
  }
  EXPECT_EQ(cancelled, 1);
  DisposeProgressWindow();
  Pump(120);
}

}  // namespace
