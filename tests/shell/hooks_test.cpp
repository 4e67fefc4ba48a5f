// The hooks the shell installs in the layers below it: the 3D window's
// presses, drags and keys, the map dialog of a map read, the Cavities window
// of a discarded surface.
#include <gtest/gtest.h>
#include "HeadlessTest.h"
#include "display/viewinput.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/drag.h"
#include "shell/hooks.h"
#include "support/loading.h"
#include "surfaces/mapread.h"
#include "surfaces/surface.h"
#include "windows/mapdialog.h"

namespace {

class ShellHooks : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    InstallShellHooks();
    pickStage = kNoPick;
    torsionToolActive = 0;
    drawDirectlyOnScreen = 1;  // no redraws in these tests
  }
};

TEST_F(ShellHooks, EveryEntryIsFilled) {
  EXPECT_TRUE(viewInput.press && viewInput.drag && viewInput.release && viewInput.resetDrag && viewInput.key);
  EXPECT_EQ(mapParamsHook, EditMapParams);
  EXPECT_NE(surfaceDiscardedHook, nullptr);
}

// A press chooses the drag of its button for the drag that follows; the
// release gives back the drag chosen before (the tool window's mode).
TEST_F(ShellHooks, APressChoosesTheDragOfItsButtonUntilTheRelease) {
  struct {
    short button;
    bool shift;
    DragHandler drag;
  } cases[] = {{1, false, DragRotate}, {1, true, DragSlab}, {2, false, DragTranslate}, {3, false, DragZoom}};
  for (auto &c : cases) {
    dragHandler = DragZoom;
    viewInput.press(c.button, 10, 10, c.shift, false, false);
    EXPECT_EQ(dragHandler, c.drag) << c.button << c.shift;
    viewInput.drag(1, 0, 0, false, false);
    viewInput.release();
    EXPECT_EQ(dragHandler, DragZoom) << c.button << c.shift;
  }
  dragHandler = DragZoom;
  viewInput.resetDrag();
  EXPECT_EQ(dragHandler, DragRotate);
}

}  // namespace
