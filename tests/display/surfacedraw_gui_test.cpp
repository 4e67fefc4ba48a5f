// DrawSurfaceGL on a real X display (Xvfb with GLX, Mesa): ubiquitin's
// computed surface alone in the view (atoms hidden), drawn in its three
// styles, coloured by group or by vertex, blended, and culled by the
// surface bit of its groups, by the cavity table's shown marks and by the
// slab; and lit, with the solid ribbon, as the space-filling spheres are.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "Windows.h"
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/glbatch.h"
#include "display/glrender.h"
#include "display/splash.h"
#include "display/glwindow.h"
#include "display/scene.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "resources/programresources.h"
#include "support/fixtures.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "shell/commands/surface.h"
#include "windows/windowslots.h"

namespace {

constexpr int kW = 400, kH = 300;

// The picture's pixels as blue, green, red triples (Targa order).
std::vector<unsigned char> Picture() {
  static const std::string folder = ScratchFolder("surfacedraw");
  std::string path = folder + "/view.tga";
  std::vector<unsigned char> bgr;
  RedrawGL();
  if (DumpScreenTGA(path.c_str()) != 0) return bgr;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bgr;
  bgr.resize(size_t(kW) * kH * 3);
  fseek(f, 18, SEEK_SET);
  size_t got = fread(bgr.data(), 1, bgr.size(), f);
  fclose(f);
  if (got != bgr.size()) bgr.clear();
  return bgr;
}

// Pixels passing test(red, green, blue).
template <class Test>
int Count(const std::vector<unsigned char> &bgr, Test test) {
  int n = 0;
  for (size_t i = 0; i + 2 < bgr.size(); i += 3) n += test(bgr[i + 2], bgr[i + 1], bgr[i]);
  return n;
}

int Lit(const std::vector<unsigned char> &bgr) {
  return Count(bgr, [](int r, int g, int b) { return r + g + b > 120; });
}

// The defaults, 1ubq loaded and centred in a kW x kH view with a tool
// window under it; the view's 3D window open.
void OpenUbiquitinView() {
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  ASSERT_TRUE(StartProgramOnX("surfacedraw_gui_test"));
  CloseLoadedLayers();
  InitSessionState();
  InitDefaults();
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
  snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("surfacedraw_user").c_str());
  Rect r = {40, 20, 140, 420};
  toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true,
                                  noGrowDocProc, WindowPtr(-1), false, 0);
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  linkToolAndGraphicWindow = 0;
  OpenGLWindow(kW, kH);
  ASSERT_TRUE(GLWindowOpen());
  CenterAndFitVisible();
}

void CloseUbiquitinView() {
  CloseGLWindow();
  CloseLoadedLayers();
  if (toolbarSlot.window) DisposeWindow(toolbarSlot.window);
  toolbarSlot.window = nullptr;
}

class SurfaceDrawOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenUbiquitinView();
    if (HasFatalFailure()) return;
    surfaceQuality = 1;
    surfaceColourMode = 1;
    ComputeMolecularSurfaceCommand();  // in the file frame, as Tools does
    ASSERT_NE(layerTable[0].surfaceVertices, nullptr);
    Layer &L = layerTable[0];
    L.flags |= kLayerVdwDots;
    for (int g = 0; g < L.groupCount; g++) {
      L.groups[g]->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown | kGroupVdwDots);
      L.groups[g]->colourSurface = byElementColourIndex;
    }
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
      L.surfaceVertices[v].colourIndex = Color2Index(&white);
    }
    surfaceDrawStyle = 2;
    surfaceTransparency = 0;
    slabOn = 0;
  }
  void TearDown() override { CloseUbiquitinView(); }
};

TEST_F(SurfaceDrawOnX, StylesFillLinesAndStipple) {
  std::vector<int> lit;
  for (uint16_t style : {2, 1, 0}) {
    surfaceDrawStyle = style;
    lit.push_back(Lit(Picture()));
  }
  EXPECT_GT(lit[0], kW * kH / 5) << "the filled surface covers the middle of the view";
  EXPECT_GT(lit[0], lit[1] * 11 / 10) << "filled against lines";
  EXPECT_GT(lit[1], lit[2]) << "lines against stippled lines";
  EXPECT_GT(lit[2], 500);
}

TEST_F(SurfaceDrawOnX, GroupColourOrTheVertexColourByElement) {
  Layer &L = layerTable[0];
  auto green = [](int r, int g, int b) { return g > 100 && r < g / 2 && b < g / 2; };
  EXPECT_EQ(Count(Picture(), green), 0);  // white vertices
  RGBColor pure = {0, 0xFFFF, 0};
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->colourSurface = Color2Index(&pure);
  EXPECT_GT(Count(Picture(), green), kW * kH / 5);
}

TEST_F(SurfaceDrawOnX, CulledByGroupBitShownCavityAndSlab) {
  Layer &L = layerTable[0];
  const int all = Lit(Picture());
  ASSERT_GT(all, 1000);
  // Half the groups without the surface bit: their triangles go.
  for (int g = 0; g < L.groupCount; g += 2) L.groups[g]->flags &= ~uint32_t(kGroupMolSurface);
  const int half = Lit(Picture());
  EXPECT_LT(half, all);
  for (int g = 0; g < L.groupCount; g += 2) L.groups[g]->flags |= kGroupMolSurface;
  // A cavity table whose only patch is not shown.
  L.cavityCount = 0;
  for (uint32_t t = 0; t < L.triangleCount; t++) L.surfaceTriangles[t].patch = 0;
  L.cavities = static_cast<CavityRecord *>(calloc(1, sizeof(CavityRecord)));
  EXPECT_LT(Lit(Picture()), all / 50);
  L.cavities[0].shown = 1;
  EXPECT_NEAR(Lit(Picture()), all, all / 50);
  // A slab away from every atom.
  slabOn = 1;
  slabNear = 5000;
  slabFar = 5001;
  EXPECT_LT(Lit(Picture()), all / 50);
  slabOn = 0;
}

TEST_F(SurfaceDrawOnX, TransparencyBlendsWithWhatIsBehind) {
  auto bright = [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; };
  const int opaque = Count(Picture(), bright);
  surfaceTransparency = 60;
  const int blended = Count(Picture(), bright);
  EXPECT_GT(opaque, kW * kH / 10);
  EXPECT_LT(blended, opaque / 10) << "a 60 % transparent white surface over the dark background is grey";
}


// The filled surface is kept in a buffer between frames: a vertex colour
// changed in place and a turn of the view both show in the next picture,
// which matches the surface drawn corner by corner (a slab around
// everything takes that way).
TEST_F(SurfaceDrawOnX, TheKeptSurfaceFollowsAColourChangedInPlaceAndATurn) {
  Layer &L = layerTable[0];
  auto green = [](int r, int g, int b) { return g > 100 && r < g / 2 && b < g / 2; };
  ASSERT_EQ(Count(Picture(), green), 0);
  RGBColor pure = {0, 0xFFFF, 0};
  for (uint32_t v = 0; v < L.vertexCount; v++) L.surfaceVertices[v].colourIndex = Color2Index(&pure);
  EXPECT_GT(Count(Picture(), green), kW * kH / 5);
  for (int turn = 0; turn < 3; turn++) SetRotationAndRotate(0, 30, 0, false);
  const std::vector<unsigned char> kept = Picture();
  slabOn = 1;
  slabNear = -1e6;
  slabFar = 1e6;
  const std::vector<unsigned char> drawn = Picture();
  slabOn = 0;
  ASSERT_EQ(kept.size(), drawn.size());
  int differ = 0;
  for (size_t i = 0; i + 2 < kept.size(); i += 3) {
    int d = 0;
    for (int c = 0; c < 3; c++) d = std::max(d, std::abs(int(kept[i + c]) - int(drawn[i + c])));
    differ += d > 8;
  }
  EXPECT_LT(differ, Lit(drawn) / 100) << "the kept surface where the turned one is drawn";
}

// A closed opaque surface is drawn with its far side culled: no pixel may
// change, turned several ways, close up across the edges of the view, cut
// open by the near plane (drawn whole then), with part of it hidden (open:
// drawn whole) and blended (drawn whole), and on 1tii.
TEST_F(SurfaceDrawOnX, CullingTheFarSideChangesNoPixel) {
  const double fitted = viewZoom;
  Layer &L = layerTable[0];
  struct Case {
    const char *name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"as loaded", [] {}},
      {"turned", [] { SetRotationAndRotate(35, -70, 12, false); }},
      {"turned a half", [] { SetRotationAndRotate(180, 0, 0, false); }},
      {"close, across the edges", [=] { viewZoom = fitted * 4; }},
      {"cut by the near plane", [=] { viewZoom = fitted * 40; }},
      {"part hidden", [&] {
         viewZoom = fitted;
         for (int g = 0; g < L.groupCount; g += 3) L.groups[g]->flags &= ~uint32_t(kGroupMolSurface);
       }},
      {"blended", [&] {
         for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags |= kGroupMolSurface;
         surfaceTransparency = 40;
       }},
      {"1tii", [&] {
         surfaceTransparency = 0;
         CloseLoadedLayers();
         for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
         ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1tii.pdb").c_str()), 1);
         CenterAndFitVisible();
         ComputeMolecularSurfaceCommand();
         ASSERT_NE(layerTable[0].surfaceVertices, nullptr);
         layerTable[0].flags |= kLayerVdwDots;
         for (int g = 0; g < layerTable[0].groupCount; g++)
           layerTable[0].groups[g]->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown | kGroupVdwDots);
         SetRotationAndRotate(20, 30, 0, false);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    surfaceCullingAllowed = 0;
    const std::vector<unsigned char> whole = Picture();
    surfaceCullingAllowed = 1;
    const std::vector<unsigned char> culled = Picture();
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(whole.size(), culled.size());
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < whole.size(); i++) {
      differing += whole[i] != culled[i];
      drawn += whole[i] != whole[i % 3];  // not the corner's background
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(drawn, 2000u) << "the surface is not in the view";
  }
  surfaceTransparency = 0;
  viewZoom = fitted;
}

// Mean brightness (0..255, the mean of the three channels) of the pixels
// that are not the background's colour, and how many there are.
struct Drawn {
  double brightness = 0;
  int pixels = 0;
};

Drawn DrawnPixels(const std::string &name) {
  static const std::string folder = ScratchFolder("surfacedraw_lit");
  const std::string path = folder + "/" + name + ".tga";
  Drawn d;
  RedrawGL();
  if (DumpScreenTGA(path.c_str()) != 0) return d;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return d;
  std::vector<unsigned char> bgr(size_t(kW) * kH * 3);
  fseek(f, 18, SEEK_SET);
  const size_t got = fread(bgr.data(), 1, bgr.size(), f);
  fclose(f);
  if (got != bgr.size()) return d;
  const int background[3] = {defaultColour.blue >> 8, defaultColour.green >> 8, defaultColour.red >> 8};
  double sum = 0;
  for (size_t i = 0; i + 2 < bgr.size(); i += 3) {
    int off = 0;
    for (int c = 0; c < 3; c++) off += std::abs(bgr[i + c] - background[c]);
    if (off <= 12) continue;
    d.pixels++;
    sum += (bgr[i] + bgr[i + 1] + bgr[i + 2]) / 3.0;
  }
  if (d.pixels) d.brightness = sum / d.pixels;
  printf("%s: %d pixels, mean brightness %.1f\n", name.c_str(), d.pixels, d.brightness);
  return d;
}

// Solid surfaces and solid ribbons are lit as the space-filling spheres of
// the same structure are: 1ubq drawn as spheres, then as the filled
// molecular surface Tools > Compute Molecular Surface makes in the default
// colours, then as Display's solid ribbon; the mean brightness of each
// picture's drawn pixels against the spheres'.  The colours by index (the
// surface's element colours, the ribbon's carbon colour) come from the
// colour table start-up builds: without it they are black, which is how a
// benchmark drew them.
class LitSolidsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenUbiquitinView();
    UpdateColorIndices();  // the colour table, as start-up builds it
  }
  void TearDown() override { CloseUbiquitinView(); }
  // Every group shown with the flags given (and nothing else).
  static void ShowGroups(uint32_t flags) {
    Layer &L = layerTable[0];
    for (int g = 0; g < L.groupCount; g++) {
      uint32_t &f = L.groups[g]->flags;
      f = (f & ~uint32_t(kGroupShown | kGroupSideChainShown | kGroupVdwDots | kGroupRibbon)) | flags;
    }
  }
};

TEST_F(LitSolidsOnX, SurfaceAndRibbonAreLitAsTheSpheresAre) {
  Layer &L = layerTable[0];
  render3D = 1;
  ShowGroups(kGroupShown | kGroupSideChainShown | kGroupVdwDots);
  const Drawn spheres = DrawnPixels("spheres");
  ASSERT_GT(spheres.pixels, kW * kH / 10);

  // Prefs > Surfaces... Filled Triangles, then Tools > Compute Molecular Surface.
  surfaceDrawStyle = 2;
  ComputeMolecularSurfaceCommand();
  ASSERT_NE(L.surfaceVertices, nullptr);
  L.flags |= kLayerVdwDots;
  ShowGroups(0);
  const Drawn surface = DrawnPixels("surface");
  ASSERT_GT(surface.pixels, kW * kH / 10);

  // Display's solid ribbon.
  L.flags &= ~uint32_t(kLayerVdwDots);
  DetectSecondaryStructure(0);
  ShowGroups(kGroupRibbon);
  L.flags |= kLayerHasRibbon;
  ribbonSettings->solidRibbon = 1;
  const Drawn ribbon = DrawnPixels("ribbon");
  ASSERT_GT(ribbon.pixels, 2000);

  EXPECT_GT(surface.brightness, spheres.brightness * 0.7) << "the surface is drawn dark";
  EXPECT_GT(ribbon.brightness, spheres.brightness * 0.7) << "the ribbon is drawn dark";
}

}  // namespace
