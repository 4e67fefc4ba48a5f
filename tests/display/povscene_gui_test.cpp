// The scene job on a real X display (Xvfb): the POV-Ray dialog answered with
// xdotool as a user would, then the scene written into the POV-Ray folder.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "support/guistart.h"

#include <sys/stat.h>
#include <cstdlib>
#include <string>

#include "Dialogs.h"
#include "Events.h"
#include "Menus.h"
#include "PortingKit.h"
#include "display/povscene.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "resources/programresources.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"

namespace {

bool StartProgram() {
  return StartProgramOnX("povscene_gui_test");
}

// Runs xdotool steps in the background while the dialog waits.
void Later(const std::string &steps) { ASSERT_EQ(system(("(" + steps + ") >/dev/null 2>&1 &").c_str()), 0); }

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

TEST(PovSceneOnX, DialogThenBothFilesInThePovFolder) {
  ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
  std::string folder = ScratchFolder("povscene_gui");
  snprintf(povPath, sizeof povPath, "%s", folder.c_str());
  CloseLoadedLayers();
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  FlushEvents(everyEvent, 0);

  Rect placed = {0, 0, 226, 387};  // DLOG 201
  PlaceDialogRect(&placed, (*GetMainDevice())->gdRect, GetMBarHeight());
  auto at = [&](int h, int v) { return std::to_string(placed.left + h) + " " + std::to_string(placed.top + v); };
  // The name field starts selected: typing replaces the offered name; Return renders.
  Later("sleep 0.8; xdotool mousemove " + at(200, 54) + "; sleep 0.3; xdotool type ubq_render.txt; sleep 0.3; xdotool key Return");
  EXPECT_EQ(AskPovJob("1ubq.pov"), 1);
  EXPECT_STREQ(povJobFileName, "ubq_render.pov");
  EXPECT_EQ(std::string(pathBuffer), folder + "/ubq_render.pov");
  ASSERT_EQ(WritePovScene(pathBuffer), 0);
  EXPECT_TRUE(Exists(folder + "/ubq_render.pov"));
  EXPECT_TRUE(Exists(folder + "/ubq_render.inc"));

  // Save only: a click on the Save button.
  Later("sleep 0.8; xdotool mousemove " + at(261, 204) + "; sleep 0.3; xdotool click 1");
  EXPECT_EQ(AskPovJob("1ubq.pov"), 4);
  EXPECT_EQ(std::string(pathBuffer), folder + "/1ubq.pov");
  ASSERT_EQ(WritePovScene(pathBuffer), 0);
  EXPECT_TRUE(Exists(folder + "/1ubq.pov"));
  EXPECT_TRUE(Exists(folder + "/1ubq.inc"));
  CloseLoadedLayers();
}

}  // namespace
