// The batched drawing of the 3D view on a real X display (Xvfb with GLX,
// Mesa's software renderer): spheres and cylinders drawn as shader impostors
// give the picture the per-atom display lists gave, and every change of the
// coordinates, colours, display flags and visibility shows in the next
// picture (nothing drawn is kept from one picture to the next, but the solid
// ribbon, which is kept while only rigid moves change it).
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Windows.h"
#include "display/colours.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "display/glbatch.h"
#include "display/gldraw.h"
#include "display/ribbons.h"
#include "display/glrender.h"
#include "display/splash.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "support/fixtures.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "support/tiling.h"
#include "windows/windowslots.h"

namespace {

constexpr int kW = 600, kH = 400;

// 10 x 10 pixel tile means of a picture of the view, so that rasterisation
// details do not count.
struct Tiles {
  std::vector<int> means;
};

Tiles Picture(const std::string &name) {
  static const std::string folder = ScratchFolder("glbatch");
  std::string path = folder + "/" + name + ".tga";
  Tiles t;
  if (DumpScreenTGA(path.c_str()) != 0) return t;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return t;
  std::vector<unsigned char> bgr(size_t(kW) * kH * 3);
  fseek(f, 18, SEEK_SET);
  size_t got = fread(bgr.data(), 1, bgr.size(), f);
  fclose(f);
  if (got != bgr.size()) return t;
  for (int ty = 0; ty < kH / 10; ty++)
    for (int tx = 0; tx < kW / 10; tx++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int y = 0; y < 10; y++)
          for (int x = 0; x < 10; x++) sum += bgr[((size_t(ty) * 10 + y) * kW + tx * 10 + x) * 3 + c];
        t.means.push_back(sum / 100);
      }
  return t;
}

// Mean and largest difference of two pictures' tiles.
void Compare(const Tiles &a, const Tiles &b, double *mean, int *worst) {
  long total = 0;
  *worst = 0;
  for (size_t i = 0; i < a.means.size() && i < b.means.size(); i++) {
    int d = std::abs(a.means[i] - b.means[i]);
    total += d;
    if (d > *worst) *worst = d;
  }
  *mean = a.means.empty() ? 0 : double(total) / a.means.size();
}

enum Style { kSticks, kStickAndBall, kSpaceFill, kSolidRibbon };

void ShowAs(Style style) {
  render3D = 1;
  showAtomSpheres = style == kStickAndBall;
  ribbonSettings->solidRibbon = 1;
  Layer &L = layerTable[0];
  for (int i = 0; i < L.groupCount; i++) {
    uint32_t &f = L.groups[i]->flags;
    f = (f & ~uint32_t(kGroupVdwDots | kGroupRibbon)) | kGroupShown | kGroupSideChainShown;
    if (style == kSpaceFill) f |= kGroupVdwDots;
    if (style == kSolidRibbon) f = (f & ~uint32_t(kGroupShown | kGroupSideChainShown)) | kGroupRibbon;
  }
  L.flags = style == kSolidRibbon ? L.flags | kLayerHasRibbon : L.flags & ~uint32_t(kLayerHasRibbon);
  if (style == kSolidRibbon) {
    DetectSecondaryStructure(0);
    RGBColor grey = {0xC000, 0xC000, 0xC000};
    for (int i = 0; i < L.groupCount; i++) L.groups[i]->colourRibbon = Color2Index(&grey);
  }
}

class GLBatchOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    ASSERT_TRUE(StartProgramOnX("glbatch_gui_test"));
    CloseLoadedLayers();
    InitSessionState();
    InitDefaults();
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    Rect r = {40, 20, 140, 420};
    toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true,
                                    noGrowDocProc, WindowPtr(-1), false, 0);
    ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
    layerTable[0].flags |= kLayerMovable;
    linkToolAndGraphicWindow = 0;
    OpenGLWindow(kW, kH);
    ASSERT_TRUE(GLWindowOpen());
    CenterAndFitVisible();
  }
  void TearDown() override {
    impostorsAllowed = 1;
    facingChoiceAllowed = 1;
    sphereAreasAllowed = 1;
    sphereChoiceAllowed = 1;
    viewClearHeldAllowed = 1;
    CloseGLWindow();
    CloseLoadedLayers();
    if (toolbarSlot.window) DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
  }
  // The picture drawn both ways; their difference as tile means.
  void BothWays(const std::string &name, double *mean, int *worst) {
    impostorsAllowed = 0;
    Tiles lists = Picture(name + "-lists");
    impostorsAllowed = 1;
    Tiles impostors = Picture(name + "-impostors");
    ASSERT_FALSE(lists.means.empty());
    ASSERT_EQ(lists.means.size(), impostors.means.size());
    Compare(lists, impostors, mean, worst);
  }
};

TEST_F(GLBatchOnX, ImpostorsDrawWhatTheDisplayListsDrew) {
  impostorsAllowed = 1;
  RedrawGL();
  ASSERT_TRUE(ImpostorsAvailableGL()) << "Mesa offers GL 3.3 with shaders";
  const struct {
    Style style;
    const char *name;
  } cases[] = {{kSticks, "sticks"}, {kStickAndBall, "balls"}, {kSpaceFill, "spacefill"}, {kSolidRibbon, "ribbon"}};
  for (const auto &c : cases) {
    ShowAs(c.style);
    double mean;
    int worst;
    BothWays(c.name, &mean, &worst);
    // The lists' space-filling spheres are flat-shaded polyhedra of 11
    // slices, a little inside the true sphere; the impostors are round.
    EXPECT_LT(mean, c.style == kSpaceFill ? 6.0 : 3.0) << c.name << ": mean difference of the tiles";
    EXPECT_LT(worst, 80) << c.name << ": largest difference of a tile";
  }
}

// Space-filled atoms of a second layer drawn through the off-screen pass
// meet the first layer's sticks at their true depths: each hides the other
// where it is nearer, as the display lists draw it.
TEST_F(GLBatchOnX, SpheresMeetAnEarlierLayersSticksAtTheirDepths) {
  ShowAs(kSticks);
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  ASSERT_EQ(lastLayerIndex, 1);
  Layer &second = layerTable[1];
  second.flags |= kLayerMovable | kLayerVisible;
  // Onto the first layer (moved by the view's centring), then behind its
  // middle, so that most of its sticks are nearer.
  const Point3D was = GroupAtoms(second.groups[0])[1], onto = GroupAtoms(layerTable[0].groups[0])[1];
  TranslateLayerX(1, onto.x - was.x + 3);
  TranslateLayerY(1, onto.y - was.y);
  TranslateLayerZ(1, onto.z - was.z - 12);
  for (int i = 0; i < second.groupCount; i++)
    second.groups[i]->flags |= kGroupShown | kGroupSideChainShown | kGroupVdwDots;
  double mean;
  int worst;
  BothWays("layers", &mean, &worst);
  EXPECT_LT(mean, 6.0);
  EXPECT_LT(worst, 80);
}

// Side by side, the model view squeezes the images, which the impostors'
// eye-space arithmetic does not allow: that layout keeps the display lists.
// Above and below does not squeeze and draws impostors.  Each layout's
// picture matches its display-list form.
TEST_F(GLBatchOnX, SplitStereoImagesMatchTheDisplayLists) {
  ShowAs(kSpaceFill);
  stereoOn = 1;
  for (uint16_t mode : {0, 1}) {
    stereoMode = mode;
    double mean;
    int worst;
    BothWays("stereo" + std::to_string(mode), &mean, &worst);
    EXPECT_LT(mean, mode == 0 ? 0.01 : 6.0) << "stereo mode " << mode;
    EXPECT_LT(worst, 80) << "stereo mode " << mode;
  }
  stereoOn = 0;
  stereoMode = 0;
}

// Each change is made, then the next picture must differ from the one
// before and match the picture of the same scene drawn through the display
// lists, which draw everything afresh.
TEST_F(GLBatchOnX, EveryChangeShowsInTheNextPicture) {
  Layer &L = layerTable[0];
  const RGBColor carbon = colourSettings[kColourC];
  const struct {
    const char *name;
    Style style;
    std::function<void()> change;
  } cases[] = {
      {"coordinates", kSpaceFill, [] { SetRotationAndRotate(0, 40, 0, false); }},
      {"translation", kSticks, [] { TranslateLayerX(0, 8); }},
      {"group colour", kSpaceFill,
       [&] {
         RGBColor red = {0xFFFF, 0, 0};
         for (int i = 0; i < L.groupCount; i++) L.groups[i]->colourBackbone = L.groups[i]->colourSideChain = Color2Index(&red);
       }},
      {"element colour", kSticks,
       [] {
         colourSettings[kColourC] = {0, 0xFFFF, 0};
         UpdateElementColoursGL();
       }},
      {"side chains hidden", kSticks,
       [&] {
         for (int i = 0; i < L.groupCount; i++) L.groups[i]->flags &= ~uint32_t(kGroupSideChainShown);
       }},
      {"half space-filled", kSticks,
       [&] {
         for (int i = 0; i < L.groupCount / 2; i++) L.groups[i]->flags |= kGroupVdwDots;
       }},
      {"groups hidden", kSpaceFill,
       [&] {
         for (int i = 0; i < L.groupCount / 2; i++) L.groups[i]->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown);
       }},
      {"ribbon colour", kSolidRibbon,
       [&] {
         RGBColor blue = {0, 0, 0xFFFF};
         ribbonSettings->useHelixColour[0] = ribbonSettings->useSheetColour[0] = ribbonSettings->useCoilColour[0] = 0;
         for (int i = 0; i < L.groupCount; i++) L.groups[i]->colourRibbon = Color2Index(&blue);
       }},
      {"ribbon hidden in part", kSolidRibbon,
       [&] {
         for (int i = 0; i < L.groupCount / 2; i++) L.groups[i]->flags &= ~uint32_t(kGroupRibbon);
       }},
      {"layer hidden", kSpaceFill, [&] { L.flags &= ~uint32_t(kLayerVisible); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the first view of the file in the case's style.
    CloseLoadedLayers();
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    colourSettings[kColourC] = carbon;
    UpdateElementColoursGL();
    ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
    layerTable[0].flags |= kLayerMovable;
    CenterAndFitVisible();
    ShowAs(c.style);
    impostorsAllowed = 1;
    Tiles before = Picture("before");
    c.change();
    RedrawGL();
    Tiles after = Picture("after");
    impostorsAllowed = 0;
    Tiles fresh = Picture("fresh");
    impostorsAllowed = 1;
    double mean;
    int worst;
    Compare(before, after, &mean, &worst);
    EXPECT_GT(worst, 40) << "the picture did not change";
    Compare(after, fresh, &mean, &worst);
    // Round impostors against the lists' polyhedra where atoms are space-filled.
    EXPECT_LT(mean, 6.0) << "mean difference from a fresh picture";
    EXPECT_LT(worst, 80) << "largest difference from a fresh picture";
  }
}

// The solid ribbon is kept from one picture to the next: after a turn the
// kept ribbon is drawn where a ribbon built afresh is, and every other
// change (one atom moved, the structure kinds, the ribbon settings, the
// group colours) builds it again.
TEST_F(GLBatchOnX, TheKeptRibbonFollowsEveryChange) {
  Layer &L = layerTable[0];
  const float helixWidth = ribbonSettings->helixWidth;
  const struct {
    const char *name;
    bool changesPicture;
    std::function<void()> change;
  } cases[] = {
      {"turned", true, [] { SetRotationAndRotate(20, 40, 10, false); }},
      {"moved", true, [] { TranslateLayerX(0, 3); }},
      {"one atom moved", true,
       [&] {
         for (int s = 0; s < 4; s++) GroupAtoms(L.groups[30])[s].y += 4;
       }},
      {"helices become coil", true,
       [&] {
         for (int i = 0; i < L.groupCount; i++) L.groups[i]->flags &= ~uint32_t(kGroupHelix | kGroupStrand);
       }},
      {"helix width", true, [] { ribbonSettings->helixWidth *= 2.5f; }},
      {"group ribbon colour", true,
       [&] {
         RGBColor green = {0, 0xFFFF, 0};
         for (int i = 0; i < L.groupCount; i += 2) L.groups[i]->colourRibbon = Color2Index(&green);
       }},
      {"nothing", false, [] {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CloseLoadedLayers();
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    ribbonSettings->helixWidth = helixWidth;
    ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
    layerTable[0].flags |= kLayerMovable;
    CenterAndFitVisible();
    ShowAs(kSolidRibbon);
    Tiles before = Picture("ribbon-before");
    Picture("ribbon-again");  // drawn from the kept ribbon
    c.change();
    Tiles after = Picture("ribbon-after");
    ForgetKeptTrianglesGL(0);
    Tiles fresh = Picture("ribbon-fresh");
    double mean;
    int worst;
    Compare(before, after, &mean, &worst);
    if (c.changesPicture)
      EXPECT_GT(worst, 40) << "the picture did not change";
    else
      EXPECT_EQ(worst, 0) << "nothing changed";
    Compare(after, fresh, &mean, &worst);
    EXPECT_LT(mean, 0.2) << "mean difference from a ribbon built afresh";
    EXPECT_LT(worst, 12) << "largest difference from a ribbon built afresh";
  }
}

// A ribbon filling the view is drawn with three bands a residue, one shown
// small with two; the TGA picture keeps three however small it is.
TEST_F(GLBatchOnX, ASolidRibbonSeenSmallIsDrawnWithFewerBands) {
  ShowAs(kSolidRibbon);
  const double fitted = viewZoom;
  const struct {
    const char *name;
    double zoom;
    int bands;
  } cases[] = {{"filling the view", 1, 3}, {"a quarter as large", 0.25, 2}, {"an eighth as large", 0.125, 2},
               {"filling the view again", 1, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    viewZoom = fitted * c.zoom;
    ASSERT_TRUE(RedrawGLUnswapped());
    EXPECT_EQ(KeptRibbonBands(0), c.bands);
    ASSERT_FALSE(Picture(std::string("ribbon-bands-") + c.name).means.empty());
    EXPECT_EQ(KeptRibbonBands(0), 3) << "the picture drew the ribbon in full detail";
  }
  viewZoom = fitted;
}

// The view as drawn on screen (not the TGA picture, which always draws the
// ribbon in full detail): every pixel.
std::vector<unsigned char> ViewPixels() {
  std::vector<unsigned char> rgb(size_t(kW) * kH * 3);
  if (!RedrawGLUnswapped()) return {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

struct ViewCase {
  const char *name;
  std::function<void()> set;
};

// Which cases of a list are drawn: each case is set up in turn all the same,
// as each starts from where the one before left the view.
struct Drawn {
  const char *apart = nullptr;  // a case drawn in a test of its own, being long to draw
  bool apartOnly = false;       // that case alone (else every other one)
};

// Each case set up in turn, the view drawn with knob 0, then 1: not one
// pixel may differ, and the first drawing must show more than least pixels
// that are not background.  Stereo is off afterwards.
void ExpectTheSamePixels(const std::vector<ViewCase> &cases, uint8_t &knob, size_t least, Drawn drawn = {}) {
  for (const ViewCase &c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    if (drawn.apart && (strcmp(c.name, drawn.apart) == 0) != drawn.apartOnly) continue;
    knob = 0;
    std::vector<unsigned char> off = ViewPixels();
    knob = 1;
    std::vector<unsigned char> on = ViewPixels();
    ASSERT_FALSE(off.empty());
    ASSERT_EQ(off.size(), on.size());
    size_t differing = 0, shown = 0;
    for (size_t i = 0; i < off.size(); i += 3) {
      differing += off[i] != on[i] || off[i + 1] != on[i + 1] || off[i + 2] != on[i + 2];
      shown += off[i] != off[0] || off[i + 1] != off[1] || off[i + 2] != off[2];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(shown, least) << "the molecule is not in the view";
    if (drawn.apartOnly) break;
  }
  stereoOn = 0;
  stereoMode = 0;
}

// The kept ribbon hands the GL only the faces that can face the eye; the GL
// culls the others anyway, so no pixel may change: turned many ways, seen
// small (the coarse ribbon), moved off centre and in both split stereo
// layouts (the side-by-side one squeezes the view).
TEST_F(GLBatchOnX, LeavingOutTheFarFacesChangesNoPixel) {
  ShowAs(kSolidRibbon);
  const double fitted = viewZoom;
  ExpectTheSamePixels({
      {"as loaded", [] {}},
      {"turned", [] { SetRotationAndRotate(35, -70, 12, false); }},
      {"turned a half", [] { SetRotationAndRotate(180, 0, 0, false); }},
      {"seen small", [=] { viewZoom = fitted * 0.3; }},  // two bands a residue
      {"moved off centre, seen large", [=] {
         viewZoom = fitted * 2;
         TranslateLayerX(0, 12);
         TranslateLayerZ(0, 20);
       }},
      {"split side by side", [] {
         stereoOn = 1;
         stereoMode = 0;
       }},
      {"split above and below", [] {
         stereoOn = 1;
         stereoMode = 1;
       }},
  }, facingChoiceAllowed, 1000);
  viewZoom = fitted;
}

// Stereo off, the structure at path loaded in place of all others, space
// filled, fitted to the view and turned.
void LoadSpaceFilledAndTurned(const std::string &path) {
  stereoOn = 0;
  CloseLoadedLayers();
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
  ASSERT_EQ(LoadAllModelsQuietly(path.c_str()), 1);
  layerTable[0].flags |= kLayerMovable;
  CenterAndFitVisible();
  ShowAs(kSpaceFill);
  SetRotationAndRotate(20, 30, 0, false);
}

// The spheres' lighting pass runs only on the tiles the spheres' outlines
// touch (one rectangle round them all for a large structure, the whole view
// when a sphere reaches the eye): no pixel may change, with spheres across
// the edges of the view, across the near plane, in the lower stereo image
// (a viewport off the window's corner) and on a structure of 28,000 atoms.
// The near plane, long to draw, is a test of its own.
std::vector<ViewCase> SphereAreaCases() {
  ShowAs(kSpaceFill);
  const double fitted = viewZoom;
  return {
      {"as loaded", [] {}},
      {"across the edges", [=] {
         viewZoom = fitted * 3;
         TranslateLayerX(0, 9);
         TranslateLayerY(0, -6);
       }},
      {"across the near plane", [=] { viewZoom = fitted * 40; }},
      {"split above and below", [=] {
         viewZoom = fitted;
         stereoOn = 1;
         stereoMode = 1;
       }},
      {"28,000 atoms", [=] {
         LoadSpaceFilledAndTurned(
             TileStructure(FixturePath("1tii.pdb"), ScratchFolder("glbatch") + "/tiled.pdb", 25000));
       }},
  };
}

TEST_F(GLBatchOnX, LightingOnlyWhereSpheresCanBeChangesNoPixel) {
  ExpectTheSamePixels(SphereAreaCases(), sphereAreasAllowed, 2000, {"across the near plane", false});
}

TEST_F(GLBatchOnX, LightingOnlyWhereSpheresCanBeChangesNoPixelAcrossTheNearPlane) {
  ExpectTheSamePixels(SphereAreaCases(), sphereAreasAllowed, 2000, {"across the near plane", true});
}

// The numbering pass is handed only the spheres a pixel can show (the
// others lie behind kept ones everywhere): no pixel may change, turned
// several ways, close up across the edges of the view and the near plane,
// in the lower stereo image and on 1tii.  The near plane, long to draw, is
// a test of its own.
std::vector<ViewCase> HiddenSphereCases() {
  ShowAs(kSpaceFill);
  const double fitted = viewZoom;
  return {
      {"as loaded", [] {}},
      {"turned", [] { SetRotationAndRotate(35, -70, 12, false); }},
      {"turned a half", [] { SetRotationAndRotate(180, 0, 0, false); }},
      {"close, across the edges", [=] {
         viewZoom = fitted * 4;
         TranslateLayerX(0, 5);
         TranslateLayerY(0, -3);
       }},
      {"across the near plane", [=] { viewZoom = fitted * 40; }},
      {"split above and below", [=] {
         viewZoom = fitted;
         stereoOn = 1;
         stereoMode = 1;
       }},
      {"1tii", [=] { LoadSpaceFilledAndTurned(FixturePath("1tii.pdb")); }},
  };
}

TEST_F(GLBatchOnX, LeavingOutHiddenSpheresChangesNoPixel) {
  ExpectTheSamePixels(HiddenSphereCases(), sphereChoiceAllowed, 2000, {"across the near plane", false});
}

TEST_F(GLBatchOnX, LeavingOutHiddenSpheresChangesNoPixelAcrossTheNearPlane) {
  ExpectTheSamePixels(HiddenSphereCases(), sphereChoiceAllowed, 2000, {"across the near plane", true});
}

// The view's clear is held back until something is first drawn into it
// (into the spheres' lighting pass when they come first): no pixel may
// change whatever is drawn first, through each way of drawing: impostor
// spheres and cylinders, lines, labels, the kept ribbon, the display lists,
// a second layer's spheres over the first one's sticks, and the lower
// stereo image (the upper one's clear covers both).
TEST_F(GLBatchOnX, HoldingTheClearOfTheViewBackChangesNoPixel) {
  const uint16_t labels = labelKind;
  ExpectTheSamePixels({
      {"space-filled", [] { ShowAs(kSpaceFill); }},
      {"sticks", [] { ShowAs(kSticks); }},
      {"balls and sticks", [] { ShowAs(kStickAndBall); }},
      {"lines", [] {
         ShowAs(kSticks);
         render3D = 0;
       }},
      {"lines and labels", [] {
         ShowAs(kSticks);
         render3D = 0;
         labelKind = 2;
       }},
      {"solid ribbon", [=] {
         labelKind = labels;
         ShowAs(kSolidRibbon);
       }},
      {"display lists", [] {
         ShowAs(kSpaceFill);
         impostorsAllowed = 0;
       }},
      {"split above and below", [] {
         impostorsAllowed = 1;
         stereoOn = 1;
         stereoMode = 1;
       }},
      {"a second layer's spheres over sticks", [] {
         stereoOn = 0;
         ShowAs(kSticks);
         ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
         Layer &second = layerTable[1];
         second.flags |= kLayerMovable | kLayerVisible;
         TranslateLayerZ(1, -6);
         for (int i = 0; i < second.groupCount; i++)
           second.groups[i]->flags |= kGroupShown | kGroupSideChainShown | kGroupVdwDots;
       }},
  }, viewClearHeldAllowed, 1000);
  labelKind = labels;
}

}  // namespace
