// A label leaves the GL as it found it: the colour and the lighting of the
// primitive drawn after it are that primitive's own (a bond after a residue
// label was drawn in the label's grey, and unlit lines went dark).
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "XToolkit.h"
#include "Windows.h"
#include <GL/gl.h>
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "toolbox/x11testutil.h"
#include "windows/windowslots.h"

namespace {

TEST(LabelState, DrawTextGLRestoresColourAndLighting) {
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  static const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize}};
  ASSERT_TRUE(StartToolboxOnX("labelstate_gui_test", files, 2));
  CloseLoadedLayers();
  InitSessionState();
  InitDefaults();
  // The 3D view opens under the tool window.
  Rect r = {40, 20, 140, 420};
  toolbarSlot.window =
      NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true, noGrowDocProc, WindowPtr(-1), false, 0);
  toolbarSlot.rect = {0, 0, 100, 400};
  linkToolAndGraphicWindow = 0;
  graphicWindowSlot.savedLeft = 400;
  graphicWindowSlot.savedTop = 300;
  OpenGLWindow(300, 200);
  ASSERT_TRUE(GLWindowOpen());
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
  render3D = 0;
  CloseGLWindow();
  DisposeWindow(toolbarSlot.window);
  toolbarSlot.window = nullptr;
}

}  // namespace
