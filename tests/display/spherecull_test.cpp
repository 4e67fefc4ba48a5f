// The choice of the spheres a pixel can show, against every pixel cast
// exactly: a sphere left out must be nowhere the nearest (nor within a hair
// of it), for packed balls of atoms seen whole, close up, off the axis of an
// asymmetric frustum, across the near plane and the viewport's edges and
// under a narrowed depth range; views it cannot reason about are refused.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include "display/glrender.h"
#include "display/spherecull.h"

namespace {

struct Sphere {
  float x, y, z, r;
};

// A ball of count atoms of radii 1.2 to 1.9 about the origin, about as
// tightly packed as a protein's space-filled atoms (each centre at least
// 2.4 from the others where it can be).
std::vector<Sphere> PackedBall(int count, double radius, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1), size(1.2, 1.9);
  std::vector<Sphere> out;
  for (int tries = 0; int(out.size()) < count && tries < count * 200; tries++) {
    double p[3] = {unit(random) * radius, unit(random) * radius, unit(random) * radius};
    if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > radius * radius) continue;
    bool crowded = false;
    for (const Sphere &s : out)
      crowded = crowded || (s.x - p[0]) * (s.x - p[0]) + (s.y - p[1]) * (s.y - p[1]) + (s.z - p[2]) * (s.z - p[2]) < 2.4 * 2.4;
    if (!crowded || tries > count * 150) out.push_back({float(p[0]), float(p[1]), float(p[2]), float(size(random))});
  }
  return out;
}

// A turn about an axis near (1, 2, 3) by angle degrees, then a move.
void ModelView(double angle, const double move[3], double m[16]) {
  double a[3] = {1, 2, 3}, n = std::sqrt(14.0);
  for (double &v : a) v /= n;
  double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180), t = 1 - c;
  double r[3][3] = {{t * a[0] * a[0] + c, t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1]},
                    {t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c, t * a[1] * a[2] - s * a[0]},
                    {t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c}};
  for (int col = 0; col < 3; col++) {
    for (int row = 0; row < 3; row++) m[col * 4 + row] = r[row][col];
    m[col * 4 + 3] = 0;
  }
  for (int row = 0; row < 3; row++) m[12 + row] = move[row];
  m[15] = 1;
}

// The spheres that are, or within a hair are, the nearest at some pixel
// centre of the viewport, each ray cast exactly.  A ray that passes within
// a hair of an outline counts as meeting it.
// Tens of millions of rays: optimised, though the rest of the file is not,
// on plain arrays (the library's accessors stay unoptimised calls).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O2")))
#endif
std::vector<bool> NearestSomewhere(const std::vector<Sphere> &spheres, const SphereView &view) {
  const double *p = view.projection, *m = view.modelView;
  const int *v = view.viewport;
  // Fragments nearer than the near plane are drawn at its depth.
  const double nearPlane = p[14] / (p[10] - 1);
  const size_t n = spheres.size();
  std::vector<double> eyeSpace(4 * n), depths(n);
  double *eye = eyeSpace.data(), *depth = depths.data();
  for (size_t i = 0; i < n; i++) {
    const Sphere &s = spheres[i];
    for (int k = 0; k < 3; k++) eye[4 * i + k] = m[k] * s.x + m[4 + k] * s.y + m[8 + k] * s.z + m[12 + k];
    eye[4 * i + 3] = s.r;
  }
  std::vector<bool> shows(n, false);
  for (int py = 0; py < v[3]; py++)
    for (int px = 0; px < v[2]; px++) {
      // The eye-space ray through the pixel centre, at eye z -1.
      double nx = 2 * (px + 0.5) / v[2] - 1, ny = 2 * (py + 0.5) / v[3] - 1;
      // Solve p0 x + p4 y = nx - p12 + p8, p1 x + p5 y = ny - p13 + p9.
      double bx = nx - p[12] + p[8], by = ny - p[13] + p[9], det = p[0] * p[5] - p[4] * p[1];
      double d[3] = {(bx * p[5] - p[4] * by) / det, (p[0] * by - p[1] * bx) / det, -1};
      double a = d[0] * d[0] + d[1] * d[1] + 1, nearest = HUGE_VAL;
      for (size_t i = 0; i < n; i++) {
        const double *e = eye + 4 * i;
        double b = d[0] * e[0] + d[1] * e[1] - e[2];
        double disc = b * b - a * (e[0] * e[0] + e[1] * e[1] + e[2] * e[2] - e[3] * e[3]);
        depth[i] = disc >= -1e-3 * a * e[3] * e[3] ? (b - sqrt(disc > 0 ? disc : 0.0)) / a : HUGE_VAL;
        if (depth[i] < HUGE_VAL && depth[i] < nearPlane) depth[i] = nearPlane;
        if (disc >= 1e-3 * a * e[3] * e[3] && depth[i] < nearest) nearest = depth[i];
      }
      for (size_t i = 0; i < n; i++)
        if (depth[i] < HUGE_VAL && depth[i] <= nearest * (1 + 1e-6)) shows[i] = true;
    }
  return shows;
}

struct Case {
  const char *name;
  const std::vector<Sphere> *ball;
  double angle, move[3];
  double fovy, nearPlane, farPlane;
  double frustumShift;  // off-axis shift of the frustum (as a stereo eye's)
  int viewport[4];
  double depthRange[2];
  double leastLeftOut;  // part of the spheres that must be left out
};

TEST(SphereChoice, NoSphereLeftOutIsNearestAnywhere) {
  // A protein's atoms, and a smaller ball to see from close by (the grid's
  // cells are about an eighth of the spheres' width on the screen).
  const std::vector<Sphere> protein = PackedBall(600, 17, 7), small = PackedBall(200, 11, 3);
  const Case cases[] = {
      {"seen whole", &protein, 20, {0, 0, -60}, 30, 5, 200, 0, {0, 0, 400, 300}, {0, 1}, 0.3},
      {"turned, off the viewport's corner", &protein, 140, {1, -2, -55}, 30, 5, 200, 0, {13, 7, 380, 340}, {0, 1}, 0.3},
      {"close, across the edges", &protein, 75, {6, 4, -30}, 40, 2, 100, 0, {0, 0, 360, 280}, {0, 1}, 0.2},
      {"across the near plane", &protein, 10, {0, 0, -14}, 40, 2, 100, 0, {0, 0, 320, 240}, {0, 1}, 0.05},
      {"off-axis frustum", &protein, 200, {3, 0, -60}, 30, 5, 200, 0.3, {0, 0, 400, 300}, {0, 1}, 0.25},
      {"narrow depth range, far near plane", &protein, 300, {0, 0, -70}, 25, 40, 90, 0, {0, 0, 400, 300}, {0.25, 0.6}, 0.25},
      {"small ball, near (cells of 8 pixels)", &small, 50, {0, 0, -26}, 40, 2, 100, 0, {0, 0, 400, 300}, {0, 1}, 0.2},
      {"small ball, nearer (cells of 16 pixels)", &small, 80, {0, 1, -13}, 40, 1, 100, 0, {0, 0, 400, 300}, {0, 1}, 0.1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Sphere> &ball = *c.ball;
    SphereView view;
    ModelView(c.angle, c.move, view.modelView);
    ComputePerspective(c.fovy, double(c.viewport[2]) / c.viewport[3], c.nearPlane, c.farPlane, view.projection);
    view.projection[8] = c.frustumShift;
    for (int k = 0; k < 4; k++) view.viewport[k] = c.viewport[k];
    view.depthRange[0] = c.depthRange[0];
    view.depthRange[1] = c.depthRange[1];
    std::vector<uint32_t> shown;
    ASSERT_TRUE(ChooseShownSpheres(&ball[0].x, 4, ball.size(), view, shown));
    ASSERT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    std::vector<bool> kept(ball.size(), false);
    for (uint32_t i : shown) kept[i] = true;
    std::vector<bool> shows = NearestSomewhere(ball, view);
    size_t visible = 0;
    for (size_t i = 0; i < ball.size(); i++) {
      visible += shows[i];
      EXPECT_TRUE(kept[i] || !shows[i]) << "sphere " << i << " is nearest at some pixel but was left out";
    }
    EXPECT_GT(visible, 0u);
    EXPECT_GE(double(ball.size() - shown.size()), c.leastLeftOut * double(ball.size()))
        << shown.size() << " of " << ball.size() << " kept, " << visible << " visible";
  }
}

// A smaller sphere behind another on the line of sight is left out; a
// larger one behind it, or one beside it, shows round its edge and is kept.
TEST(SphereChoice, LeftOutOnlyBehindAnother) {
  SphereView view;
  const double move[3] = {0, 0, -40};
  ModelView(0, move, view.modelView);
  ComputePerspective(30, 1, 5, 200, view.projection);
  const int viewport[4] = {0, 0, 200, 200};
  for (int k = 0; k < 4; k++) view.viewport[k] = viewport[k];
  view.depthRange[0] = 0;
  view.depthRange[1] = 1;
  struct Pair {
    float behind, beside, radius;  // where the second sphere lies from the first, its radius
    bool leftOut;
  } pairs[] = {{6, 0, 1, true}, {3.2f, 0, 1, true}, {3.2f, 0.4f, 1, true}, {3.2f, 0, 2.5f, false}, {1, 1.5f, 2, false}};
  for (const Pair &p : pairs) {
    SCOPED_TRACE(std::to_string(p.behind) + " behind, " + std::to_string(p.beside) + " beside, radius " +
                 std::to_string(p.radius));
    const Sphere two[2] = {{0, 0, 0, 2}, {p.beside, 0, -p.behind, p.radius}};
    std::vector<uint32_t> shown;
    ASSERT_TRUE(ChooseShownSpheres(&two[0].x, 4, 2, view, shown));
    EXPECT_EQ(shown.size(), p.leftOut ? 1u : 2u);
    std::vector<Sphere> both(two, two + 2);
    EXPECT_EQ(NearestSomewhere(both, view)[1], !p.leftOut);
  }
}

TEST(SphereChoice, RefusesViewsItCannotReasonAbout) {
  const Sphere one[1] = {{0, 0, 0, 1}};
  SphereView view;
  const double move[3] = {0, 0, -20};
  ModelView(0, move, view.modelView);
  const int viewport[4] = {0, 0, 100, 100};
  for (int k = 0; k < 4; k++) view.viewport[k] = viewport[k];
  std::vector<uint32_t> shown;
  struct Refused {
    const char *name;
    bool parallel;
    double depthRange[2];
    int width;
  } refused[] = {{"parallel projection", true, {0, 1}, 100},
                 {"depth range reversed", false, {1, 0}, 100},
                 {"empty viewport", false, {0, 1}, 0}};
  for (const Refused &r : refused) {
    SCOPED_TRACE(r.name);
    ComputePerspective(30, 1, 5, 200, view.projection);
    if (r.parallel) {
      for (double &x : view.projection) x = 0;
      view.projection[0] = view.projection[5] = 0.1;
      view.projection[10] = -0.01;
      view.projection[14] = -1;
      view.projection[15] = 1;
    }
    view.depthRange[0] = r.depthRange[0];
    view.depthRange[1] = r.depthRange[1];
    view.viewport[2] = r.width;
    shown.assign(3, 7);
    EXPECT_FALSE(ChooseShownSpheres(&one[0].x, 4, 1, view, shown));
    EXPECT_TRUE(shown.empty());
  }
}

}  // namespace
