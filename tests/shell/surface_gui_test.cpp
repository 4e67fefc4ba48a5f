// The molecular surface in the real program on the X display, as a user
// makes it: Tools > Compute Molecular Surface covers the model loaded from
// the command line with the surface's mesh (coloured by element, the
// default), and File > Discard > Surface takes it away again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

constexpr short kComputeSurfaceItem = 2;
constexpr short kDiscardItem = 13, kSurfaceItem = 1, kQuitItem = 19;

void CopyFile(const std::string &from, const std::string &to) {
  Shell("cp '" + from + "' '" + to + "'");
}

// Pixels that differ between two pictures of the same size.
int ChangedPixels(const WindowImage &a, const WindowImage &b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++) {
      const unsigned char *p = a.At(x, y), *q = b.At(x, y);
      n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    }
  return n;
}

TEST(SurfaceOnX, ComputedSurfaceCoversTheModelAndDiscardTakesItAway) {
  const std::string user = ScratchFolder("surface_gui_user"), models = ScratchFolder("surface_gui_model");
  CopyFile(FixturePath("1ubq.pdb"), models + "/1ubq.pdb");
  ProgramRun run = StartCelvane(user, {models + "/1ubq.pdb"});
  ASSERT_NE(FindWindowNamed("Celvane"), "");
  WaitForProgramIdle();
  DismissSplash();
  ASSERT_TRUE(CloseLoadLogWindow());
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "");
  const WindowImage model = SettledView(view);
  const ViewContent before = ReadViewContent(model);
  ASSERT_GT(before.pixels, 5000);

  ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
  const WindowImage surface = SettledView(view);
  const ViewContent covered = ReadViewContent(surface);
  // The mesh covers more of the window than the sticks did, around the
  // same middle.
  EXPECT_GT(covered.pixels, before.pixels * 3 / 2) << "no surface was drawn";
  EXPECT_GT(ChangedPixels(model, surface), before.pixels / 2);
  EXPECT_NEAR(covered.middleX, before.middleX, 40);
  EXPECT_NEAR(covered.middleY, before.middleY, 40);
  EXPECT_NE(access((user + "/tmpsrf.bin").c_str(), F_OK), 0) << "the triangle file was left behind";

  ChooseSubMenuItem(kFileMenu, kDiscardItem, kDiscardMenu, kSurfaceItem);
  const WindowImage discarded = SettledView(view);
  EXPECT_LT(ChangedPixels(model, discarded), before.pixels / 50) << "the surface stayed";

  ChooseMenuItem(kFileMenu, kQuitItem);
  EXPECT_EQ(WaitForExit(run, 30), 0);
}

}  // namespace
