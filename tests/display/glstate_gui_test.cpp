// The 3D view's state on a real display: a label leaves the GL as it found it
// (the colour and the lighting of the primitive drawn after it are that
// primitive's own: a bond after a residue label was drawn in the label's grey,
// and unlit lines went dark); an exposure that comes while an operation holds
// the view is redrawn once it lets go, not left grey.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <cstring>
#include <string>
#include <vector>
#include "XToolkit.h"
#include "Events.h"
#include "Windows.h"
#include "QDOffscreen.h"
#include "Quickdraw.h"
#include <GL/gl.h>
#include <GL/glx.h>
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

// Rows of '#' (ink) and '.', cut to the ink's bounding box.
using InkRows = std::vector<std::string>;
InkRows Cropped(const std::vector<std::string> &rows) {
  size_t top = rows.size(), bottom = 0, left = std::string::npos, right = 0;
  for (size_t y = 0; y < rows.size(); y++) {
    const size_t first = rows[y].find('#');
    if (first == std::string::npos) continue;
    top = std::min(top, y);
    bottom = y + 1;
    left = std::min(left, first);
    right = std::max(right, rows[y].rfind('#') + 1);
  }
  InkRows out;
  for (size_t y = top; y < bottom; y++) out.push_back(rows[y].substr(left, right - left));
  return out;
}

// What the view shows from its bottom-left corner, width x height, as rows of
// '#' (white ink) and '.', the top row first.
InkRows ViewInk(int width, int height) {
  glFinish();
  std::vector<unsigned char> pixels(size_t(width * height * 3));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  std::vector<std::string> rows;
  for (int y = height - 1; y >= 0; y--) {
    std::string row;
    for (int x = 0; x < width; x++) row += pixels[size_t(y * width + x) * 3 + 1] > 128 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// A label of the smallest size as the 3D view draws it, white on black.
InkRows LabelInk(const char *text) {
  labelTextSize = 8;
  glViewport(0, 0, 300, 200);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawTextGL(-0.5, 0, 0, text, RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
  return Cropped(ViewInk(300, 200));
}

// The same text drawn by QuickDraw in the face cut from the same misc-fixed
// font (Geneva 10), which maps Mac Roman to its glyphs.
InkRows QuickDrawInk(const char *text) {
  GWorldPtr world = nullptr;
  Rect bounds = {0, 0, 30, 120};
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr || !world) return {};
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  SetGWorld(world, nullptr);
  EraseRect(&bounds);
  TextFont(3);
  TextSize(10);
  MoveTo(4, 20);
  DrawText(text, 0, short(strlen(text)));
  PixMapHandle map = GetGWorldPixMap(world);
  LockPixels(map);
  const char *base = GetPixBaseAddr(map);
  const long rowBytes = GetPixRowBytes(map);
  std::vector<std::string> rows;
  for (int y = 0; y < 30; y++) {
    std::string row;
    for (int x = 0; x < 120; x++) {
      uint32_t p;
      memcpy(&p, base + y * rowBytes + x * 4, 4);
      row += (p & 0xFFFFFF) == 0 ? '#' : '.';
    }
    rows.push_back(row);
  }
  UnlockPixels(map);
  SetGWorld(savedPort, savedDevice);
  DisposeGWorld(world);
  return Cropped(rows);
}

// The ink a display list draws at (8, 12) of a black 48 x 40 view in white,
// called twice (the second glyph where the first one's advance puts it).
std::vector<std::string> ListInk(GLuint list) {
  glViewport(0, 0, 48, 40);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 48, 0, 40, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRasterPos2i(8, 12);
  glCallList(list);
  glCallList(list);
  return ViewInk(48, 40);
}

// Every glyph of the three label fonts, its ink and its advance, is the one
// GLX's own glXUseXFont makes from the same X font, also where the font
// has no glyph.
TEST_F(GLState, LabelGlyphsAreThoseGlxMakesOfTheXFonts) {
  ASSERT_TRUE(GLContextReady());
  Display *d = XtDisplay(glDrawingArea);
  constexpr GLuint kReference = 20000;
  for (int font = 0; font < 3; font++) {
    ASSERT_NE(LabelFontListBase(font), 0u) << font;
    XFontStruct *f = XLoadQueryFont(d, LabelFontName(font));
    ASSERT_NE(f, nullptr) << LabelFontName(font);
    glXUseXFont(f->fid, 0, 256, int(kReference));
    XFreeFont(d, f);
    int differing = 0, inked = 0;
    for (GLuint c = 0; c < 256; c++) {
      const std::vector<std::string> ours = ListInk(LabelFontListBase(font) + c), glx = ListInk(kReference + c);
      for (const std::string &row : glx) inked += row.find('#') != std::string::npos;
      if (ours != glx && differing++ < 3) {
        std::string both;
        for (size_t y = 0; y < ours.size(); y++) both += ours[y] + "  " + glx[y] + "\n";
        ADD_FAILURE() << "font " << font << ", glyph " << c << " (ours, then GLX's):\n" << both;
      }
    }
    EXPECT_EQ(differing, 0) << "glyphs of font " << font << " unlike GLX's";
    EXPECT_GT(inked, 95 * 5) << "font " << font << " drew next to nothing";
    glDeleteLists(kReference, 256);
  }
}

// Distances end in the angstrom sign, angles in the degree sign (Mac Roman
// 0x81 and 0xA1): the labels of the 3D view draw them, as their glyphs.
TEST_F(GLState, LabelsDrawTheAngstromAndDegreeSigns) {
  ASSERT_TRUE(GLContextReady());
  for (const char *text : {"\x81", "\xA1", "2.87\x81", "109.5\xA1"}) {
    const InkRows expected = QuickDrawInk(text);
    ASSERT_FALSE(expected.empty()) << text;
    EXPECT_EQ(LabelInk(text), expected) << text;
  }
}

}  // namespace
