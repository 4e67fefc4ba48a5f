// The molecular surface after a pop-up opened from a press in the 3D view, in
// the real program on the X display: the mutation tool's residue-type pop-up
// takes the button's release.  The view goes on drawing the surface, as
// Save > Pov-Ray3 Scene… writes it at the same moment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/mutationpopup.h"

namespace {

constexpr short kComputeSurfaceItem = 2, kSaveItem = 16, kPovSceneItem = 14;
constexpr int kMutationButtonH = 382, kButtonV = 20;  // in the tool window
constexpr int kPovSaveH = 261, kPovSaveV = 204;        // the scene dialog's Save button

int Count(const std::string &text, const std::string &word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

TEST(PopupSurfaceOnX, TheViewDrawsTheSurfaceTheSceneExportWritesAfterTheMutationPopup) {
  const std::string user = ScratchFolder("popupsurface_gui_user"), work = ScratchFolder("popupsurface_gui_files"),
                    pov = ScratchFolder("popupsurface_gui_pov");
  WriteWholeFile(work + "/1ubq.pdb", ReadWholeFile(FixturePath("1ubq.pdb")));
  // No load log in front of the view.
  InitDefaults();
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  setenv("QORTA_POV_PATH", pov.c_str(), 1);
  ProgramRun run = StartCelvane(user, {work + "/1ubq.pdb"}, work);
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  ASSERT_TRUE(DismissSplash());
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  const ViewContent sticks = ReadViewContent(SettledView(view));
  ASSERT_GT(sticks.pixels, 5000);

  ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
  const WindowImage surfaceImage = SettledView(view);
  const ViewContent surface = ReadViewContent(surfaceImage);
  ASSERT_GT(surface.pixels, sticks.pixels * 3 / 2) << "no surface was drawn";

  // The mutation tool, a drawn atom pressed until a residue is picked, then
  // a type chosen in the pop-up that came up under the pressed button.
  ClickIn(tools, kMutationButtonH, kButtonV);
  const std::string popup = ClickAtomsUntilMutationPopup(view, surfaceImage);
  ASSERT_NE(popup, "") << "no click on the drawn model picked a residue";
  // VAL, the last row
  ASSERT_TRUE(ChooseMutationRow(popup, 19)) << "the pop-up stayed";
  const ViewContent mutated = ReadViewContent(SettledView(view));

  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kPovSceneItem);
  const std::string dialog = FindWindowNamed("POV-Ray Batch Rendering");
  ASSERT_NE(dialog, "") << "no scene dialog";
  ClickIn(dialog, kPovSaveH, kPovSaveV);
  const std::string scene = pov + "/1ubq.pov", include = pov + "/1ubq.inc";
  // Each file is written aside and put in place whole.
  ASSERT_TRUE(WaitUntil([&] { return access(scene.c_str(), F_OK) == 0 && access(include.c_str(), F_OK) == 0; }, 120))
      << "no scene written";
  // Every surface element (dot, mesh line or triangle) carries the surface's texture.
  EXPECT_GT(Count(ReadWholeFile(scene) + ReadWholeFile(include), "SURF_FINISH"), 1000)
      << "the scene holds no surface";
  const ViewContent exported = ReadViewContent(SettledView(view));
  WaitForExit(run, 0);  // the mutated layer is not to be saved

  // What the scene holds, the view shows: the surface covers as much as it
  // did before the mutation changed one residue under it.
  EXPECT_GT(mutated.pixels, surface.pixels * 9 / 10) << "the view left out the surface after the pop-up";
  EXPECT_GT(exported.pixels, surface.pixels * 9 / 10) << "the view left out the surface the scene holds";
  EXPECT_GT(exported.pixels, sticks.pixels * 3 / 2);
}

}  // namespace
