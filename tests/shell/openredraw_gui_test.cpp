// File > Open in the real program on the X display, with a structure shown:
// once the chooser has gone, the part of the 3D view it covered is drawn
// again before the load asks anything (here how many models of an NMR file
// to read), not left as the chooser's picture under the question.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "model/settings.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

// File > Open PDB File… and the first row of the open chooser's list.
constexpr short kOpenItem = 1;
constexpr int kFirstRowH = 60, kFirstRowV = 61;
// Title bar and border around a window's content, as the Toolbox draws them.
constexpr int kTitleBar = 19, kBorder = 2;

struct Box {
  int left, top, right, bottom;
};

// Of the pixels inside box and outside hole (in the view's coordinates),
// the share that two pictures of the view have alike.
double AlikeShare(const WindowImage &a, const WindowImage &b, const Box &box, const Box &hole) {
  if (a.width == 0 || a.width != b.width || a.height != b.height) return 0;
  int alike = 0, all = 0;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, a.height); y++)
    for (int x = std::max(box.left, 0); x < std::min(box.right, a.width); x++) {
      if (x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom) continue;
      const unsigned char *p = a.At(x, y), *q = b.At(x, y);
      alike += p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
      all++;
    }
  return all ? double(alike) / all : 0;
}

// The window's frame in the view's coordinates.
Box FrameInView(const WindowPlace &w, const WindowPlace &view) {
  return {w.x - view.x - kBorder, w.y - view.y - kTitleBar - kBorder, w.x + w.width - view.x + kBorder,
          w.y + w.height - view.y + kBorder};
}

TEST(OpenRedrawOnX, TheViewUnderTheChooserIsDrawnAgainBeforeTheLoadAsksForTheModels) {
  const std::string folder = ScratchFolder("openredraw_gui"), user = ScratchFolder("openredraw_gui_user");
  for (const char *name : {"1ubq.pdb", "1d3z.pdb"}) {
    std::ifstream in(FixturePath(name));
    std::ofstream(folder + "/" + name) << in.rdbuf();
  }
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  ProgramRun run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  const WindowPlace v = PlaceOf(view);
  const WindowImage before = SettledView(view);

  ChooseMenuItem(kFileMenu, kOpenItem);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  const Box covered = FrameInView(PlaceOf(chooser), v);
  ASSERT_GT(std::min(covered.right, v.width) - std::max(covered.left, 0), 100) << "the chooser is not over the view";
  ASSERT_GT(std::min(covered.bottom, v.height) - std::max(covered.top, 0), 100) << "the chooser is not over the view";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);  // 1d3z.pdb, twenty models

  const std::string question = FindWindowNamed("This File Contains More Than One Model");
  ASSERT_NE(question, "") << "the model count was not asked";
  const Box asking = FrameInView(PlaceOf(question), v);
  // The scene has not changed yet: where the chooser was, the view shows
  // what it showed before.
  double alike = 0;
  WaitUntil([&] { return (alike = AlikeShare(CaptureWindow(view), before, covered, asking)) > 0.9; }, 10);
  EXPECT_GT(alike, 0.9) << "the view keeps the chooser's picture while the load asks";

  // Cancel: the run ends with the test.
  KeysIn(question, 20, 20, "key Escape");
}

// While the chooser is up, the view it does not cover shows the scene: the
// File menu's place is drawn again at once, not left grey until the chooser
// closes.
TEST(OpenRedrawOnX, TheViewAroundTheChooserShowsTheSceneWhileItIsUp) {
  const std::string folder = ScratchFolder("openredraw_gui_open"), user = ScratchFolder("openredraw_gui_open_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  }
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  ProgramRun run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";
  const WindowPlace v = PlaceOf(view);
  const WindowImage before = SettledView(view);

  ChooseMenuItem(kFileMenu, kOpenItem);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  const Box covered = FrameInView(PlaceOf(chooser), v), whole = {0, 0, v.width, v.height};
  double alike = 0;
  WaitUntil([&] { return (alike = AlikeShare(CaptureWindow(view), before, whole, covered)) > 0.99; }, 10);
  EXPECT_GT(alike, 0.99) << "the view around the chooser is not the scene (the menu's place left undrawn)";
  KeysIn(chooser, 200, 20, "key Escape");
}

}  // namespace
