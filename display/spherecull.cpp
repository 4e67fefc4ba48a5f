// The spheres some pixel can show, chosen on the processor before the GL
// fills any of them.
#include "display/spherecull.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Pixels a side of a cell of the depth grid: about an eighth of the
// spheres' mean width on the screen, within these bounds (finer cells hide
// more spheres, but marking and testing them costs the processor more than
// the GL's threads save).
constexpr int kFinestCell = 4, kCoarsestCell = 16;
// A cell takes a sphere's depth only where the rays through its corners pass
// within this part of the radius of its centre: near the outline a small
// error in a ray moves the depth a long way.
constexpr double kInnerPart = 0.99;
// Margins between a kept sphere's farthest depth and a hidden one's nearest:
// in eye space (the shaders' single-precision rays and centres are off by
// far less), then in the depth buffer's units (rounding of the depth the
// shader writes and the steps of a 24-bit buffer).
constexpr double kEyeMargin = 0.01, kEyeMarginPart = 1e-4, kDepthMargin = 1e-6;

constexpr double kNowhere = std::numeric_limits<double>::infinity();

struct Frame {
  const SphereView *view;
  double nearPlane;        // eye depth (-z) of the near plane
  double inverse[2][2];    // device x, y to eye x, y at eye depth 1
  double offset[2];        // eye x, y at depth 1 of device (0, 0)
  int cell, columns, rows;  // pixels a side of a cell; cells across and down
  // The rays through the corners of the cells: eye x and y at depth 1 are
  // the sum of a part of the corner's column and a part of its row.
  std::vector<double> columnPart, rowPart;  // x, y pairs
};

// Depth-buffer value of eye depth u (> 0).
double WindowDepth(const Frame &f, double u) {
  const double *p = f.view->projection;
  double ndc = -p[10] + p[14] / u;
  return f.view->depthRange[0] + (f.view->depthRange[1] - f.view->depthRange[0]) * (ndc + 1) * 0.5;
}

// The ray through the corner (column, row) of the cells: its direction with
// eye z -1, so that a point t along it lies at eye depth t.
inline void Ray(const Frame &f, int column, int row, double d[3]) {
  d[0] = f.columnPart[2 * column] + f.rowPart[2 * row];
  d[1] = f.columnPart[2 * column + 1] + f.rowPart[2 * row + 1];
  d[2] = -1;
}

// The view's projection checked and inverted; false when the choice cannot
// reason about it.
bool Prepare(const SphereView &view, Frame &f) {
  const double *p = view.projection;
  f.view = &view;
  // A perspective projection whose depth grows with the eye depth alone.
  if (p[2] != 0 || p[6] != 0 || p[3] != 0 || p[7] != 0 || p[11] != -1 || p[15] != 0) return false;
  if (!(p[14] < 0) || !(p[10] - 1 < 0)) return false;
  if (!(view.depthRange[0] < view.depthRange[1])) return false;
  if (view.viewport[2] <= 0 || view.viewport[3] <= 0) return false;
  f.nearPlane = p[14] / (p[10] - 1);
  // Device x, y of eye (x, y, -1): p0 x + p4 y + (p12 - p8), p1 x + p5 y + (p13 - p9).
  double det = p[0] * p[5] - p[4] * p[1];
  if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
  f.inverse[0][0] = p[5] / det;
  f.inverse[0][1] = -p[4] / det;
  f.inverse[1][0] = -p[1] / det;
  f.inverse[1][1] = p[0] / det;
  double ex = -(p[12] - p[8]), ey = -(p[13] - p[9]);
  f.offset[0] = f.inverse[0][0] * ex + f.inverse[0][1] * ey;
  f.offset[1] = f.inverse[1][0] * ex + f.inverse[1][1] * ey;
  return std::isfinite(f.nearPlane) && f.nearPlane > 0;
}

// The grid of cells cell pixels a side over the viewport and the rays
// through their corners.
void SetCells(Frame &f, int cell) {
  const int *v = f.view->viewport;
  f.cell = cell;
  f.columns = (v[2] + cell - 1) / cell;
  f.rows = (v[3] + cell - 1) / cell;
  f.columnPart.resize(2 * size_t(f.columns + 1));
  f.rowPart.resize(2 * size_t(f.rows + 1));
  for (int i = 0; i <= f.columns; i++) {
    double nx = 2.0 * i * cell / v[2] - 1;
    f.columnPart[2 * i] = f.inverse[0][0] * nx;
    f.columnPart[2 * i + 1] = f.inverse[1][0] * nx;
  }
  for (int j = 0; j <= f.rows; j++) {
    double ny = 2.0 * j * cell / v[3] - 1;
    f.rowPart[2 * j] = f.inverse[0][1] * ny + f.offset[0];
    f.rowPart[2 * j + 1] = f.inverse[1][1] * ny + f.offset[1];
  }
}

// The window rectangle (x0, y0, x1, y1) holding the projection of the cube
// about eye centre c of half side r, which lies wholly in front of the eye.
void WindowBox(const Frame &f, const double c[3], double r, double box[4]) {
  const double *p = f.view->projection;
  const int *v = f.view->viewport;
  box[0] = box[1] = kNowhere;
  box[2] = box[3] = -kNowhere;
  for (int corner = 0; corner < 8; corner++) {
    double e[3] = {c[0] + (corner & 1 ? r : -r), c[1] + (corner & 2 ? r : -r), c[2] + (corner & 4 ? r : -r)};
    double w = -e[2];
    double nx = (p[0] * e[0] + p[4] * e[1] + p[8] * e[2] + p[12]) / w;
    double ny = (p[1] * e[0] + p[5] * e[1] + p[9] * e[2] + p[13]) / w;
    double x = v[0] + (nx + 1) * 0.5 * v[2], y = v[1] + (ny + 1) * 0.5 * v[3];
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
}

// A sphere in eye space: centre, radius, nearest eye depth; its distance
// from the eye and two directions across its line of sight (set when first
// needed).
struct Eye {
  double c[3], r, nearest;
  double distance, across[2][3];
  bool frameSet;
};

void SetAcross(Eye &e) {
  e.frameSet = true;
  e.distance = std::sqrt(e.c[0] * e.c[0] + e.c[1] * e.c[1] + e.c[2] * e.c[2]);
  const double a[3] = {e.c[0] / e.distance, e.c[1] / e.distance, e.c[2] / e.distance};
  const double other[3] = {std::fabs(a[1]) < 0.9 ? 0.0 : 1.0, std::fabs(a[1]) < 0.9 ? 1.0 : 0.0, 0};
  double *u = e.across[0], *w = e.across[1];
  u[0] = a[1] * other[2] - a[2] * other[1];
  u[1] = a[2] * other[0] - a[0] * other[2];
  u[2] = a[0] * other[1] - a[1] * other[0];
  double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (int k = 0; k < 3; k++) u[k] /= n;
  w[0] = a[1] * u[2] - a[2] * u[1];
  w[1] = a[2] * u[0] - a[0] * u[2];
  w[2] = a[0] * u[1] - a[1] * u[0];
}

// Distance from the origin to segment p q (2D).
double SegmentDistance(const double p[2], const double q[2]) {
  double d[2] = {q[0] - p[0], q[1] - p[1]};
  double l = d[0] * d[0] + d[1] * d[1];
  double t = l > 0 ? std::min(1.0, std::max(0.0, -(p[0] * d[0] + p[1] * d[1]) / l)) : 0;
  const double x = p[0] + t * d[0], y = p[1] + t * d[1];
  return std::sqrt(x * x + y * y);
}

// The least eye depth at which sphere e can have a fragment in cell (column,
// row): from the ray through the cell that passes nearest its centre (the
// first hit moves away as the ray moves off the centre) and the ray through
// the cell that leans most (depth is the distance along a ray shortened by
// its lean).  The rays through the cell meet the plane through the centre
// across the line of sight in a convex quadrilateral, the image of the
// cell's corners.  kNowhere when no ray through the cell meets the sphere.
double NearestInCell(const Frame &f, Eye &e, int column, int row) {
  if (!e.frameSet) SetAcross(e);
  const double a[3] = {e.c[0] / e.distance, e.c[1] / e.distance, e.c[2] / e.distance};
  double corner[4][2], longest = 0;
  for (int k = 0; k < 4; k++) {
    double d[3];
    Ray(f, column + (k == 1 || k == 2), row + (k >= 2), d);
    double along = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
    if (!(along > 0)) return e.nearest;
    longest = std::max(longest, d[0] * d[0] + d[1] * d[1] + 1);
    double scale = e.distance / along, q[3];
    for (int m = 0; m < 3; m++) q[m] = d[m] * scale - e.c[m];
    corner[k][0] = q[0] * e.across[0][0] + q[1] * e.across[0][1] + q[2] * e.across[0][2];
    corner[k][1] = q[0] * e.across[1][0] + q[1] * e.across[1][1] + q[2] * e.across[1][2];
  }
  // Nearest point of the quadrilateral to the centre: none when the centre
  // lies inside (the cross products of the sides with it agree in sign).
  double least = HUGE_VAL;
  int positive = 0, negative = 0;
  for (int k = 0; k < 4; k++) {
    const double *p = corner[k], *q = corner[(k + 1) % 4];
    double cross = p[0] * q[1] - p[1] * q[0];
    positive += cross > 0;
    negative += cross < 0;
    least = std::min(least, SegmentDistance(p, q));
  }
  if (positive == 0 || negative == 0) least = 0;
  // The ray's angle from the line of sight, and where it first meets the
  // sphere; rays near its outline are kept (the shaders' rounding decides).
  const double slant = std::sqrt(least * least + e.distance * e.distance);
  const double off = e.distance * least / slant;
  if (off > e.r * (1 + 1e-4) + 1e-4) return kNowhere;
  double along = e.distance * e.distance / slant - std::sqrt(std::max(0.0, e.r * e.r - off * off));
  return std::max(e.nearest, along / std::sqrt(longest));
}

}  // namespace

bool ChooseShownSpheres(const float *spheres, size_t stride, size_t count, const SphereView &view,
                        std::vector<uint32_t> &shown) {
  shown.clear();
  static Frame f;  // its tables kept between frames
  if (!Prepare(view, f)) return false;
  const double *m = view.modelView;
  const int *v = view.viewport;

  // Eye centres, nearest depths, and the order nearest first.
  static std::vector<Eye> eyes;  // kept between frames
  static std::vector<std::pair<double, uint32_t>> order;
  static std::vector<uint8_t> kept;
  eyes.resize(count);
  order.clear();
  kept.assign(count, 0);
  for (size_t i = 0; i < count; i++) {
    const float *s = spheres + i * stride;
    Eye &e = eyes[i];
    for (int k = 0; k < 3; k++) e.c[k] = m[k] * s[0] + m[4 + k] * s[1] + m[8 + k] * s[2] + m[12 + k];
    e.r = s[3];
    e.nearest = -e.c[2] - e.r;
    e.frameSet = false;
    // Spheres across or near the near plane are drawn another way, and
    // anything not finite is kept as it is.
    if (!(e.nearest > 1.01 * f.nearPlane) || !(e.r > 0) || !std::isfinite(e.nearest + e.c[0] + e.c[1]))
      kept[i] = 1;
    else
      order.emplace_back(e.nearest, uint32_t(i));
  }
  std::sort(order.begin(), order.end());
  double widths = 0;  // of the spheres in pixels, summed
  for (const auto &entry : order) widths += 2 * eyes[entry.second].r / -eyes[entry.second].c[2];
  widths *= std::fabs(view.projection[5]) * 0.5 * v[3];
  int cell = kFinestCell;
  while (cell < kCoarsestCell && 12 * cell <= widths / std::max<size_t>(order.size(), 1)) cell *= 2;
  SetCells(f, cell);

  // Each cell's depth-buffer value that every pixel in it holds or betters.
  static std::vector<double> cells;
  cells.assign(size_t(f.columns) * f.rows, kNowhere);
  static std::vector<double> corners;  // one sphere's depths at its cell corners
  static std::vector<int> runs;        // each row's first corner and the one after its last
  for (const auto &entry : order) {
    Eye &e = eyes[entry.second];
    double box[4];
    WindowBox(f, e.c, e.r, box);
    // Whole cells around every pixel whose centre the outline may hold.
    int c0 = int(std::floor((box[0] - 1 - v[0]) / cell)), c1 = int(std::floor((box[2] + 1 - v[0]) / cell));
    int r0 = int(std::floor((box[1] - 1 - v[1]) / cell)), r1 = int(std::floor((box[3] + 1 - v[1]) / cell));
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, f.columns - 1);
    r1 = std::min(r1, f.rows - 1);
    if (c0 > c1 || r0 > r1) continue;  // no pixel of the viewport
    // Hidden when its nearest point lies behind every cell it may touch,
    // or, in a cell where it does not, its nearest point in that cell.
    const double nearest = WindowDepth(f, e.nearest);
    auto covered = [&](int c, int r) {
      const double cell = cells[size_t(r) * f.columns + c];
      if (nearest > cell) return true;
      const double u = NearestInCell(f, e, c, r);
      return u == kNowhere || (cell < kNowhere && WindowDepth(f, u) > cell);
    };
    // The cell of the middle first: a sphere that shows mostly shows there.
    bool hidden = covered((c0 + c1) / 2, (r0 + r1) / 2);
    for (int r = r0; r <= r1 && hidden; r++)
      for (int c = c0; c <= c1; c++)
        if (!covered(c, r)) {
          hidden = false;
          break;
        }
    if (hidden) continue;
    kept[entry.second] = 1;

    // The depth of the sphere's first hit at each cell corner (pixel edges)
    // where the ray passes near enough its centre, nowhere elsewhere.  Along
    // a row of corners the test is a quadratic in the column: its roots give
    // the run of corners worth working out, each then tested itself.
    const int across = c1 - c0 + 2, down = r1 - r0 + 2;
    corners.assign(size_t(across) * down, kNowhere);
    runs.assign(2 * size_t(down), 0);
    const double cc = e.c[0] * e.c[0] + e.c[1] * e.c[1] + e.c[2] * e.c[2] - e.r * e.r;
    const double inner = e.r * e.r * (1 - kInnerPart * kInnerPart), k = cc + inner;
    const double stepX = f.columnPart[2 * (c0 + 1)] - f.columnPart[2 * c0];
    const double stepY = f.columnPart[2 * (c0 + 1) + 1] - f.columnPart[2 * c0 + 1];
    for (int j = 0; j < down; j++) {
      double d0[3];
      Ray(f, c0, r0 + j, d0);
      // b = b1 i + b0, a = a2 i^2 + a1 i + a0; the corner counts where
      // b^2 - k a >= 0.
      const double b1 = stepX * e.c[0] + stepY * e.c[1], b0 = d0[0] * e.c[0] + d0[1] * e.c[1] - e.c[2];
      const double a2 = stepX * stepX + stepY * stepY, a1 = 2 * (stepX * d0[0] + stepY * d0[1]);
      const double a0 = d0[0] * d0[0] + d0[1] * d0[1] + 1;
      const double q2 = b1 * b1 - k * a2, q1 = 2 * b1 * b0 - k * a1, q0 = b0 * b0 - k * a0;
      const double disc = q1 * q1 - 4 * q2 * q0;
      if (!(q2 < 0) || !(disc > 0)) continue;  // the outline is closed; no corner here
      const double root = std::sqrt(disc);
      const double lo = (-q1 + root) / (2 * q2), hi = (-q1 - root) / (2 * q2);
      const int first = std::max(0, int(std::ceil(std::min(lo, hi)) - 1));
      const int last = std::min(across - 1, int(std::floor(std::max(lo, hi)) + 1));
      runs[2 * j] = first;
      runs[2 * j + 1] = last + 1;
      for (int i = first; i <= last; i++) {
        double d[3];
        Ray(f, c0 + i, r0 + j, d);
        double a = d[0] * d[0] + d[1] * d[1] + 1, b = d[0] * e.c[0] + d[1] * e.c[1] - e.c[2];
        double hit = b * b - a * cc;
        if (hit >= a * inner) corners[size_t(j) * across + i] = (b - std::sqrt(hit)) / a;
      }
    }
    // A cell whose four corners meet the sphere lies inside its outline, and
    // the first hit's depth over it is greatest at a corner: the points of
    // the sphere in front of any depth form a convex piece, and so does its
    // projection.
    const double farthest = view.depthRange[1] - kDepthMargin;
    for (int j = 0; j + 1 < down; j++) {
      const int first = std::max(runs[2 * j], runs[2 * j + 2]), end = std::min(runs[2 * j + 1], runs[2 * j + 3]);
      for (int i = first; i + 1 < end; i++) {
        const double *row = &corners[size_t(j) * across + i];
        double u = std::max(std::max(row[0], row[1]), std::max(row[across], row[across + 1]));
        if (u == kNowhere) continue;
        double depth = WindowDepth(f, u * (1 + kEyeMarginPart) + kEyeMargin) + kDepthMargin;
        double &cell = cells[size_t(r0 + j) * f.columns + c0 + i];
        if (depth < farthest) cell = std::min(cell, depth);
      }
    }
  }
  for (size_t i = 0; i < count; i++)
    if (kept[i]) shown.push_back(uint32_t(i));
  return true;
}
