// The choice of the faces that can face the eye, against the winding of
// each triangle projected directly, for perspective and parallel views,
// squeezed and mirrored views, and meshes far from the origin.
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "display/facing.h"
#include "display/glrender.h"

namespace {

// Column-major product a * b.
void Multiply(const double a[16], const double b[16], double out[16]) {
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      double sum = 0;
      for (int k = 0; k < 4; k++) sum += a[k * 4 + row] * b[col * 4 + k];
      out[col * 4 + row] = sum;
    }
}

// Twice the signed window area of the projected triangle (counter-clockwise
// positive), or NaN when a corner lies behind the eye.
double ProjectedArea(const double projection[16], const double modelView[16], const double p[3][3]) {
  double t[16];
  Multiply(projection, modelView, t);
  double x[3], y[3];
  for (int c = 0; c < 3; c++) {
    double clip[4];
    for (int row = 0; row < 4; row++)
      clip[row] = t[row] * p[c][0] + t[4 + row] * p[c][1] + t[8 + row] * p[c][2] + t[12 + row];
    if (clip[3] <= 0) return NAN;
    x[c] = clip[0] / clip[3];
    y[c] = clip[1] / clip[3];
  }
  return (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
}

struct View {
  const char *name;
  double projection[16], modelView[16];
};

std::vector<View> Views() {
  std::vector<View> views;
  View v = {"perspective", {}, {}};
  ComputePerspective(30, 1.5, 10, 1000, v.projection);
  const double eye[3] = {0, 0, 400}, centre[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  ComputeLookAt(eye, centre, up, v.modelView);
  views.push_back(v);
  // Turned and moved the way DrawKeptTrianglesGL's rigid move does.
  View turned = v;
  turned.name = "perspective, turned and moved";
  const double c = std::cos(0.7), s = std::sin(0.7);
  const double move[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 25, -40, 60, 1};
  Multiply(v.modelView, move, turned.modelView);
  views.push_back(turned);
  // The side-by-side stereo image squeezes x by half.
  View squeezed = v;
  squeezed.name = "squeezed";
  const double half[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Multiply(half, v.modelView, squeezed.modelView);
  views.push_back(squeezed);
  View mirrored = v;
  mirrored.name = "mirrored";
  const double mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Multiply(v.modelView, mirror, mirrored.modelView);
  views.push_back(mirrored);
  View parallel = v;
  parallel.name = "parallel";
  const double ortho[16] = {0.01, 0, 0, 0, 0, 0.015, 0, 0, 0, 0, -0.002, 0, 0, 0, -1, 1};
  for (int i = 0; i < 16; i++) parallel.projection[i] = ortho[i];
  views.push_back(parallel);
  return views;
}

// Random small triangles around centre, as a ribbon's are.
std::vector<std::array<std::array<double, 3>, 3>> Triangles(const double centre[3], int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> spread(-60, 60), corner(-2, 2);
  std::vector<std::array<std::array<double, 3>, 3>> out;
  for (int i = 0; i < count; i++) {
    std::array<std::array<double, 3>, 3> t;
    double at[3] = {centre[0] + spread(random), centre[1] + spread(random), centre[2] + spread(random)};
    for (auto &p : t)
      for (int k = 0; k < 3; k++) p[k] = at[k] + corner(random);
    out.push_back(t);
  }
  return out;
}

TEST(Facing, KeepsEveryFaceTheGLDrawsAndLeavesOutTheOthers) {
  for (const View &view : Views()) {
    for (const double shift : {0.0, 1000.0}) {
      SCOPED_TRACE(std::string(view.name) + (shift > 0 ? ", far from the origin" : ""));
      // The model sits around (shift, shift, shift): the view moves it back.
      View v = view;
      const double back[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -shift, -shift, -shift, 1};
      Multiply(view.modelView, back, v.modelView);
      const double centre[3] = {shift, shift, shift};
      auto triangles = Triangles(centre, 4000, 7);
      // Planes are taken from a point near the mesh, as kept meshes do.
      const double origin[3] = {shift + 3, shift - 2, shift + 1};
      std::vector<FacingFace> faces(triangles.size());
      for (size_t f = 0; f < triangles.size(); f++) {
        double p[3][3];
        for (int c = 0; c < 3; c++)
          for (int k = 0; k < 3; k++) p[c][k] = triangles[f][c][k] - origin[k];
        FacingPlane(p[0], p[1], p[2], faces[f].plane);
        for (int c = 0; c < 3; c++) faces[f].v[c] = uint32_t(3 * f + c);
      }
      double a[4];
      FacingCoefficients(v.projection, v.modelView, origin, a);
      for (int culled : {1, -1}) {
        std::vector<uint32_t> out(3 * faces.size());
        size_t n = ChooseFacingFaces(faces.data(), faces.size(), a, culled, out.data());
        ASSERT_EQ(n % 3, 0u);
        std::set<uint32_t> kept;
        for (size_t i = 0; i < n; i += 3) {
          EXPECT_EQ(out[i] + 1, out[i + 1]);
          kept.insert(out[i] / 3);
        }
        int drawnKept = 0, culledLeft = 0;
        for (size_t f = 0; f < triangles.size(); f++) {
          double p[3][3];
          for (int c = 0; c < 3; c++)
            for (int k = 0; k < 3; k++) p[c][k] = triangles[f][c][k];
          double area = ProjectedArea(v.projection, v.modelView, p);
          ASSERT_FALSE(std::isnan(area));
          bool drawn = area * culled < 0;
          if (drawn) {
            EXPECT_TRUE(kept.count(uint32_t(f))) << "face " << f << " is drawn but was left out";
            drawnKept++;
          } else if (!kept.count(uint32_t(f))) {
            culledLeft++;
          }
        }
        // Random faces: about half face each way, and nearly all the culled
        // half is left out.
        EXPECT_GT(drawnKept, 1600);
        EXPECT_GT(culledLeft, int(triangles.size()) - drawnKept - 20);
      }
    }
  }
}

// A face seen edge-on, and a degenerate one, are never left out: the GL
// decides them.
TEST(Facing, EdgeOnAndDegenerateFacesStay) {
  View v = Views()[0];
  const double origin[3] = {0, 0, 0};
  // The eye is at (0, 0, 400): this face's plane passes through it.
  const double edgeOn[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 50}};
  const double point[3][3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  const double line[3][3] = {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}};
  std::vector<FacingFace> faces(3);
  FacingPlane(edgeOn[0], edgeOn[1], edgeOn[2], faces[0].plane);
  FacingPlane(point[0], point[1], point[2], faces[1].plane);
  FacingPlane(line[0], line[1], line[2], faces[2].plane);
  for (int f = 0; f < 3; f++)
    for (int c = 0; c < 3; c++) faces[f].v[c] = uint32_t(3 * f + c);
  double a[4];
  FacingCoefficients(v.projection, v.modelView, origin, a);
  std::vector<uint32_t> out(9);
  for (int culled : {1, -1}) EXPECT_EQ(ChooseFacingFaces(faces.data(), 3, a, culled, out.data()), 9u);
  // Without a usable view every face goes on.
  const double none[4] = {0, 0, 0, 0};
  const double nan[4] = {NAN, 1, 1, 1};
  EXPECT_EQ(ChooseFacingFaces(faces.data(), 3, none, 1, out.data()), 9u);
  EXPECT_EQ(ChooseFacingFaces(faces.data(), 3, nan, 1, out.data()), 9u);
}

}  // namespace
