// The 3D view without a display: key names to Mac characters, the view
// matrices against GLU's projection, the Targa layout, the thinning of a
// drag, and which files may reach X and GL.
#include <gtest/gtest.h>
#include <GL/glu.h>
#include <dirent.h>
#include <unistd.h>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/scene.h"
#include "display/splash.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "windows/messages.h"

namespace {

// Printable keys map to their own character and the arrows to the codes 28 to 31. Return gives 13
// but the keypad's Enter gives 3, so the two stay distinguishable. A name outside the table's
// known keys, the empty name and a null pointer must all give -1.
TEST(GLKeys, KeyNamesGiveMacCharacters) {
  const struct {
    const char *name;
    int c;
  } cases[] = {
      {"a", 'a'},          {"Z", 'Z'},          {"1", '1'},          {"period", '.'},   {"equal", '='},
      {"slash", '/'},      {"ampersand", '&'},  {"asterisk", '*'},   {"comma", ','},    {"minus", '-'},
      {"plus", '+'},       {"parenleft", '('},  {"parenright", ')'}, {"apostrophe", '\''}, {"quotedbl", '"'},
      {"dollar", '$'},     {"percent", '%'},    {"numbersign", '#'}, {"space", ' '},    {"exclam", '!'},
      {"Left", 28},        {"Right", 29},       {"Up", 30},          {"Down", 31},      {"Return", 13},
      {"Escape", 27},      {"Tab", 9},          {"KP_Enter", 3},     {"Delete", 127},   {"KP_Add", '+'},
      {"KP_Subtract", '-'}, {"KP_Multiply", '*'}, {"KP_Divide", '/'},
      // Keys the view ignores.
      {"F1", -1},          {"BackSpace", -1},   {"Shift_L", -1},     {"semicolon", -1}, {"", -1},
  };
  for (const auto &k : cases) EXPECT_EQ(MacCharOfKeyName(k.name), k.c) << k.name;
  EXPECT_EQ(MacCharOfKeyName(nullptr), -1);
}

TEST(GLKeys, ShiftFollowsAUSKeyboard) {
  // The two strings run in parallel: the character at index i of the first becomes the one at
  // index i of the second, so an insertion in one needs its partner in the other.
  const char from[] = "',-./0123456789;=`", to[] = "\"<_>?)!@#$%^&*(:+~";
  for (int i = 0; from[i]; i++) EXPECT_EQ(ShiftMacChar(from[i]), to[i]) << from[i];
  // Letters, and characters outside 39..96, stay as they are.
  for (char c : {'a', 'q', 'A', '[', '&', ' ', char(28), char(127)}) EXPECT_EQ(ShiftMacChar(c), c) << int(c);
}

// The matrices are computed from global view settings, so each test starts from the same mono,
// undragged 640 by 480 view. What a test sets beyond these globals carries over to the next one.
class ViewMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewWidth = 640;
    viewHeight = 480;
    viewAngle = 30;
    eyeDistance = 895.7;
    viewZoom = 12.5;
    stereoOn = 0;
    mouseDragging = 0;
    currentEye = 0;
  }
};

// ProjectPointGL answers what gluProject gives for the same matrices.
TEST_F(ViewMatrixTest, ProjectionMatchesGLU) {
  // One mono layout, then stereo modes with either eye. The viewport differs between them, so a
  // projection that ignored its offset or size would fail here.
  const struct {
    uint8_t stereo;
    uint16_t mode;
    int eye;
  } layouts[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {1, 2, 1}};
  const Point3D points[] = {{0, 0, 0}, {10, -5, 3}, {-20, 15, -30}, {3.3, 7.7, 40}, {-1, -1, 60}};
  for (const auto &l : layouts) {
    stereoOn = l.stereo;
    stereoMode = l.mode;
    currentEye = l.eye;
    SetViewGL();
    GLint vp[4];
    for (int i = 0; i < 4; i++) vp[i] = viewMatrices.viewport[i];
    for (const Point3D &p : points) {
      GLdouble wx, wy, wz;
      // gluProject is plain arithmetic on the matrices passed in, so it can serve as the reference
      // without a GL context.
      ASSERT_EQ(gluProject(p.x, p.y, p.z, viewMatrices.modelView, viewMatrices.projection, vp, &wx, &wy, &wz),
                GL_TRUE);
      short at[2];
      ProjectPointGL(at, &p);
      EXPECT_EQ(at[0], short(wx)) << int(l.stereo) << l.mode << l.eye << " x of " << p.x;
      // GL counts window rows from the bottom, the view from the top. The truncation comes before
      // the flip: a wy of 200.7 must give 480 - 200 = 280, whereas flipping first would give 279.
      EXPECT_EQ(at[1], viewHeight - short(wy)) << int(l.stereo) << l.mode << l.eye << " y of " << p.y;
    }
  }
}

TEST_F(ViewMatrixTest, MatricesAreGLUs) {
  // gluPerspective and gluLookAt need a context; their formulas do not.
  double m[16];
  ComputePerspective(30, 640.0 / 480, 10, 1000, m);
  // Half the 30 degree field of view, so f is about 3.732 and m[0], scaled by 480/640, about
  // 2.799.
  double f = 1 / std::tan(15 * M_PI / 180);
  EXPECT_NEAR(m[0], f * 480 / 640, 1e-12);
  EXPECT_NEAR(m[5], f, 1e-12);
  // The depth terms for near 10 and far 1000: -(1000 + 10) / (1000 - 10), and below it -2 * 1000 *
  // 10 / (1000 - 10). The matrix is column-major, so m[14] is the translation of z.
  EXPECT_NEAR(m[10], -1010.0 / 990, 1e-12);
  EXPECT_NEAR(m[14], -20000.0 / 990, 1e-12);
  EXPECT_EQ(m[11], -1);
  SetViewGL();
  // The eye at eyeDistance / viewZoom on +z, looking at the origin.
  EXPECT_NEAR(viewMatrices.modelView[14], -float(eyeDistance / viewZoom), 1e-4);
  const int32_t whole[4] = {0, 0, 640, 480};
  for (int i = 0; i < 4; i++) EXPECT_EQ(viewMatrices.viewport[i], whole[i]);
}

TEST_F(ViewMatrixTest, StereoViewportsFollowTheLayout) {
  stereoOn = 1;
  stereoVerticalOffset = 10;
  // Mode 0 gives eye 0 the right half and eye 1 the left. Mode 1 stacks the images: with the
  // offset of 10 each is 200 rows high, leaving rows 200 to 280 empty around the middle at 240.
  // Modes 2 and 4 keep the whole window.
  const struct {
    uint16_t mode;
    int eye;
    int32_t vp[4];
  } cases[] = {
      {0, 0, {320, 0, 320, 480}}, {0, 1, {0, 0, 320, 480}},   {1, 0, {0, 0, 640, 200}},
      {1, 1, {0, 280, 640, 200}}, {2, 0, {0, 0, 640, 480}},   {4, 1, {0, 0, 640, 480}},
  };
  for (const auto &c : cases) {
    stereoMode = c.mode;
    currentEye = c.eye;
    SetViewGL();
    for (int i = 0; i < 4; i++) EXPECT_EQ(viewMatrices.viewport[i], c.vp[i]) << c.mode << " eye " << c.eye;
  }
  // A drag without real-time stereo draws one image over the whole window.
  mouseDragging = 1;
  realTimeStereo = 0;
  // Mode 0 would otherwise halve the width to 320, so a width of 640 shows that the drag overrode
  // the split.
  stereoMode = 0;
  SetViewGL();
  EXPECT_EQ(viewMatrices.viewport[2], 640);
}

// The switch between 666 and 667 groups fits a cost of 15 lines a group: 9990 stays within the
// limit of 10000, 10005 exceeds it. Without a drag the same 667 groups are drawn in full.
TEST(GLRender, DragThinningStartsAboveTheLineLimit) {
  motionLineLimit = 10000;
  const struct {
    uint8_t dragging;
    uint32_t groups;
    bool thinned;
  } cases[] = {{1, 666, false}, {1, 667, true}, {0, 667, false}, {1, 0, false}, {1, 100000, true}};
  for (const auto &c : cases) {
    mouseDragging = c.dragging;
    EXPECT_EQ(MotionThinning(c.groups), c.thinned) << int(c.dragging) << " " << c.groups;
  }
  // The flag is global and this test has no fixture to reset it.
  mouseDragging = 0;
}

TEST(GLRender, DotDensitiesGiveTheirSteps) {
  // Each step divides 360 exactly, so a circle closes on a whole number of dots. The end indexes 0
  // and 13 give 36, the same as index 3.
  const double steps[] = {36, 60, 40, 36, 30, 24, 20, 18, 15, 12, 9, 6, 3, 36};
  for (uint16_t i = 0; i < 14; i++) EXPECT_EQ(DotStepDegrees(i), steps[i]) << i;
}

TEST(GLRender, NothingIsDrawnWithoutAWindow) {
  drawingBusy = 0;
  RedrawGL();
  EXPECT_EQ(drawingBusy, 0);
  EXPECT_FALSE(RedrawGLUnswapped());
}

TEST(Picture, HeaderOfA600By400View) {
  unsigned char h[18];
  MakeTGAHeader(600, 400, h);
  // Sizes are stored low byte first: 600 is 0x0258 and 400 is 0x0190. The last byte, 0x20, marks
  // the rows as running from the top.
  const unsigned char expected[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0x90, 0x01, 24, 0x20};
  for (int i = 0; i < 18; i++) EXPECT_EQ(h[i], expected[i]) << "byte " << i;
  MakeTGAHeader(70000, 1, h);  // the low 16 bits
  // 70000 does not fit in 16 bits and leaves 4464.
  EXPECT_EQ(h[12] | h[13] << 8, 70000 & 0xFFFF);
}

TEST(Picture, RowsAreBlueGreenRed) {
  const unsigned char rgb[6] = {10, 20, 30, 200, 100, 50};
  unsigned char bgr[6];
  // The count is in pixels, not bytes; red and blue change places and green stays.
  RGBRowToBGR(rgb, bgr, 2);
  const unsigned char expected[6] = {30, 20, 10, 50, 100, 200};
  for (int i = 0; i < 6; i++) EXPECT_EQ(bgr[i], expected[i]);
}

// A path the picture cannot take whole is refused, not cut to another name;
// without the window nothing is written.
TEST(Picture, RefusedWithoutAWindowOrWithAPathTooLong) {
  std::string dir = ScratchFolder("picture");
  // The padding makes the path 305 characters long whatever the scratch folder's own length.
  std::string longPath = dir + "/" + std::string(300 - dir.size(), 'p') + ".tga";
  shownMessages.clear();
  EXPECT_EQ(DumpScreenTGA(longPath.c_str()), 1);
  // Must hold before the first message is indexed. No window is open here either, so getting the
  // file message alone shows that the path is checked first.
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Could not open output file.");
  EXPECT_EQ(DumpScreenTGA((dir + "/view.tga").c_str()), 1);
  EXPECT_EQ(shownMessages.back(), "The 3D window is not open.");
  EXPECT_NE(access((dir + "/view.tga").c_str(), F_OK), 0);
  // The name a cut to 255 characters would have produced must not exist.
  EXPECT_NE(access(longPath.substr(0, 255).c_str(), F_OK), 0);
}

// Only the Toolbox and the OpenGL window files of display/ reach X and GL.
TEST(PlatformSeam, OnlyTheWindowFilesIncludeXOrGL) {
  // Matches the text of direct includes only. Headers are scanned as files in their own right.
  const std::regex platform("#include\\s*[<\"](X11/|Xm/|GL/|XToolkit\\.h)");
  const std::set<std::string> allowed = {"glwindow.cpp", "glrender.cpp", "glextras.cpp",
                                         "splash.cpp",   "mutationpopup.cpp", "glwindowx.h", "ribbonsgl.cpp", "glbatch.cpp"};
  for (const char *folder : {"model", "display", "shell", "windows", "prefs", "building", "forcefield", "surfaces"}) {
    std::string dir = std::string(CELVANE_SOURCE_DIR) + "/" + folder;
    DIR *d = opendir(dir.c_str());
    // A renamed or missing folder fails the test instead of passing with nothing scanned.
    ASSERT_NE(d, nullptr) << dir;
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() < 3 || (name.substr(name.size() - 2) != ".h" && name.substr(name.size() - 4) != ".cpp"))
        continue;
      std::ifstream in(dir + "/" + name);
      std::string line;
      bool reaches = false;
      while (std::getline(in, line))
        if (std::regex_search(line, platform)) reaches = true;
      // The allowed names count only inside display; a file of the same name in another folder is
      // still reported.
      bool mayReach = std::string(folder) == "display" && allowed.count(name);
      EXPECT_FALSE(reaches && !mayReach) << folder << "/" << name;
    }
    closedir(d);
  }
}

}  // namespace
