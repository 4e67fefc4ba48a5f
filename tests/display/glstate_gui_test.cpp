// The 3D view's state on a real display: a label leaves the GL as it found it
// (the colour and the lighting of the primitive drawn after it are that
// primitive's own: a bond after a residue label was drawn in the label's grey,
// and unlit lines went dark); an exposure that comes while an operation holds
// the view is redrawn once it lets go, not left grey.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "XToolkit.h"
#include "Events.h"
#include "Windows.h"
#include <GL/gl.h>
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/glwindowx.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "toolbox/x11testutil.h"
#include "windows/windowslots.h"

namespace {

bool StartProgram() {
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  return StartProgramOnX("glstate_gui_test");
}

void Pump(int ticks) { PumpEventsFor(ticks); }

// The 3D view open under a tool window, as the program opens it.
class GLState : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartProgram());
    CloseLoadedLayers();
    InitSessionState();
    InitDefaults();
    Rect r = {40, 20, 140, 420};
    toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true,
                                    noGrowDocProc, WindowPtr(-1), false, 0);
    toolbarSlot.rect = {0, 0, 100, 400};
    linkToolAndGraphicWindow = 0;
    graphicWindowSlot.savedLeft = 400;
    graphicWindowSlot.savedTop = 300;
    OpenGLWindow(300, 200);
    ASSERT_TRUE(GLWindowOpen());
  }
  void TearDown() override {
    render3D = 0;
    drawingBusy = 0;
    redrawFlags = 0;
    CloseGLWindow();
    if (toolbarSlot.window) DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
  }
};

TEST_F(GLState, AnExposureWhileAnOperationHoldsTheViewIsRedrawnAfterIt) {
  Pump(20);
  redrawFlags = 0;
  drawingBusy = 1;  // as a command holds it while its dialog is up
  XClearArea(XtDisplay(glDrawingArea), XtWindow(glDrawingArea), 10, 10, 50, 50, True);
  XSync(XtDisplay(glDrawingArea), False);
  for (int i = 0; i < 50 && !(redrawFlags & 0x1); i++) Pump(2);
  drawingBusy = 0;
  EXPECT_TRUE(redrawFlags & 0x1) << "the refused redraw was dropped";
}

TEST_F(GLState, DrawTextGLRestoresColourAndLighting) {
  ASSERT_TRUE(GLContextReady());
  const RGBColor grey = {0x4000, 0x4000, 0x4000};
  struct Case {
    uint8_t render3D;
    bool lit;
  } cases[] = {{0, false}, {0, true}, {1, true}, {1, false}};
  for (const Case &c : cases) {
    render3D = c.render3D;
    if (c.lit)
      glEnable(GL_LIGHTING);
    else
      glDisable(GL_LIGHTING);
    glColor4f(0.9f, 0.5f, 0.1f, 1);
    DrawTextGL(0, 0, 0, "LEU8", grey);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(0.9f, colour[0]) << int(c.render3D) << c.lit;
    EXPECT_FLOAT_EQ(0.5f, colour[1]);
    EXPECT_FLOAT_EQ(0.1f, colour[2]);
    EXPECT_EQ(c.lit, bool(glIsEnabled(GL_LIGHTING))) << int(c.render3D);
  }
}

}  // namespace
