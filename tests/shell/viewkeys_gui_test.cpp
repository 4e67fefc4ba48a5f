// Keys typed over the 3D view in the real program on the X display, driven
// with xdotool as a user does: Delete under a dialog, an alert's question or
// a chooser leaves the layer alone; Delete closes the current layer as File >
// Close does, the Control Panel and the current layer following; closing
// asks about edits and ends a mutation open on the layer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/mutationpopup.h"
#include "support/windowwatch.h"

namespace {

constexpr short kSurfacesPrefsItem = 14, kComputeSurfaceItem = 2, kApplyTransformationItem = 18;
constexpr short kSaveItem = 16, kSaveSurfaceItem = 6, kSaveSelectedItem = 3, kCloseItem = 11;
constexpr short kSelectAllItem = 2;
// The Surfaces dialog's "Filled Triangles" radio button (window coordinates).
constexpr int kFilledTrianglesH = 260, kFilledTrianglesV = 62;
// A point on the chooser's name field and on a dialog's empty margin.
constexpr int kChooserNameH = 200, kChooserNameV = 270;

bool Inside(const WindowPlace &w, int x, int y) {
  return x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height;
}

// A screen point on the 3D view that none of the given windows covers.
bool PointOnViewBeside(const std::string &view, const std::vector<std::string> &covering, int *x, int *y) {
  const WindowPlace v = PlaceOf(view);
  std::vector<WindowPlace> others;
  for (const std::string &w : covering) others.push_back(PlaceOf(w));
  for (int fy = 1; fy < 10; fy++)
    for (int fx = 1; fx < 10; fx++) {
      const int px = v.x + v.width * fx / 10, py = v.y + v.height * fy / 10;
      bool covered = false;
      for (const WindowPlace &o : others) covered |= Inside(o, px, py);
      if (!covered) {
        *x = px;
        *y = py;
        return true;
      }
    }
  return false;
}

// The pointer moved over the view beside the window in front, Delete pressed
// and released there, the pointer taken back to (h, v) of that window.
void DeleteOverViewBeside(const std::string &view, const std::string &front, int h, int v) {
  int x = 0, y = 0;
  ASSERT_TRUE(PointOnViewBeside(view, {front, FindWindowNamed("Celvane")}, &x, &y)) << "the dialog covers the view";
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 key Delete sleep 0.5");
  WaitForProgramIdle();
  Shell("xdotool mousemove --window " + front + " " + std::to_string(h) + " " + std::to_string(v) + " sleep 0.3");
}

bool FileHasData(const std::string &path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && s.st_size > 0;
}

// A run of the program on fixtures copied into a folder of its own, without
// the note about the load's log; changes makes the case's settings.
class ViewKeysOnX : public testing::Test {
 protected:
  void Start(const std::vector<std::string> &fixtures, void (*changes)() = nullptr) {
    folder = ScratchFolder("viewkeys_gui");
    user = ScratchFolder("viewkeys_gui_user");
    std::vector<std::string> args;
    for (const std::string &f : fixtures) {
      std::ifstream in(FixturePath(f));
      std::ofstream(folder + "/" + f) << in.rdbuf();
      args.push_back(folder + "/" + f);
    }
    InitDefaults();
    loadLogFlags &= ~1u;
    if (changes) changes();
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    run = StartCelvane(user, args, folder);
    tools = FindWindowNamed("Celvane");
    ASSERT_NE(tools, "") << "the tool window did not appear";
    WaitForProgramIdle();
    DismissSplash();
    view = GraphicWindow();
    ASSERT_NE(view, "") << "the 3D view did not appear";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  std::string folder, user, tools, view;
  ProgramRun run;
};

// Pixels of two pictures of the same size that differ.
int PixelsChanged(const WindowImage &a, const WindowImage &b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  return n;
}

// What is in front when Delete is pressed over the view.
enum class Front { kSurfacesDialog, kTransformationDialog, kSurfaceChooser };

class ViewKeysUnderDialog : public ViewKeysOnX, public testing::WithParamInterface<Front> {};

// Delete with the pointer over the view while Prefs > Surfaces..., Tools >
// Apply Transformation on Current Layer... or the chooser of File > Save >
// Surface waits: the layer stays, and the dialog does what it was asked.
TEST_P(ViewKeysUnderDialog, DeleteOverTheViewLeavesTheLayerToIt) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb"}));
  switch (GetParam()) {
    case Front::kSurfacesDialog: {
      // Filled Triangles, then OK: the choice reaches Default.prf.
      ChooseMenuItem(kPrefsMenu, kSurfacesPrefsItem);
      const std::string surfaces = FindWindowNamed("Surfaces Preferences");
      ASSERT_NE(surfaces, "") << "no Surfaces dialog";
      WaitForProgramIdle();
      ASSERT_NO_FATAL_FAILURE(DeleteOverViewBeside(view, surfaces, kFilledTrianglesH, kFilledTrianglesV));
      EXPECT_TRUE(WindowViewable(view)) << "Delete under the dialog closed the layer";
      Shell("xdotool click 1 sleep 0.3 key Return");
      ASSERT_TRUE(WaitUntil([] { return !WindowShown("Surfaces Preferences"); }, 60.0)) << "the dialog stayed";
      WaitForProgramIdle();
      ASSERT_EQ(InitDefaults(), 1);
      ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
      EXPECT_EQ(surfaceDrawStyle, 2) << "the dialog's choice was not kept";
      break;
    }
    case Front::kTransformationDialog: {
      // Every group selected, a half turn about z typed in: the layer turns.
      ChooseMenuItem(kSelectMenu, kSelectAllItem);
      const WindowImage before = SettledView(view);
      ASSERT_GT(ReadViewContent(before).pixels, 1000);
      ChooseMenuItem(kToolsMenu, kApplyTransformationItem);
      const std::string matrix = FindWindowNamed("Transformation Matrix");
      ASSERT_NE(matrix, "") << "no transformation dialog";
      WaitForProgramIdle();
      ASSERT_NO_FATAL_FAILURE(DeleteOverViewBeside(view, matrix, 10, 10));
      EXPECT_TRUE(WindowViewable(view)) << "Delete under the dialog closed the layer";
      // -1 for x' = x (the field selected first) and for y' = y, four fields on.
      Shell("xdotool type --delay 30 -- -1 && xdotool key --delay 100 Tab Tab Tab Tab && "
            "xdotool type --delay 30 -- -1 && xdotool key Return");
      ASSERT_TRUE(WaitUntil([] { return !WindowShown("Transformation Matrix"); }, 60.0)) << "the dialog stayed";
      ASSERT_TRUE(WindowViewable(view)) << "no layer left to turn";
      EXPECT_GT(PixelsChanged(before, SettledView(view)), 1000) << "OK did not turn the layer";
      break;
    }
    case Front::kSurfaceChooser: {
      // The molecular surface saved under the name typed.
      ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
      WaitForProgramIdle();
      ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveSurfaceItem);
      const std::string chooser = FindWindowNamed("Save");
      ASSERT_NE(chooser, "") << "no chooser for the surface";
      WaitForProgramIdle();
      ASSERT_NO_FATAL_FAILURE(DeleteOverViewBeside(view, chooser, kChooserNameH, kChooserNameV));
      EXPECT_TRUE(WindowViewable(view)) << "Delete under the chooser closed the layer";
      Shell("xdotool type --delay 30 kept.srf && xdotool key Return");
      ASSERT_TRUE(WaitUntil([] { return !WindowShown("Save"); }, 60.0)) << "the chooser stayed";
      WaitForProgramIdle();
      EXPECT_TRUE(FileHasData(folder + "/kept.srf")) << "the chooser wrote no surface";
      break;
    }
  }
  EXPECT_TRUE(WindowViewable(view));
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Fronts, ViewKeysUnderDialog,
                         testing::Values(Front::kSurfacesDialog, Front::kTransformationDialog,
                                         Front::kSurfaceChooser),
                         [](const testing::TestParamInfo<Front> &info) {
                           switch (info.param) {
                             case Front::kSurfacesDialog: return "SurfacesPreferences";
                             case Front::kTransformationDialog: return "TransformationMatrix";
                             default: return "SurfaceChooser";
                           }
                         });

}  // namespace
