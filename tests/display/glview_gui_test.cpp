// The 3D view on a real X display (Xvfb with GLX, Mesa's software renderer):
// opening on 1ubq, the picture of the view against the screen, resizing and
// closing, keys and buttons as a user sends them with xdotool, the mutation
// pop-up, and hardware stereo refused without the video-mode extension.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "XToolkit.h"
#include <GL/gl.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Events.h"
#include "PortingKitX.h"
#include "Windows.h"
#include "building/mutation.h"
#include "shell/tools/mutationtool.h"
#include "building/rotamers.h"
#include "building/torsiontool.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/glwindowx.h"
#include "display/mutationpopup.h"
#include "display/scene.h"
#include "display/view.h"
#include "display/splash.h"
#include "display/viewinput.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "shell/drag.h"
#include "shell/pickstate.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/guistart.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/userscript.h"
#include "toolbox/host/host.h"
#include "toolbox/x11testutil.h"
#include "windows/messages.h"
#include "windows/graphicwindow.h"
#include "windows/windowslots.h"

namespace {

bool StartProgram() {
  // Mesa's softpipe reads back exactly what it drew.
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  return StartProgramOnX("glview_gui_test");
}

Display *display() { return XtDisplay(GetApplicationShell()); }

void Pump(int ticks) { PumpEventsFor(ticks); }

void Xdotool(const std::string &args) {
  XSync(display(), False);
  ASSERT_EQ(system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
  Pump(6);
}

// The steps that answer the program's message alert with Return.
std::string OkTheMessage() {
  return AwaitWindow("alert", {"message alert", "window", "", 396, 193}) +
         "; xdotool mousemove --window $alert 200 100 key Return";
}

// Screen position of the drawing area's point (x, y).
void AreaOnScreen(int x, int y, int *sx, int *sy) {
  Window child;
  XTranslateCoordinates(display(), XtWindow(glDrawingArea), DefaultRootWindow(display()), x, y, sx, sy, &child);
}

std::string ScreenPoint(int x, int y) {
  int sx, sy;
  AreaOnScreen(x, y, &sx, &sy);
  return std::to_string(sx) + " " + std::to_string(sy);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> header, bgr;  // rows from the top
};

Picture ReadTGA(const std::string &path) {
  Picture p;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return p;
  p.header.resize(18);
  if (fread(p.header.data(), 1, 18, f) == 18) {
    p.width = p.header[12] | p.header[13] << 8;
    p.height = p.header[14] | p.header[15] << 8;
    p.bgr.resize(size_t(p.width) * p.height * 3);
    p.bgr.resize(fread(p.bgr.data(), 1, p.bgr.size(), f));
  }
  fclose(f);
  return p;
}

size_t MoleculePixels(const Picture &p) {
  unsigned char bg[3] = {uint8_t(defaultColour.blue >> 8), uint8_t(defaultColour.green >> 8),
                         uint8_t(defaultColour.red >> 8)};
  size_t n = 0;
  for (size_t i = 0; i + 2 < p.bgr.size(); i += 3)
    if (std::abs(p.bgr[i] - bg[0]) + std::abs(p.bgr[i + 1] - bg[1]) + std::abs(p.bgr[i + 2] - bg[2]) > 30) n++;
  return n;
}

class GLViewOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
    // Not ResetForLoading: its dialog reset would put the headless host back.
    CloseLoadedLayers();
    InitSessionState();
    InitDefaults();
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    Rect r = {40, 20, 140, 420};
    toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true, noGrowDocProc, WindowPtr(-1), false, 0);
    toolbarSlot.rect = {0, 0, 100, 400};
    ASSERT_NE(toolbarSlot.window, nullptr);
    ASSERT_NE(GetMacWindowWidget(toolbarSlot.window), nullptr) << tbhost::CurrentHost()->name;
    ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
    layerTable[0].flags |= kLayerMovable;  // drags have something to move
    linkToolAndGraphicWindow = 0;
    graphicWindowSlot.savedLeft = 500;
    graphicWindowSlot.savedTop = 300;
    OpenGLWindow(600, 400);
    ASSERT_TRUE(GLWindowOpen());
    CenterAndFitVisible();
    Pump(10);
    shownMessages.clear();
  }
  void TearDown() override {
    CloseMutationMenu(false);
    CloseGLWindow();
    CloseLoadedLayers();
    // A load through the program opens its Control Panel: left on the
    // display, it stood over the panel of a program a later test starts.
    DisposeWindowRef(&controlPanelSlot);
    if (toolbarSlot.window) DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
    Pump(3);
  }
};

TEST_F(GLViewOnX, OpensTitledWithTheMoleculeDrawn) {
  char *title = nullptr;
  ASSERT_TRUE(XFetchName(display(), XtWindow(glShell), &title));
  EXPECT_STREQ(title, "Celvane accellerated with OpenGL");
  XFree(title);
  EXPECT_EQ(std::string(XtName(glDrawingArea)), "GLdrawingArea");
  EXPECT_EQ(graphicWindowSlot.window, reinterpret_cast<WindowPtr>(1));
  EXPECT_EQ(viewWidth, 600);
  EXPECT_EQ(viewHeight, 400);

  std::string path = ScratchFolder("glview") + "/view.tga";
  ASSERT_EQ(DumpScreenTGA(path.c_str()), 0);
  Picture p = ReadTGA(path);
  const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0x90, 0x01, 24, 0x20};
  for (int i = 0; i < 18; i++) EXPECT_EQ(p.header[i], header[i]) << "byte " << i;
  ASSERT_EQ(p.bgr.size(), 600u * 400 * 3);
  // Not blank and not the background alone: the molecule covers a good part.
  size_t molecule = MoleculePixels(p);
  EXPECT_GT(molecule, 600u * 400 / 100) << "pixels of the molecule";
  EXPECT_LT(molecule, 600u * 400 * 9 / 10);

  // The file holds what the screen shows, row by row from the top.
  Pump(5);
  XImage *img = XGetImage(display(), XtWindow(glDrawingArea), 0, 0, 600, 400, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  size_t differ = 0;
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 600; x++) {
      unsigned long px = XGetPixel(img, x, y);
      const unsigned char *q = &p.bgr[(size_t(y) * 600 + x) * 3];
      int b = int(px & 0xFF), g = int((px >> 8) & 0xFF), r = int((px >> 16) & 0xFF);
      if (std::abs(b - q[0]) + std::abs(g - q[1]) + std::abs(r - q[2]) > 6) differ++;
    }
  XDestroyImage(img);
  EXPECT_LT(differ, 600u * 400 / 200) << "pixels that differ from the screen";
}

// The picture replaces a file the way every save does: another name of the
// old file (a hard link) keeps the old content, a symbolic link keeps
// pointing at the new picture, and a read-only file is refused by name.
TEST_F(GLViewOnX, ThePictureReplacesTheOldFileAsEverySaveDoes) {
  std::string dir = ScratchFolder("glview-replace");
  std::string path = dir + "/pic.tga", other = dir + "/other-name.tga";
  WriteWholeFile(path, "old");
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  ASSERT_EQ(DumpScreenTGA(path.c_str()), 0);
  EXPECT_EQ(ReadTGA(path).bgr.size(), 600u * 400 * 3);
  EXPECT_TRUE(ReadWholeFile(other) == "old") << "the old file was written over in place";

  std::string linked = dir + "/linked.tga";
  ASSERT_EQ(symlink("pic.tga", linked.c_str()), 0);
  WriteWholeFile(path, "old");
  ASSERT_EQ(DumpScreenTGA(linked.c_str()), 0);
  struct stat st;
  ASSERT_EQ(lstat(linked.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadTGA(path).bgr.size(), 600u * 400 * 3);

  std::string locked = dir + "/locked.tga";
  WriteWholeFile(locked, "kept");
  chmod(locked.c_str(), 0444);
  shownMessages.clear();
  Later(OkTheMessage());  // the alert's OK
  EXPECT_EQ(DumpScreenTGA(locked.c_str()), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "File is read-only: " + locked);
  EXPECT_TRUE(ReadWholeFile(locked) == "kept");
  // Nothing else is left in the folder.
  std::string names;
  DIR *d = opendir(dir.c_str());
  while (struct dirent *e = d ? readdir(d) : nullptr)
    if (e->d_name[0] != '.' || strlen(e->d_name) > 2) names += std::string(e->d_name) + " ";
  if (d) closedir(d);
  for (const char *n : {"pic.tga", "other-name.tga", "linked.tga", "locked.tga"})
    EXPECT_NE(names.find(n), std::string::npos) << names;
  EXPECT_EQ(std::count(names.begin(), names.end(), ' '), 4) << names;
}

// Pixels of the view on the screen that differ from the background.
size_t MoleculePixelsOnScreen() {
  Pump(5);
  XSync(display(), False);
  XImage *img = XGetImage(display(), XtWindow(glDrawingArea), 0, 0, 600, 400, AllPlanes, ZPixmap);
  if (!img) return 0;
  Picture p;
  p.bgr.reserve(600u * 400 * 3);
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 600; x++) {
      unsigned long px = XGetPixel(img, x, y);
      p.bgr.insert(p.bgr.end(), {uint8_t(px & 0xFF), uint8_t((px >> 8) & 0xFF), uint8_t((px >> 16) & 0xFF)});
    }
  XDestroyImage(img);
  return MoleculePixels(p);
}

// What a dialog does around itself in above/below stereo: the view is
// cleared to the background, then drawn again.
TEST_F(GLViewOnX, TheGraphicWindowIsClearedAndRedrawn) {
  ASSERT_GT(MoleculePixelsOnScreen(), 600u * 400 / 100);
  ClearGraphicWindow();
  EXPECT_EQ(MoleculePixelsOnScreen(), 0u);
  RedrawGraphicWindow();
  EXPECT_GT(MoleculePixelsOnScreen(), 600u * 400 / 100);
}

void SendKeyPress(Window w, KeySym key = XK_a) {
  XEvent e = {};
  e.xkey.type = KeyPress;
  e.xkey.display = display();
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(display());
  e.xkey.keycode = XKeysymToKeycode(display(), key);
  XSendEvent(display(), w, False, KeyPressMask, &e);
  XSync(display(), False);
  XEventsQueued(display(), QueuedAfterReading);
}

// A key press waiting for the view ends the drawing of a layer's groups and
// is taken; one for another window is left for its owner.  A press of a
// key held over the view (a repeat, which acts as its release would) ends
// it too, but stays for the view.
TEST_F(GLViewOnX, AWaitingKeyPressCutsTheRedrawShort) {
  std::string dir = ScratchFolder("glview");
  ASSERT_EQ(DumpScreenTGA((dir + "/full.tga").c_str()), 0);
  Window tools = XtWindow(GetMacWindowWidget(toolbarSlot.window));
  SendKeyPress(XtWindow(glDrawingArea));
  SendKeyPress(tools);
  ASSERT_EQ(DumpScreenTGA((dir + "/cut.tga").c_str()), 0);
  XEvent e;
  EXPECT_FALSE(XCheckTypedWindowEvent(display(), XtWindow(glDrawingArea), KeyPress, &e)) << "the view's key is taken";
  EXPECT_TRUE(XCheckTypedWindowEvent(display(), tools, KeyPress, &e)) << "another window's key stays";
  size_t full = MoleculePixels(ReadTGA(dir + "/full.tga")), cut = MoleculePixels(ReadTGA(dir + "/cut.tga"));
  EXPECT_LT(cut * 5, full) << "only the first group was drawn";
  rockAndRollOn = 1;  // the animation never stops for keys
  SendKeyPress(XtWindow(glDrawingArea));
  ASSERT_EQ(DumpScreenTGA((dir + "/rock.tga").c_str()), 0);
  rockAndRollOn = 0;
  EXPECT_EQ(MoleculePixels(ReadTGA(dir + "/rock.tga")), full);
  XCheckTypedWindowEvent(display(), XtWindow(glDrawingArea), KeyPress, &e);

  // F1 (no key of the view's) pressed over it with the server's repeat off,
  // and a repeat of it sent as the server would.
  const KeyRepeat noRepeat(display(), 0, 0);
  Xdotool("mousemove " + ScreenPoint(300, 200) + " keydown F1");
  SendKeyPress(XtWindow(glDrawingArea), XK_F1);
  EXPECT_EQ(DumpScreenTGA((dir + "/repeat.tga").c_str()), 0);
  EXPECT_TRUE(XCheckTypedWindowEvent(display(), XtWindow(glDrawingArea), KeyPress, &e)) << "the repeat was taken";
  EXPECT_LT(MoleculePixels(ReadTGA(dir + "/repeat.tga")) * 5, full) << "the repeat did not end the drawing";
  Xdotool("keyup F1");
}

// The view of 1ubq as first opened against a reference rendering, compared
// as 10 x 10 pixel tile means so that rasterisation details do not count.
// CELVANE_WRITE_REFERENCE=1 writes the reference instead.
TEST_F(GLViewOnX, TheFirstViewMatchesTheReference) {
  std::string path = ScratchFolder("glview") + "/first.tga";
  ASSERT_EQ(DumpScreenTGA(path.c_str()), 0);
  Picture p = ReadTGA(path);
  ASSERT_EQ(p.bgr.size(), 600u * 400 * 3);
  std::vector<int> tiles;
  for (int ty = 0; ty < 40; ty++)
    for (int tx = 0; tx < 60; tx++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int y = 0; y < 10; y++)
          for (int x = 0; x < 10; x++) sum += p.bgr[((size_t(ty) * 10 + y) * 600 + tx * 10 + x) * 3 + c];
        tiles.push_back(sum / 100);
      }
  std::string reference = FixturePath("display/1ubq-view-tiles.txt");
  if (getenv("CELVANE_WRITE_REFERENCE")) {
    FILE *f = fopen(reference.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (size_t i = 0; i < tiles.size(); i++) fprintf(f, "%d%c", tiles[i], i % 30 == 29 ? '\n' : ' ');
    fclose(f);
    return;
  }
  FILE *f = fopen(reference.c_str(), "r");
  ASSERT_NE(f, nullptr) << reference;
  long total = 0;
  int worst = 0;
  for (int t : tiles) {
    int r = 0;
    ASSERT_EQ(fscanf(f, "%d", &r), 1);
    total += std::abs(t - r);
    worst = std::max(worst, std::abs(t - r));
  }
  fclose(f);
  EXPECT_LT(double(total) / tiles.size(), 3.0) << "mean difference of the tiles";
  EXPECT_LT(worst, 80) << "largest difference of a tile";
}

// Hardware stereo without a stereo visual keeps a double-buffered view; side
// by side draws one image into each half.
TEST_F(GLViewOnX, StereoFallsBackAndSplitsTheView) {
  std::string dir = ScratchFolder("glview");
  ASSERT_EQ(DumpScreenTGA((dir + "/mono.tga").c_str()), 0);
  stereoOn = 1;
  stereoMode = 2;
  MakeGLContext();
  EXPECT_EQ(doubleBuffered, 1);
  ASSERT_TRUE(GLContextReady());
  stereoMode = 0;
  ASSERT_EQ(DumpScreenTGA((dir + "/split.tga").c_str()), 0);
  stereoOn = 0;
  Picture mono = ReadTGA(dir + "/mono.tga"), split = ReadTGA(dir + "/split.tga");
  ASSERT_EQ(split.bgr.size(), 600u * 400 * 3);
  // Molecule pixels in the left and right halves and in the middle strip: the
  // two images sit in their halves, each centred there.
  auto count = [](const Picture &p, int x0, int x1) {
    Picture strip;
    for (int y = 0; y < 400; y++)
      strip.bgr.insert(strip.bgr.end(), p.bgr.begin() + (size_t(y) * 600 + x0) * 3,
                       p.bgr.begin() + (size_t(y) * 600 + x1) * 3);
    return MoleculePixels(strip);
  };
  EXPECT_GT(count(split, 0, 300), 500u);
  EXPECT_GT(count(split, 300, 600), 500u);
  EXPECT_LT(count(split, 290, 310) * 3, count(mono, 290, 310)) << "the middle strip is mostly background";
}

// Atom labels come out in the label fonts of the context.
TEST_F(GLViewOnX, LabelsAreDrawn) {
  for (int font = 0; font < 3; font++) EXPECT_NE(LabelFontListBase(font), 0u) << "font " << font;
  std::string dir = ScratchFolder("glview");
  ASSERT_EQ(DumpScreenTGA((dir + "/plain.tga").c_str()), 0);
  Layer &l = layerTable[0];
  for (int g = 0; g < l.groupCount; g++) l.groups[g]->flags |= kGroupLabelShown;
  labelKind = 2;
  ASSERT_EQ(DumpScreenTGA((dir + "/labels.tga").c_str()), 0);
  Picture plain = ReadTGA(dir + "/plain.tga"), labels = ReadTGA(dir + "/labels.tga");
  ASSERT_EQ(plain.bgr.size(), labels.bgr.size());
  // Lighting shades the raster colour as it shades the lines: count the
  // pixels the labels changed.
  size_t changed = 0;
  for (size_t i = 0; i < labels.bgr.size(); i += 3)
    if (labels.bgr[i] != plain.bgr[i] || labels.bgr[i + 1] != plain.bgr[i + 1] || labels.bgr[i + 2] != plain.bgr[i + 2])
      changed++;
  EXPECT_GT(changed, 500u) << "label pixels";
}

TEST_F(GLViewOnX, ResizeAndCloseKeepTheState) {
  // Wider only: the context stays.
  GLXContext before = glContext;
  ResizeGLWindow(700, 400);
  Pump(20);
  EXPECT_EQ(viewWidth, 700);
  EXPECT_EQ(glContext, before);
  // Smaller both ways, as a user's resize comes: a new drawing area and
  // context, still drawing.
  Xdotool("windowsize " + std::to_string(XtWindow(glShell)) + " 300 200");
  Pump(20);
  EXPECT_EQ(viewWidth, 300);
  EXPECT_EQ(viewHeight, 200);
  EXPECT_TRUE(GLContextReady());
  EXPECT_EQ(std::string(XtName(glDrawingArea)), "GLdrawingArea");
  std::string path = ScratchFolder("glview") + "/small.tga";
  ASSERT_EQ(DumpScreenTGA(path.c_str()), 0);
  Picture p = ReadTGA(path);
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.height, 200);
  EXPECT_EQ(p.bgr.size(), 300u * 200 * 3);

  CloseGLWindow();
  EXPECT_FALSE(GLWindowOpen());
  EXPECT_EQ(glShell, nullptr);
  EXPECT_EQ(glContext, nullptr);
  CloseGLWindow();  // closing twice does nothing
  RedrawGL();       // nor does a redraw without the window
  EXPECT_EQ(drawingBusy, 0);
  // It opens again where it was.
  OpenGLWindow(320, 240);
  ASSERT_TRUE(GLWindowOpen());
  Pump(10);
  EXPECT_EQ(viewWidth, 320);
  // Opening an open window makes no second one, whatever drew last.
  Widget shell = glShell;
  renderTarget = 2;
  openGLRendering = 0;
  OpenGLWindow(320, 240);
  EXPECT_EQ(glShell, shell);
  renderTarget = kRenderGL;
}

// Keys go down and up as separate steps; each release reaches the program
// with the modifier word of its action.
TEST_F(GLViewOnX, KeysReachTheDispatcherWithTheirModifiers) {
  Xdotool("mousemove " + ScreenPoint(300, 200));
  const struct {
    const char *steps;
    char c;
    uint16_t modifiers;
  } cases[] = {
      {"keydown shift keydown 1 keyup 1 keyup shift", '!', 0x200},
      {"keydown alt keydown w keyup w keyup alt", 'w', 0x100},
      {"keydown shift keydown alt keydown q keyup q keyup alt keyup shift", 'q', 0x300},
      {"keydown ctrl keydown shift keydown s keyup s keyup shift keyup ctrl", 's', 0x1200},
      {"keydown shift keydown a keyup a keyup shift", 'a', 0x200},
      {"keydown Up keyup Up", 30, 0},
  };
  for (const auto &k : cases) {
    uint32_t sent = lastDispatchedKey.count;
    Xdotool(k.steps);
    Pump(6);
    EXPECT_EQ(lastDispatchedKey.count, sent + 1) << k.steps;
    EXPECT_EQ(lastDispatchedKey.c, k.c) << k.steps;
    EXPECT_EQ(lastDispatchedKey.modifiers, k.modifiers) << k.steps;
  }
  uint32_t sent = lastDispatchedKey.count;
  Xdotool("key F1 key BackSpace");  // keys the view ignores
  EXPECT_EQ(lastDispatchedKey.count, sent);
}

// Button 1 drags rotate, button 3 zooms; the release restores the handler.
TEST_F(GLViewOnX, ButtonsChooseTheDrag) {
  Xdotool("mousemove " + ScreenPoint(300, 200));
  const struct {
    const char *button;
    DragHandler during;
  } cases[] = {{"1", DragRotate}, {"3", DragZoom}, {"2", DragTranslate}};
  for (const auto &c : cases) {
    dragHandler = DragRotate;
    Xdotool(std::string("mousedown ") + c.button);
    EXPECT_EQ(mouseDragging, 1);
    EXPECT_EQ(dragHandler, c.during) << "button " << c.button;
    Xdotool("mousemove_relative 20 10");
    Xdotool(std::string("mouseup ") + c.button);
    EXPECT_EQ(mouseDragging, 0);
    EXPECT_EQ(dragHandler, DragRotate);
  }
  // Shift with button 1 moves the slab.
  Xdotool("keydown shift mousedown 1");
  EXPECT_EQ(dragHandler, DragSlab);
  Xdotool("mouseup 1 keyup shift");
}

// The pointer motion the drag handler was given (the program's own handler
// runs for each step).
int draggedX;
void (*realDrag)(short, short, short, bool, bool);
void SummedDrag(short phase, short dx, short dy, bool control, bool alt) {
  if (phase == 0) draggedX += dx;
  realDrag(phase, dx, dy, control, alt);
}

// Button 1 pressed at (x, y) of the view, moves of one pixel to the right
// and the release, as the server reports them, queued without dispatch.
void QueueDrag(int x, int y, int moves) {
  Window w = XtWindow(glDrawingArea);
  auto send = [&](XEvent e, long mask) {
    e.xany.display = display();
    e.xany.window = w;
    XSendEvent(display(), w, False, mask, &e);
  };
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.root = DefaultRootWindow(display());
  press.xbutton.x = x;
  press.xbutton.y = y;
  press.xbutton.button = Button1;
  press.xbutton.same_screen = True;
  send(press, ButtonPressMask);
  for (int i = 1; i <= moves; i++) {
    XEvent m{};
    m.xmotion.type = MotionNotify;
    m.xmotion.root = DefaultRootWindow(display());
    m.xmotion.x = x + i;
    m.xmotion.y = y;
    m.xmotion.state = Button1Mask;
    m.xmotion.same_screen = True;
    send(m, Button1MotionMask | ButtonMotionMask | PointerMotionMask);
  }
  XEvent release = press;
  release.xbutton.type = ButtonRelease;
  release.xbutton.x = x + moves;
  release.xbutton.state = Button1Mask;
  send(release, ButtonReleaseMask);
}

// Drags that queue while a frame is drawn (a large structure on software GL)
// are drawn once, at the end of the last: two drags of 20 one-pixel moves,
// both queued before the program looks, turn the view by 40 degrees in one
// picture, not in a picture for each drag's motion and release drawn long
// after the mouse has stopped.
TEST_F(GLViewOnX, QueuedDragsAreDrawnOnceAtTheLastPosition) {
  constexpr int kMoves = 20;
  Pump(10);
  realDrag = viewInput.drag;
  ASSERT_NE(realDrag, nullptr);
  viewInput.drag = SummedDrag;
  draggedX = 0;
  const Point3D before = GroupAtoms(layerTable[0].groups[0])[1];
  const uint32_t pictures = viewPicturesDrawn;
  QueueDrag(200, 200, kMoves);
  QueueDrag(200, 200, kMoves);
  XSync(display(), False);
  Pump(60);
  viewInput.drag = realDrag;
  EXPECT_EQ(draggedX, 2 * kMoves) << "the view did not follow the pointer to its last position";
  EXPECT_EQ(viewPicturesDrawn - pictures, 1u) << "pictures drawn for drags already over";
  EXPECT_EQ(mouseDragging, 0);
  // One degree per pixel about y: the first alpha carbon has turned.
  const Point3D after = GroupAtoms(layerTable[0].groups[0])[1];
  EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 1.0);
}

TEST_F(GLViewOnX, TheMutationPopupTakesAClickOnVAL) {
  mutationLayer = -1;  // no residue under mutation: the choice changes no layer
  Xdotool("mousemove " + ScreenPoint(300, 200));
  chosenMutationCode = 'K';
  PopupMutationMenu();
  Pump(10);
  ASSERT_TRUE(MutationMenuShown());
  PopupMutationMenu();  // a second call while shown does nothing
  Widget shell = XtNameToWidget(glDrawingArea, "MutationShell");
  ASSERT_NE(shell, nullptr);
  Widget menu = XtNameToWidget(shell, "MutationMenu");
  ASSERT_NE(menu, nullptr);
  WidgetList children;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  ASSERT_EQ(count, 20u);
  EXPECT_EQ(std::string(XtName(children[0])), "ALA");
  Widget val = XtNameToWidget(menu, "VAL");
  ASSERT_NE(val, nullptr);
  Dimension w = 0, h = 0;
  XtVaGetValues(val, XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_GT(h, 0);
  int sx, sy, shellX, shellY;
  Window child;
  XTranslateCoordinates(display(), XtWindow(val), DefaultRootWindow(display()), w / 2, h / 2, &sx, &sy, &child);
  XTranslateCoordinates(display(), XtWindow(shell), DefaultRootWindow(display()), 0, 0, &shellX, &shellY, &child);
  Dimension shellHeight = 0;
  XtVaGetValues(shell, XmNheight, &shellHeight, nullptr);
  EXPECT_LT(sy, shellY + shellHeight) << "the last button is shown whole";
  Xdotool("mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
  Pump(10);
  EXPECT_FALSE(MutationMenuShown());
  EXPECT_EQ(chosenMutationCode, 'V');

}

// Lys 27 of 1ubq picked with the mutation tool, the pop-up shown with the
// pointer at (x, y) of the view.
uint16_t PickLysineForMutation(int x, int y) {
  static bool rotamers = false;
  if (!rotamers) {
    snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", CELVANE_SOURCE_DIR);
    rotamers = LoadRotamerLibrary() == 0;
  }
  EXPECT_TRUE(rotamers);
  uint16_t g = 0;
  while (g < layerTable[0].groupCount && strcmp(layerTable[0].groups[g]->number, "27") != 0) g++;
  EXPECT_STREQ(layerTable[0].groups[g]->name, "LYS");
  Xdotool("mousemove " + ScreenPoint(x, y));
  MutateTool(true, -1);  // starts the pick
  pickSlots[0].layer = 0;
  pickSlots[0].group = g;
  pickSlots[0].atom = 1;
  pickSlots[0].position = GroupAtoms(layerTable[0].groups[g])[1];
  MutateTool(true, -1);  // the pop-up of residue types
  Pump(10);
  return g;
}

// Closed by the window manager, the pop-up applies the residue's own type:
// the tool ends, and the view draws and takes the mouse again.
TEST_F(GLViewOnX, TheMutationPopupClosedByTheWindowManagerKeepsTheTypeAndFreesTheView) {
  const uint16_t g = PickLysineForMutation(300, 200);
  ASSERT_TRUE(MutationMenuShown());
  EXPECT_EQ(drawingBusy, 1) << "the view waits for the choice";
  Widget shell = XtNameToWidget(glDrawingArea, "MutationShell");
  ASSERT_NE(shell, nullptr);
  SendDeleteWindow(display(), XtWindow(shell));
  Pump(10);
  EXPECT_FALSE(MutationMenuShown());
  EXPECT_EQ(chosenMutationCode, 'K');
  EXPECT_EQ(drawingBusy, 0);
  EXPECT_EQ(pickMode, kNoPick);
  EXPECT_TRUE(mutationActive) << "its own type is applied, ready for Accept or Discard";
  EXPECT_STREQ(layerTable[0].groups[g]->name, "LYS");
  // The view takes a drag again.
  Xdotool("mousemove " + ScreenPoint(300, 200) + " mousedown 1");
  EXPECT_EQ(mouseDragging, 1);
  Xdotool("mouseup 1");
  FinishMutation();
}

// Near the bottom of the screen the pop-up is moved up: every residue type
// stays in reach.
TEST_F(GLViewOnX, TheMutationPopupStaysOnTheScreen) {
  CloseGLWindow();
  int screenHeight = HeightOfScreen(DefaultScreenOfDisplay(display()));
  graphicWindowSlot.savedTop = int16_t(screenHeight - 420);
  OpenGLWindow(600, 400);
  Pump(20);
  PickLysineForMutation(300, 390);
  ASSERT_TRUE(MutationMenuShown());
  Widget shell = XtNameToWidget(glDrawingArea, "MutationShell");
  ASSERT_NE(shell, nullptr);
  int x, y;
  Window child;
  XTranslateCoordinates(display(), XtWindow(shell), DefaultRootWindow(display()), 0, 0, &x, &y, &child);
  Dimension height = 0;
  XtVaGetValues(shell, XmNheight, &height, nullptr);
  EXPECT_GE(y, 0);
  EXPECT_LE(y + height, screenHeight) << "the last residue types are off the screen";
  CloseMutationMenu(false);
  ApplyChosenMutation();
  FinishMutation();
}

// With the torsion tool open on Lys 27, a drag in the view with '1' held
// turns chi 1 and moves nothing else; without a digit key the drag rotates
// the view as usual.
TEST_F(GLViewOnX, ADragInTheViewWithADigitHeldTurnsTheTorsion) {
  uint16_t g = 0;
  while (g < layerTable[0].groupCount && strcmp(layerTable[0].groups[g]->number, "27") != 0) g++;
  ASSERT_STREQ(layerTable[0].groups[g]->name, "LYS");
  torsionLayer = 0;
  torsionGroup = g;
  torsionHetEdit = 0;
  StartTorsionEdit();
  ASSERT_TRUE(torsionToolActive);
  uint16_t chi1[4];
  ASSERT_TRUE(ChiAtoms(0, g, 1, chi1));
  auto chi = [&] {
    const Point3D *p = GroupAtoms(layerTable[0].groups[g]);
    return DihedralAngle(p[chi1[0]], p[chi1[1]], p[chi1[2]], p[chi1[3]]);
  };
  auto ca = [&] { return GroupAtoms(layerTable[0].groups[0])[1]; };
  const double before = chi();
  const Point3D otherBefore = ca();
  // The drag runs inside the press until the release: the steps come from
  // outside while the program pumps, each once the program has run since
  // the one before (its tracking has read the pointer), the release once it
  // has seen the last move.  A step that waits in vain ends the test program.
  std::string done = ScratchFolder("glview") + "/drag-done";
  unlink(done.c_str());
  const std::string steps[] = {"mousemove " + ScreenPoint(300, 200), "keydown 1", "mousedown 1",
                               "mousemove_relative 40 0", "mousemove_relative 40 0", "mouseup 1"};
  std::string script;
  for (const std::string &step : steps) script += "xdotool " + step + "; " + AwaitRun("the program after " + step) + "; ";
  Later(script + "xdotool keyup 1; touch " + done);
  while (access(done.c_str(), F_OK) != 0) Pump(6);
  Pump(20);
  EXPECT_GT(std::fabs(std::remainder(chi() - before, 360)), 5) << "chi 1 did not turn";
  EXPECT_EQ(torsionChi, 1);
  EXPECT_EQ(ca().x, otherBefore.x) << "the view rotated too";
  EXPECT_EQ(ca().y, otherBefore.y);
  // The same drag as one flick, its press, moves and release queued
  // together before the program looks, turns chi 1 as far again.
  const double slow = std::remainder(chi() - before, 360);
  Xdotool("mousemove " + ScreenPoint(300, 200) + " keydown 1");
  Xdotool("mousedown 1 mousemove_relative 40 0 mousemove_relative 40 0 mouseup 1");
  Xdotool("keyup 1");
  Pump(20);
  EXPECT_NEAR(std::remainder(chi() - before, 360), std::remainder(2 * slow, 360), 1.0)
      << "a flick did not turn chi 1 as the drag did";
  EXPECT_EQ(ca().x, otherBefore.x) << "the flick rotated the view";
  // No digit held: the view rotates.
  Xdotool("mousemove " + ScreenPoint(300, 200) + " mousedown 1");
  Xdotool("mousemove_relative 30 0");
  Xdotool("mouseup 1");
  EXPECT_NE(ca().x, otherBefore.x) << "a plain drag no longer rotates";
  RestoreTorsionEdit();
}

// A load into an empty workspace centres and fits the view; a later load
// keeps the view (Center It off), and its layer takes the same place
// relative to the first as in the files.
TEST_F(GLViewOnX, OnlyALoadIntoAnEmptyWorkspaceCentresTheView) {
  CloseGLWindow();
  CloseLoadedLayers();
  const std::string user = ScratchFolder("glview-load");
  snprintf(userFolder, sizeof userFolder, "%s", user.c_str());
  loadLogFlags = 0;  // no log window (an alert here)
  centreOnLoad = 0;
  auto load = [](const std::string &path) {
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
    LoadStructureFiles(kLoadStructure, false, true);
  };
  auto firstAtom = [](short l) { return GroupAtoms(layerTable[l].groups[0])[0]; };
  // The file's own first atom.  Without the 3D window the fit waits for it
  // to open.
  CloseLoadedLayers();
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  const Point3D inFile = firstAtom(0);
  CentreViewAfterLoad(true);
  EXPECT_EQ(firstAtom(0).x, inFile.x);
  EXPECT_TRUE(shownMessages.empty());
  OpenGLWindow(600, 400);
  ASSERT_TRUE(GLWindowOpen());
  EXPECT_NEAR((LayerMinX(0) + LayerMaxX(0)) / 2, 0, 0.01) << "the fit did not come when the window opened";
  CloseGLWindow();
  CloseLoadedLayers();

  load(FixturePath("1ubq.pdb"));
  ASSERT_EQ(lastLayerIndex, 0);
  ASSERT_TRUE(GLWindowOpen());
  const Point3D centred = firstAtom(0);
  const Point3D shift = {centred.x - inFile.x, centred.y - inFile.y, centred.z - inFile.z};
  EXPECT_GT(std::fabs(shift.x) + std::fabs(shift.y) + std::fabs(shift.z), 10) << "the layer was not centred";
  EXPECT_NEAR((LayerMinX(0) + LayerMaxX(0)) / 2, 0, 0.01);
  EXPECT_NEAR((LayerMinY(0) + LayerMaxY(0)) / 2, 0, 0.01);
  const double zoom = viewZoom;
  EXPECT_GT(zoom, 0.2) << "the view was not fitted";

  load(FixturePath("1ubq.pdb"));
  ASSERT_EQ(lastLayerIndex, 1);
  EXPECT_NEAR(firstAtom(0).x, centred.x, 1e-6) << "the view moved on a later load";
  EXPECT_NEAR(firstAtom(0).y, centred.y, 1e-6);
  EXPECT_EQ(viewZoom, zoom);
  EXPECT_NEAR(firstAtom(1).x, centred.x, 1e-6) << "the second layer is not where the files put it";
  EXPECT_NEAR(firstAtom(1).y, centred.y, 1e-6);
  EXPECT_NEAR(firstAtom(1).z, centred.z, 1e-6);
  CloseLoadedLayers();
}

// The window manager's close button asks before the layers go; No (the
// default) keeps the layers and the view.
TEST_F(GLViewOnX, ClosingFromTheWindowManagerAsksFirst) {
  Later(AwaitWindow("question", {"No or Yes question", "window", "", 374, 168}) +
        "; xdotool mousemove --window $question 200 80 key Return");
  SendDeleteWindow(display(), XtWindow(glShell));
  Pump(150);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("closes all layers"), std::string::npos);
  EXPECT_TRUE(GLWindowOpen());
  EXPECT_EQ(lastLayerIndex, 0);
  EXPECT_TRUE(GLContextReady());
}

TEST_F(GLViewOnX, HardwareStereoIsRefusedWithoutVideoModes) {
  if (!getenv("CELVANE_GL_NO_VIDMODE")) {
    EXPECT_EQ(RunOnOwnDisplay("CELVANE_GL_NO_VIDMODE", "GLViewOnX.HardwareStereoIsRefusedWithoutVideoModes",
                      "-screen 0 1280x1024x24 +extension GLX -extension XFree86-VidMode"),
              0);
    // With the extension (Xvfb has one mode): whatever it answers, no crash,
    // no message, and the mode it left is restored.
    int event, error;
    if (XQueryExtension(display(), "XFree86-VidMode", &event, &error, &error)) {
      SetStereoVideoMode();
      RestoreVideoMode();
      EXPECT_TRUE(shownMessages.empty());
      EXPECT_TRUE(GLWindowOpen());
    }
    return;
  }
  int event, error;
  ASSERT_FALSE(XQueryExtension(display(), "XFree86-VidMode", &event, &error, &error));
  Later(OkTheMessage());
  EXPECT_EQ(SetStereoVideoMode(), 0);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("XFree86-VidMode"), std::string::npos);
  EXPECT_EQ(RestoreVideoMode(), 0);
  EXPECT_TRUE(GLWindowOpen());
}

// The splash ends on a key or button released anywhere: on the splash, on
// the screen outside every window of the program, or a key wherever the
// pointer is.
TEST_F(GLViewOnX, SplashEndsOnAKeyOrClickAnywhere) {
  Screen *s = DefaultScreenOfDisplay(display());
  const int left = WidthOfScreen(s) / 2 - 260, top = HeightOfScreen(s) / 3 - 140;
  const std::string inside = "mousemove " + std::to_string(left + 258) + " " + std::to_string(top + 139) + " click 1";
  const struct {
    const char *what;
    std::string steps;
  } cases[] = {
      {"a click on the splash", inside},
      {"a click outside every window",
       "mousemove " + std::to_string(WidthOfScreen(s) - 3) + " " + std::to_string(HeightOfScreen(s) - 3) + " click 1"},
      {"a key", "mousemove " + std::to_string(WidthOfScreen(s) - 3) + " 3 key x"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Sent once the splash is shown and the program waits for input (a
    // loaded machine may take many seconds to map it); when the splash is
    // still up two minutes later a click on it ends it and marks the failure.
    const std::string flag = ScratchFolder("glview") + "/splash-up", stayed = flag + "-stayed";
    unlink(stayed.c_str());
    FILE *f = fopen(flag.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    const char *kTitle = "Celvane accellerated with OpenGL";
    Later(AwaitWindow("splash", {"splash", kTitle, kTitle, 516, 278}) + "; " +
          AwaitRest("the program with the splash up") + "; xdotool " + c.steps +
          "; end=$(($(date +%s)+120)); while [ -e " + flag + " ]; do if [ $(date +%s) -ge $end ]; then touch " +
          stayed + "; xdotool " + inside + "; end=$(($(date +%s)+120)); fi; sleep 0.1; done");
    ShowSplash();
    unlink(flag.c_str());
    Pump(60);  // the last input lands before the next case
    EXPECT_NE(access(stayed.c_str(), F_OK), 0) << "the splash stayed";
    EXPECT_FALSE(SplashShown());
  }
  // The view is drawn into again afterwards, takes its clicks and keys, and
  // follows its shell.
  EXPECT_TRUE(GLContextReady());
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(glDrawingArea), &a));
  EXPECT_TRUE(a.your_event_mask & ButtonPressMask);
  EXPECT_TRUE(a.your_event_mask & KeyReleaseMask);
  EXPECT_FALSE(a.your_event_mask & ResizeRedirectMask);
  std::string path = ScratchFolder("glview") + "/after.tga";
  EXPECT_EQ(DumpScreenTGA(path.c_str()), 0);
}

}  // namespace
