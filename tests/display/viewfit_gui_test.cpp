// '=' over the 3D view (centre and fit) on a real X display: two
// ubiquitins one above the other (1ubq and the first model of 1d3z, as their
// files place them), a scene taller than the window, and the same pair
// turned a quarter about the view axis, a wide one.  After the key every
// atom the fit takes (the alpha carbons among them) lies inside the window,
// and a scene the width fit already holds keeps that fit's zoom.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "XToolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Events.h"
#include "PortingKitX.h"
#include "Windows.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/glwindowx.h"
#include "display/view.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "support/windowwatch.h"
#include "windows/windowslots.h"

namespace {

bool StartProgram() {
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  return StartProgramOnX("viewfit_gui_test");
}

void Pump(int ticks) { PumpEventsFor(ticks); }

// The first model of a file, as a file of its own in folder.
std::string FirstModel(const std::string &name, const std::string &folder) {
  const std::string out = folder + "/" + name;
  FILE *in = fopen(FixturePath(name).c_str(), "r"), *o = fopen(out.c_str(), "w");
  if (in && o) {
    char line[256];
    while (fgets(line, sizeof line, in) && strncmp(line, "ENDMDL", 6) != 0)
      if (strncmp(line, "MODEL", 5) != 0) fputs(line, o);
    fputs("END\n", o);
  }
  if (in) fclose(in);
  if (o) fclose(o);
  return out;
}

// The zoom the width fit alone gives (the larger half-extent against the
// window's width, the height against the whole window from the top), for
// the half-extents of the shown scene centred on the origin.
double WidthFitZoom(Point3D e) {
  const double kept = viewZoom;
  e.x = std::max(e.x, e.y);
  double zoom = 0.2;
  while (zoom < 10000) {
    viewZoom = zoom;
    SetViewGL();
    short at[2];
    ProjectPointGL(at, &e);
    if (std::abs(at[0]) > viewWidth || std::abs(at[1]) > viewHeight) {
      zoom /= 1.21;
      break;
    }
    zoom *= 1.1;
  }
  viewZoom = kept;
  return zoom;
}

// Calls f on each atom of the box '=' fits: the atoms of every shown group,
// all of them with the side chain shown, else the first 4 of an amino acid
// and all of a hetero group.
template <typename F>
void ForFittedAtoms(F f) {
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) {
      const Group *group = layerTable[l].groups[g];
      if (!(group->flags & kGroupShown)) continue;
      int n = group->atomCount;
      if (!(group->flags & kGroupSideChainShown) && group->code < 'Z' && n > 4) n = 4;
      for (int a = 0; a < n && !IsMissing(GroupAtoms(group)[a]); a++) f(l, group, a, GroupAtoms(group)[a]);
    }
}

// Half-extents of that box about the origin; lo gets its other corner.
Point3D FittedHalfExtents(Point3D *lo) {
  Point3D hi = {-1e9, -1e9, -1e9};
  *lo = {1e9, 1e9, 1e9};
  ForFittedAtoms([&](short, const Group *, int, const Point3D &p) {
    *lo = {std::min(lo->x, p.x), std::min(lo->y, p.y), std::min(lo->z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  });
  return hi;
}

// The fitted atoms drawn outside the window at the current zoom, by name
// (alpha carbons first: the others may be many).
std::string AtomsOutside() {
  SetViewGL();
  std::string cas, others;
  int count = 0;
  ForFittedAtoms([&](short l, const Group *group, int a, const Point3D &p) {
    short at[2];
    ProjectPointGL(at, &p);
    if (at[0] >= 0 && at[0] < viewWidth && at[1] >= 0 && at[1] < viewHeight) return;
    const std::string name = std::string(" ") + layerTable[l].name + ":" + group->name + group->number + "/" +
                             std::to_string(a);
    if (group->code < 'Z' && a == 1) cas += name;
    else if (count++ < 10) others += name;
  });
  return cas + others;
}

class ViewFitOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
    CloseLoadedLayers();
    InitSessionState();
    InitDefaultsForThisDisplay();  // the view's size a new user gets
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    Rect r = {40, 20, 140, 420};
    toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true,
                                    noGrowDocProc, WindowPtr(-1), false, 0);
    toolbarSlot.rect = {0, 0, 100, 400};
    ASSERT_NE(toolbarSlot.window, nullptr);
    const std::string folder = ScratchFolder("viewfit");
    ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
    ASSERT_EQ(LoadAllModelsQuietly(FirstModel("1d3z.pdb", folder).c_str()), 1);
    for (short l = 0; l <= lastLayerIndex; l++) layerTable[l].flags |= kLayerMovable;
    // The view where a new user gets it, kept on the screen.
    OpenGLWindow(viewWidth, viewHeight);
    ASSERT_TRUE(GLWindowOpen());
    Pump(10);
  }
  void TearDown() override {
    CloseGLWindow();
    CloseLoadedLayers();
    if (toolbarSlot.window) DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
    Pump(3);
  }
  // '=' typed twice with the pointer over the view, as a user does.
  void TypeEqualsOverTheView() {
    int sx, sy;
    Window child;
    Display *d = XtDisplay(glDrawingArea);
    XTranslateCoordinates(d, XtWindow(glDrawingArea), DefaultRootWindow(d), viewWidth / 2, viewHeight / 2, &sx, &sy,
                          &child);
    XSync(d, False);
    ASSERT_EQ(system(("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) +
                      " key equal key equal >/dev/null 2>&1")
                         .c_str()),
              0);
    Pump(30);
  }
};

TEST_F(ViewFitOnX, EqualsFitsEveryAtomInTheWindowTallOrWide) {
  ASSERT_GT(viewWidth, viewHeight) << "the default view is wider than tall";
  const struct {
    const char *scene;
    double turn;     // degrees about the view axis before the key
    bool widthFits;  // the width fit alone holds the scene
  } cases[] = {{"one above the other", 0, false}, {"side by side", 90, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scene);
    if (c.turn != 0) SetRotationAndRotate(0, 0, c.turn, false);
    TypeEqualsOverTheView();
    Point3D lo;
    const Point3D e = FittedHalfExtents(&lo);
    // The scene is centred on the box this test takes for the fitted one.
    ASSERT_NEAR(e.x, -lo.x, 1e-6);
    ASSERT_NEAR(e.y, -lo.y, 1e-6);
    ASSERT_NEAR(e.z, -lo.z, 1e-6);
    EXPECT_EQ(e.y > e.x * viewHeight / viewWidth, !c.widthFits) << "the scene is not as the case means it";
    EXPECT_EQ(AtomsOutside(), "") << "atoms outside the window";
    if (c.widthFits) {
      EXPECT_EQ(viewZoom, WidthFitZoom(e)) << "a scene the width fit holds is fitted otherwise";
    } else {
      EXPECT_LT(viewZoom, WidthFitZoom(e));
      // Not more room than the width fit leaves: two steps in, the box's
      // near top corner is above the window.
      const double fitted = viewZoom;
      viewZoom = fitted * 1.1 * 1.1;
      SetViewGL();
      short at[2];
      ProjectPointGL(at, &e);
      EXPECT_LT(at[1], 0) << "the fit leaves more room than the width fit's margin";
      viewZoom = fitted;
    }
  }
}

}  // namespace
