// Surfaces and potentials from files in the real program on the X display,
// through the File menu as a user opens them: an MSMS surface and a GRASP
// surface (a sphere inside ubiquitin, written by our fixture tool), a
// potential map whose sign colours the surface red and blue, and the
// program's own surface file saved, opened again as it was saved, and a
// damaged copy refused with the surface on screen kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/windowwatch.h"

namespace {

// File menu items and the sub-menu items chosen.
constexpr short kOpenSurfaceItem = 7, kOpenPotentialItem = 8, kDiscardItem = 13, kSaveItem = 16;
constexpr short kOwnSurfaceItem = 1, kMsmsItem = 2, kGraspItem = 3;
constexpr short kOwnPotentialItem = 1, kPhimapItem = 2;
constexpr short kDiscardSurfaceItem = 1, kSaveSurfaceItem = 6, kSavePotentialItem = 7;

// The sphere: the middle of ubiquitin's heavy atoms, a radius that keeps
// every vertex within 5 A of an atom (no warning when vertices are given to
// atoms), an icosahedron divided four times.
constexpr double kCentre[3] = {30.306, 28.819, 15.380};
constexpr double kRadius = 10;
constexpr uint32_t kVertices = 2562, kTriangles = 5120;

std::string Number(double v) {
  char text[32];
  snprintf(text, sizeof text, "%.3f", v);
  return text;
}

std::string WholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's surface file as the test reads it: the header's counts and
// the blocks it points to (written in this machine's byte order).
struct SurfaceFile {
  uint32_t vertices = 0, triangles = 0;
  std::vector<float> positions, potentials;
  std::vector<uint16_t> corners;
  std::string data;  // every byte from the first block on
};

long HeaderValue(const std::string &text, const std::string &key) {
  const size_t at = text.find(key);
  return at == std::string::npos || at > 300 ? -1 : atol(text.c_str() + at + key.size());
}

bool ReadSavedSurface(const std::string &path, SurfaceFile *f) {
  const std::string text = WholeFile(path);
  const long nv = HeaderValue(text, "NbOfVertices"), nt = HeaderValue(text, "NbOfTriangles");
  const long at = HeaderValue(text, "StartVertices"), charges = HeaderValue(text, "StartCharges"),
             triangles = HeaderValue(text, "StartTriangle");
  if (nv <= 0 || nt <= 0 || at < 300 || charges < at || triangles < charges ||
      size_t(triangles) + size_t(nt) * 6 > text.size())
    return false;
  f->vertices = uint32_t(nv);
  f->triangles = uint32_t(nt);
  f->positions.resize(size_t(nv) * 3);
  memcpy(f->positions.data(), text.data() + at, f->positions.size() * 4);
  f->potentials.resize(size_t(nv));
  memcpy(f->potentials.data(), text.data() + charges, f->potentials.size() * 4);
  f->corners.resize(size_t(nt) * 3);
  memcpy(f->corners.data(), text.data() + triangles, f->corners.size() * 2);
  f->data = text.substr(300);
  return true;
}

// The MSMS files' vertex positions and 0-based triangle corners.
void ReadMsms(const std::string &folder, std::vector<double> *positions, std::vector<long> *corners) {
  std::ifstream vert(folder + "/sphere.vert"), face(folder + "/sphere.face");
  std::string line;
  for (int i = 0; i < 3; i++) std::getline(vert, line), std::getline(face, line);
  while (std::getline(vert, line)) {
    std::istringstream s(line);
    double x, y, z;
    if (s >> x >> y >> z) positions->insert(positions->end(), {x, y, z});
  }
  while (std::getline(face, line)) {
    std::istringstream s(line);
    long a, b, c;
    if (s >> a >> b >> c) corners->insert(corners->end(), {a - 1, b - 1, c - 1});
  }
}

// Where two pictures of the view differ: how many pixels, their middle and
// the size of the box around them.
struct Change {
  int pixels = 0, middleX = -1, middleY = -1, width = 0, height = 0;
};

Change Differ(const WindowImage &a, const WindowImage &b) {
  Change c;
  if (a.width != b.width || a.height != b.height) return c;
  long sumX = 0, sumY = 0;
  int left = a.width, right = -1, top = a.height, bottom = -1;
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++) {
      if (memcmp(a.At(x, y), b.At(x, y), 3) == 0) continue;
      c.pixels++;
      sumX += x, sumY += y;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (c.pixels == 0) return c;
  c.middleX = int(sumX / c.pixels), c.middleY = int(sumY / c.pixels);
  c.width = right - left + 1, c.height = bottom - top + 1;
  return c;
}

bool Red(const unsigned char *p) { return p[0] > 120 && p[1] < p[0] / 2 && p[2] < p[0] / 2; }
bool Blue(const unsigned char *p) { return p[2] > 120 && p[0] < p[2] / 2 && p[1] < p[2] / 2; }

// Pixels of now that differ from before and pass test, left of x - band and
// right of x + band.  The map's contour levels of +-1 (planes across the
// view near x) stay out of the count.
template <typename Test>
void CountChanged(const WindowImage &before, const WindowImage &now, int x, int band, Test test, int *left,
                  int *right) {
  *left = *right = 0;
  for (int v = 0; v < now.height; v++)
    for (int h = 0; h < now.width; h++) {
      const unsigned char *p = now.At(h, v);
      if (std::abs(h - x) <= band || memcmp(p, before.At(h, v), 3) == 0 || !test(p)) continue;
      (h < x ? *left : *right)++;
    }
}

// Pixels that differ between a and b more than band from x.
int DifferAwayFrom(const WindowImage &a, const WindowImage &b, int x, int band) {
  int n = 0;
  if (a.width != b.width || a.height != b.height) return -1;
  for (int v = 0; v < a.height; v++)
    for (int h = 0; h < a.width; h++) n += std::abs(h - x) > band && memcmp(a.At(h, v), b.At(h, v), 3) != 0;
  return n;
}

// The real program with 1ubq loaded from the command line, surfaces drawn
// filled, the sphere's files (and a potential map around it) in the folder
// the choosers show.
class SurfaceFilesOnX : public testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("surfacefiles_gui");
    models = ScratchFolder("surfacefiles_gui_model");
    user = ScratchFolder("surfacefiles_gui_user");
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-surface-fixtures.py '" + folder +
                             "' 4 " + Number(kCentre[0]) + " " + Number(kCentre[1]) + " " + Number(kCentre[2]) +
                             " " + Number(kRadius),
                         &out),
              0)
        << out;
    // The potential is x less the sphere's middle x (A): negative on the
    // left half of the sphere as the view first shows it, positive on the right.
    ASSERT_EQ(RunCommand("/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-phimap.py '" + folder +
                             "/ubq.phi' 2 65 1 " + Number(kCentre[0]) + " " + Number(kCentre[1]) + " " +
                             Number(kCentre[2]) + " x",
                         &out),
              0)
        << out;
    Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + models + "/1ubq.pdb'");
    InitDefaultsForThisDisplay();
    loadLogFlags &= ~1u;  // no load log in front of the view
    controlPanelWasOpen = 0;
    surfaceDrawStyle = 2;  // filled
    run = StartWithSettings(user, {models + "/1ubq.pdb"}, folder);
    ASSERT_GT(run.pid, 0) << "the program did not start";
    view = GraphicWindow();
    ASSERT_NE(view, "") << "no 3D view";
    model = SettledView(view);
    ASSERT_FALSE(model.rgb.empty());
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }

  // Save > Surface as name in the folder; the file once written.
  bool SaveSurfaceAs(const std::string &name, SurfaceFile *file) {
    ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveSurfaceItem);
    if (!SaveFromChooser(name)) return false;
    return WaitUntil([&] { return ReadSavedSurface(folder + "/" + name, file); }, 120.0);
  }
  // File > item > subItem of subMenu, and name chosen in the open chooser.
  bool OpenFromMenu(short item, short subMenu, short subItem, const std::string &name) {
    ChooseSubMenuItem(kFileMenu, item, subMenu, subItem);
    return OpenFromChooser(folder, name);
  }
  // Where the sphere is drawn in the view: a round patch around the middle
  // of the model, inside it.
  Change SphereDrawn(const WindowImage &sphere) {
    const ViewContent content = ReadViewContent(model);
    const Change drawn = Differ(model, sphere);
    EXPECT_GT(drawn.pixels, content.pixels / 2) << "no surface was drawn";
    EXPECT_NEAR(drawn.middleX, content.middleX, content.width / 10);
    EXPECT_NEAR(drawn.middleY, content.middleY, content.height / 10);
    EXPECT_NEAR(drawn.width, drawn.height, drawn.height / 10) << "not a sphere's outline";
    EXPECT_LT(drawn.width, content.width * 9 / 10);
    return drawn;
  }
  // The view's picture once it differs from was and has settled.
  WindowImage ChangedFrom(const WindowImage &was) {
    WaitForImage(view, [&](const WindowImage &i) { return i.rgb != was.rgb; }, 120);
    return SettledView(view);
  }

  std::string folder, models, user, view;
  ProgramRun run;
  WindowImage model;
};

TEST_F(SurfaceFilesOnX, AnMsmsSurfaceColouredByAPotentialMapIsSavedOpenedAgainAndADamagedCopyLosesNothing) {
  ASSERT_TRUE(OpenFromMenu(kOpenSurfaceItem, kOpenSurfaceMenu, kMsmsItem, "sphere.face")) << "no chooser";
  const WindowImage sphere = ChangedFrom(model);
  const Change drawn = SphereDrawn(sphere);

  // A potential map of x: red on the left half, blue on the right (the
  // middle quarters, white and pale where the potential is near 0, and the
  // map's own contours left out).
  ASSERT_TRUE(OpenFromMenu(kOpenPotentialItem, kOpenPotentialMenu, kPhimapItem, "ubq.phi")) << "no chooser";
  const WindowImage coloured = ChangedFrom(sphere);
  const int band = drawn.width / 4;
  int redLeft, redRight, blueLeft, blueRight;
  CountChanged(model, coloured, drawn.middleX, band, Red, &redLeft, &redRight);
  CountChanged(model, coloured, drawn.middleX, band, Blue, &blueLeft, &blueRight);
  EXPECT_GT(redLeft, drawn.pixels / 8) << "the negative half is not red";
  EXPECT_GT(blueRight, drawn.pixels / 8) << "the positive half is not blue";
  EXPECT_LT(redRight, redLeft / 20);
  EXPECT_LT(blueLeft, blueRight / 20);

  // The saved file holds the MSMS surface and the map's potentials.
  SurfaceFile saved;
  ASSERT_TRUE(SaveSurfaceAs("saved.srf", &saved)) << "no surface file was written";
  EXPECT_EQ(saved.vertices, kVertices);
  EXPECT_EQ(saved.triangles, kTriangles);
  std::vector<double> positions;
  std::vector<long> corners;
  ReadMsms(folder, &positions, &corners);
  ASSERT_EQ(positions.size(), saved.positions.size());
  ASSERT_EQ(corners.size(), saved.corners.size());
  int misplaced = 0, wrongCorners = 0, wrongPotentials = 0;
  for (size_t i = 0; i < positions.size(); i++) misplaced += std::fabs(positions[i] - saved.positions[i]) > 1e-3;
  for (size_t i = 0; i < corners.size(); i++) wrongCorners += corners[i] != long(saved.corners[i]);
  // The nearest grid point's value: x less the middle within half a step and the rounding of the grid's start.
  for (uint32_t v = 0; v < saved.vertices; v++)
    wrongPotentials += std::fabs(saved.potentials[v] - (saved.positions[3 * v] - kCentre[0])) > 1.01;
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(wrongCorners, 0);
  EXPECT_EQ(wrongPotentials, 0);

  // Discarded, then opened from the saved file: the picture is the saved
  // surface's, and saving it again writes the same file.
  ChooseSubMenuItem(kFileMenu, kDiscardItem, kDiscardMenu, kDiscardSurfaceItem);
  const WindowImage discarded = ChangedFrom(coloured);
  EXPECT_LT(DifferAwayFrom(model, discarded, drawn.middleX, band), drawn.pixels / 50) << "the surface stayed";
  ASSERT_TRUE(OpenFromMenu(kOpenSurfaceItem, kOpenSurfaceMenu, kOwnSurfaceItem, "saved.srf")) << "no chooser";
  const WindowImage reopened = ChangedFrom(discarded);
  EXPECT_LT(Differ(coloured, reopened).pixels, drawn.pixels / 100) << "the reopened surface looks different";
  SurfaceFile again;
  ASSERT_TRUE(SaveSurfaceAs("again.srf", &again));
  EXPECT_TRUE(again.data == saved.data) << "the reopened surface is not the saved one";

  // A copy cut short inside its triangles: a message, and the surface on
  // screen stays as it was.
  {
    const std::string whole = WholeFile(folder + "/saved.srf");
    std::ofstream(folder + "/damaged.srf", std::ios::binary) << whole.substr(0, whole.size() - 5000);
  }
  ASSERT_TRUE(OpenFromMenu(kOpenSurfaceItem, kOpenSurfaceMenu, kOwnSurfaceItem, "damaged.srf")) << "no chooser";
  EXPECT_TRUE(AnswerMessageWhenShown()) << "no message about the damaged file";
  const WindowImage after = SettledView(view);
  EXPECT_LT(Differ(reopened, after).pixels, drawn.pixels / 100) << "the surface was lost";
  SurfaceFile kept;
  ASSERT_TRUE(SaveSurfaceAs("kept.srf", &kept)) << "the layer has no surface left to save";
  EXPECT_TRUE(kept.data == saved.data) << "the surface changed";

  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The program's own potential-map file: the map saved, then opened again
// over a new copy of the surface, colours it as the map it was saved from did.
TEST_F(SurfaceFilesOnX, APotentialMapSavedAndOpenedAgainColoursANewSurfaceAlike) {
  ASSERT_TRUE(OpenFromMenu(kOpenSurfaceItem, kOpenSurfaceMenu, kMsmsItem, "sphere.face")) << "no chooser";
  const WindowImage sphere = ChangedFrom(model);
  const Change drawn = SphereDrawn(sphere);
  ASSERT_TRUE(OpenFromMenu(kOpenPotentialItem, kOpenPotentialMenu, kPhimapItem, "ubq.phi")) << "no chooser";
  const WindowImage coloured = ChangedFrom(sphere);

  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSavePotentialItem);
  ASSERT_TRUE(SaveFromChooser("saved.pot")) << "no chooser";
  const std::string path = folder + "/saved.pot";
  ASSERT_TRUE(WaitUntil([&] { return WholeFile(path).find("END_OF_QORTA_FILE") != std::string::npos; }, 120.0))
      << "no potential map file was written";
  // The grid as the phimap held it: x less the middle, in steps.
  const std::string map = WholeFile(path);
  ASSERT_EQ(HeaderValue(map, "NbGridPts"), 65L * 65 * 65);
  const long start = HeaderValue(map, "StartGrid");
  ASSERT_GE(start, 300);
  ASSERT_GE(map.size(), size_t(start) + 65 * 65 * 65 * 4);
  int wrong = 0;
  for (size_t i = 0; i < 65 * 65 * 65; i++) {
    float value;
    memcpy(&value, map.data() + start + 4 * i, 4);
    wrong += value != float(int(i % 65) - 32);
  }
  EXPECT_EQ(wrong, 0);

  // A new copy of the surface, coloured by element again, then the saved map.
  ChooseSubMenuItem(kFileMenu, kDiscardItem, kDiscardMenu, kDiscardSurfaceItem);
  const WindowImage discarded = ChangedFrom(coloured);
  ASSERT_TRUE(OpenFromMenu(kOpenSurfaceItem, kOpenSurfaceMenu, kMsmsItem, "sphere.face")) << "no chooser";
  const WindowImage byElement = ChangedFrom(discarded);
  EXPECT_GT(Differ(coloured, byElement).pixels, drawn.pixels / 4) << "the new surface is still coloured";
  ASSERT_TRUE(OpenFromMenu(kOpenPotentialItem, kOpenPotentialMenu, kOwnPotentialItem, "saved.pot")) << "no chooser";
  const WindowImage again = ChangedFrom(byElement);
  // The second map's contours take the second slot's colours: the middle
  // band where they lie is left out.
  EXPECT_LT(DifferAwayFrom(coloured, again, drawn.middleX, drawn.width / 4), drawn.pixels / 100)
      << "the saved map colours the surface otherwise";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST_F(SurfaceFilesOnX, AGraspSurfaceWithPotentialsIsDrawnInTheirColours) {
  ASSERT_TRUE(OpenFromMenu(kOpenSurfaceItem, kOpenSurfaceMenu, kGraspItem, "sphere4.srf")) << "no chooser";
  // The file holds potentials (each vertex's z, 5 to 25): read them.
  ASSERT_TRUE(AnswerYesWhenShown()) << "no question about the file's potentials";
  const WindowImage sphere = ChangedFrom(model);
  const Change drawn = SphereDrawn(sphere);
  // Every potential is above the ramp's blue end.
  int redLeft, redRight, blueLeft, blueRight;
  CountChanged(model, sphere, drawn.middleX, 0, Red, &redLeft, &redRight);
  CountChanged(model, sphere, drawn.middleX, 0, Blue, &blueLeft, &blueRight);
  EXPECT_GT(blueLeft + blueRight, drawn.pixels / 2) << "the positive surface is not blue";
  EXPECT_LT(redLeft + redRight, drawn.pixels / 100);

  SurfaceFile saved;
  ASSERT_TRUE(SaveSurfaceAs("grasp.srf", &saved)) << "no surface file was written";
  EXPECT_EQ(saved.vertices, kVertices);
  EXPECT_EQ(saved.triangles, kTriangles);
  int wrong = 0;
  for (uint32_t v = 0; v < saved.vertices; v++) {
    const float *p = &saved.positions[3 * v];
    const double r = std::sqrt(std::pow(p[0] - kCentre[0], 2) + std::pow(p[1] - kCentre[1], 2) +
                               std::pow(p[2] - kCentre[2], 2));
    wrong += std::fabs(r - kRadius) > 1e-3 || saved.potentials[v] != p[2];
  }
  EXPECT_EQ(wrong, 0) << "vertices off the sphere or potentials not the file's";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
