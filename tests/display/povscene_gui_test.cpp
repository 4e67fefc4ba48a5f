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
#include "support/userscript.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"

namespace {

bool StartProgram() {
  return StartProgramOnX("povscene_gui_test");
}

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

  const std::string dialog = AwaitWindow("dialog", {"POV-Ray dialog", "window", "POV-Ray Batch Rendering", 387, 226});
  // The name field starts selected: typing replaces the offered name; Return renders.
  Later(dialog + "; xdotool mousemove --window $dialog 200 54 type ubq_render.txt; xdotool key Return");
  EXPECT_EQ(AskPovJob("1ubq.pov"), 1);
  EXPECT_STREQ(povJobFileName, "ubq_render.pov");
  EXPECT_EQ(std::string(pathBuffer), folder + "/ubq_render.pov");
  ASSERT_EQ(WritePovScene(pathBuffer), 0);
  EXPECT_TRUE(Exists(folder + "/ubq_render.pov"));
  EXPECT_TRUE(Exists(folder + "/ubq_render.inc"));

  // Save only: a click on the Save button.
  Later(dialog + "; xdotool mousemove --window $dialog 261 204 click 1");
  EXPECT_EQ(AskPovJob("1ubq.pov"), 4);
  EXPECT_EQ(std::string(pathBuffer), folder + "/1ubq.pov");
  ASSERT_EQ(WritePovScene(pathBuffer), 0);
  EXPECT_TRUE(Exists(folder + "/1ubq.pov"));
  EXPECT_TRUE(Exists(folder + "/1ubq.inc"));
  CloseLoadedLayers();
}

}  // namespace
