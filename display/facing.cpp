// Faces of a kept mesh that can face the eye.
#include "display/facing.h"
#include <cmath>

namespace {

double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

void FacingPlane(const double a[3], const double b[3], const double c[3], float plane[4]) {
  // Minors of H = rows x, y, z, 1 over the columns a, b, c, each leaving out
  // one row, in order.
  double m[4] = {Det3(a[1], b[1], c[1], a[2], b[2], c[2], 1, 1, 1),
                 Det3(a[0], b[0], c[0], a[2], b[2], c[2], 1, 1, 1),
                 Det3(a[0], b[0], c[0], a[1], b[1], c[1], 1, 1, 1),
                 Det3(a[0], b[0], c[0], a[1], b[1], c[1], a[2], b[2], c[2])};
  double sum = std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2]) + std::fabs(m[3]);
  for (int j = 0; j < 4; j++) plane[j] = sum > 0 && std::isfinite(sum) ? float(m[j] / sum) : 0.0f;
}

void FacingCoefficients(const double projection[16], const double modelView[16], const double origin[3],
                        double a[4]) {
  // t = projection * modelView * (translation by origin); m[col * 4 + row].
  double moved[16], t[16];
  for (int i = 0; i < 12; i++) moved[i] = modelView[i];
  for (int row = 0; row < 4; row++)
    moved[12 + row] = modelView[row] * origin[0] + modelView[4 + row] * origin[1] + modelView[8 + row] * origin[2] +
                      modelView[12 + row];
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      double sum = 0;
      for (int k = 0; k < 4; k++) sum += projection[k * 4 + row] * moved[col * 4 + k];
      t[col * 4 + row] = sum;
    }
  // R: rows 0 (x), 1 (y) and 3 (w) of t; t[col * 4 + row].
  double r[3][4];
  const int rows[3] = {0, 1, 3};
  for (int i = 0; i < 3; i++)
    for (int col = 0; col < 4; col++) r[i][col] = t[col * 4 + rows[i]];
  // Minors of R, each leaving out one column, in order.
  for (int j = 0; j < 4; j++) {
    int c[3], n = 0;
    for (int col = 0; col < 4; col++)
      if (col != j) c[n++] = col;
    a[j] = Det3(r[0][c[0]], r[0][c[1]], r[0][c[2]], r[1][c[0]], r[1][c[1]], r[1][c[2]], r[2][c[0]], r[2][c[1]],
                r[2][c[2]]);
  }
}

size_t ChooseFacingFaces(const FacingFace *faces, size_t count, const double a[4], int culledWinding,
                         uint32_t *out) {
  double largest = 0;
  bool finite = true;
  for (int j = 0; j < 4; j++) {
    finite = finite && std::isfinite(a[j]);
    largest = std::fmax(largest, std::fabs(a[j]));
  }
  size_t n = 0;
  if (!finite || !(largest > 0)) {
    // No usable view: every face goes on, and the GL decides.
    for (size_t f = 0; f < count; f++, n += 3)
      for (int k = 0; k < 3; k++) out[n + k] = faces[f].v[k];
    return n;
  }
  // Scaled so the planes' unit sums give values of at most 1 in size; faces
  // within the margin of zero (float rounding is about 1e-7) stay in.
  const double s = culledWinding / largest;
  const float a0 = float(a[0] * s), a1 = float(a[1] * s), a2 = float(a[2] * s), a3 = float(a[3] * s);
  const float margin = 1e-5f;
  for (size_t f = 0; f < count; f++) {
    const FacingFace &face = faces[f];
    float value = a0 * face.plane[0] + a1 * face.plane[1] + a2 * face.plane[2] + a3 * face.plane[3];
    out[n] = face.v[0];
    out[n + 1] = face.v[1];
    out[n + 2] = face.v[2];
    n += value <= margin ? 3 : 0;
  }
  return n;
}
