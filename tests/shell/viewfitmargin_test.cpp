// '=' over the 3D view fits the scene with a margin on every side: two
// ubiquitins one above the other (a scene taller than the window) and the
// same pair turned a quarter about the view axis (a wide one).  Every atom
// the view draws (backbone atoms, side chains hidden) lies inside the window
// and clear of its edges, so neither the top nor the bottom of the scene is
// cut or touches the edge, whatever the window's shape.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "HeadlessTest.h"
#include "Windows.h"
#include "display/gldraw.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/keys.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/windowslots.h"

namespace {

// Where the fitted scene's drawn atoms lie, in window pixels (y down).
struct DrawnExtent {
  int left = 32767, top = 32767, right = -32768, bottom = -32768;
};

DrawnExtent ExtentOfDrawnAtoms() {
  SetViewGL();  // the matrices of the view as it is drawn now
  DrawnExtent e;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (uint32_t g = 0; g < layerTable[l].groupCount; g++) {
      const Group *group = layerTable[l].groups[g];
      if (!(group->flags & kGroupShown)) continue;
      for (int a = 0; a < std::min<int>(group->atomCount, 4); a++) {
        const Point3D p = GroupAtoms(group)[a];
        if (IsMissing(p)) continue;
        short at[2];
        ProjectPointGL(at, &p);
        e.left = std::min<int>(e.left, at[0]);
        e.right = std::max<int>(e.right, at[0]);
        e.top = std::min<int>(e.top, at[1]);
        e.bottom = std::max<int>(e.bottom, at[1]);
      }
    }
  return e;
}

class ViewFitMargin : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    const std::string folder = ResetLayerState("viewfitmargin");
    const std::string copy = FixtureWithoutHetatms("1ubq.pdb", folder);
    ASSERT_EQ(1, LoadForTest(copy));
    ASSERT_EQ(1, LoadForTest(copy));
    // The second copy 45 A above the first; only the backbone shown.
    TranslateLayerY(1, 45);
    for (short l = 0; l <= lastLayerIndex; l++) {
      layerTable[l].flags |= kLayerVisible | kLayerMovable;
      for (uint32_t g = 0; g < layerTable[l].groupCount; g++) {
        layerTable[l].groups[g]->flags |= kGroupShown;
        layerTable[l].groups[g]->flags &= ~uint32_t(kGroupSideChainShown);
      }
    }
    Rect r = {100, 100, 160, 820};
    toolbarSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\4Tool", true, noGrowDocProc, WindowPtr(-1), false, 0);
    graphicWindowSlot.window = WindowPtr(1);  // counts as open; nothing is drawn
    viewAngle = 30;
  }
  void TearDown() override {
    graphicWindowSlot.window = nullptr;
    DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
    CloseLoadedLayers();
  }
};

TEST_F(ViewFitMargin, EqualsLeavesAMarginOnEverySideTallOrWide) {
  const struct {
    const char *scene;
    short width, height;  // of the view
    double turn;          // degrees about the view axis before the key
  } cases[] = {
      {"tall scene, wide window", 640, 480, 0},  {"wide scene, wide window", 640, 480, 90},
      {"tall scene, tall window", 480, 640, 0},  {"wide scene, tall window", 480, 640, 90},
      {"tall scene, square window", 500, 500, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scene);
    viewWidth = c.width;
    viewHeight = c.height;
    halfViewWidth = short(c.width / 2);
    halfViewHeight = short(c.height / 2);
    UpdatePerspective();
    if (c.turn != 0) SetRotationAndRotate(0, 0, c.turn, false);
    DoKeyDown(graphicWindowSlot.window, '=', false, false, false);
    const DrawnExtent e = ExtentOfDrawnAtoms();
    // The fit keeps the scene's box one zoom step (a tenth) inside the
    // window's half-width and half-height: a twenty-fifth of each side is
    // clear of atoms.
    const int marginX = viewWidth / 25, marginY = viewHeight / 25;
    EXPECT_GE(e.top, marginY) << "the top of the scene touches or leaves the window";
    EXPECT_LE(e.bottom, viewHeight - 1 - marginY) << "the bottom of the scene touches or leaves the window";
    EXPECT_GE(e.left, marginX) << "the left of the scene touches or leaves the window";
    EXPECT_LE(e.right, viewWidth - 1 - marginX) << "the right of the scene touches or leaves the window";
    if (c.turn != 0) SetRotationAndRotate(0, 0, -c.turn, false);
  }
}

}  // namespace
