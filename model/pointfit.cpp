// Superposition in closed form: Horn's quaternion method gives the rotation
// that maximises the summed dot products of the centred pairs everywhere,
// including the middle angle near +-90 degrees where an angle search stalls.
#include "model/pointfit.h"
#include <cmath>
#include "model/transform.h"

// Eigenvector of the largest eigenvalue of a symmetric 4 x 4 matrix (cyclic
// Jacobi).  Among equal eigenvalues the lowest index wins, so a zero matrix
// gives the identity quaternion.
static void LargestEigenvector(double a[4][4], double q[4]) {
  double v[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int sweep = 0; sweep < 60; sweep++) {
    double off = 0, scale = 0;
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) (i == j ? scale : off) += a[i][j] * a[i][j];
    if (off <= 1e-30 * scale || off == 0) break;
    for (int p = 0; p < 3; p++)
      for (int r = p + 1; r < 4; r++) {
        if (a[p][r] == 0) continue;
        double theta = (a[r][r] - a[p][p]) / (2 * a[p][r]);
        double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 4; k++) {  // columns p and r
          double akp = a[k][p], akr = a[k][r];
          a[k][p] = c * akp - s * akr;
          a[k][r] = s * akp + c * akr;
        }
        for (int k = 0; k < 4; k++) {  // rows p and r
          double apk = a[p][k], ark = a[r][k];
          a[p][k] = c * apk - s * ark;
          a[r][k] = s * apk + c * ark;
        }
        for (int k = 0; k < 4; k++) {
          double vkp = v[k][p], vkr = v[k][r];
          v[k][p] = c * vkp - s * vkr;
          v[k][r] = s * vkp + c * vkr;
        }
      }
  }
  int best = 0;
  for (int i = 1; i < 4; i++)
    if (a[i][i] > a[best][best]) best = i;
  double n = 0;
  for (int k = 0; k < 4; k++) n += v[k][best] * v[k][best];
  n = std::sqrt(n);
  for (int k = 0; k < 4; k++) q[k] = v[k][best] / n;
}

FitAngles MatrixToFitAngles(const double r[3][3]) {
  // a1 from the first column (c2 (cos a1, sin a1)); then Rz(-a1) R is
  // Ry(-a2) Rx(a3), whose entries give a2 and a3 without dividing by cos a2.
  double a1 = std::hypot(r[0][0], r[1][0]) > 1e-300 ? std::atan2(r[1][0], r[0][0]) : 0;
  double c1 = std::cos(a1), s1 = std::sin(a1);
  double q00 = c1 * r[0][0] + s1 * r[1][0];
  double q11 = -s1 * r[0][1] + c1 * r[1][1];
  double q12 = -s1 * r[0][2] + c1 * r[1][2];
  double a2 = std::atan2(r[2][0], q00);
  double a3 = std::atan2(-q12, q11);
  return FitAngles{a1, a2, a3};
}

// Sum of the points divided by count, then subtracted from each.
static Point3D Centre(Point3D p[], unsigned count) {
  Point3D c{0, 0, 0};
  for (unsigned k = 0; k < count; k++) {
    c.x += p[k].x;
    c.y += p[k].y;
    c.z += p[k].z;
  }
  c.x /= count;
  c.y /= count;
  c.z /= count;
  for (unsigned k = 0; k < count; k++) {
    p[k].x -= c.x;
    p[k].y -= c.y;
    p[k].z -= c.z;
  }
  return c;
}

FitAngles FitPointSets(Point3D target[], Point3D moving[], unsigned count, short apply, Point3D *targetCentroid,
                       uint32_t layerMask, bool selectedOnly) {
  FitAngles angles{0, 0, 0};
  if (count == 0) {
    if (targetCentroid) *targetCentroid = Point3D{0, 0, 0};
    return angles;
  }
  Point3D cT = Centre(target, count);
  Point3D cM = Centre(moving, count);
  // s[a][b] = sum of moving_a x target_b.
  double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (unsigned k = 0; k < count; k++) {
    const double m[3] = {moving[k].x, moving[k].y, moving[k].z};
    const double t[3] = {target[k].x, target[k].y, target[k].z};
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < 3; b++) s[a][b] += m[a] * t[b];
  }
  double n[4][4] = {
      {s[0][0] + s[1][1] + s[2][2], s[1][2] - s[2][1], s[2][0] - s[0][2], s[0][1] - s[1][0]},
      {s[1][2] - s[2][1], s[0][0] - s[1][1] - s[2][2], s[0][1] + s[1][0], s[2][0] + s[0][2]},
      {s[2][0] - s[0][2], s[0][1] + s[1][0], -s[0][0] + s[1][1] - s[2][2], s[1][2] + s[2][1]},
      {s[0][1] - s[1][0], s[2][0] + s[0][2], s[1][2] + s[2][1], -s[0][0] - s[1][1] + s[2][2]}};
  double q[4];
  LargestEigenvector(n, q);
  double w = q[0], x = q[1], y = q[2], z = q[3];
  double r[3][3] = {{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
                    {2 * (y * x + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
                    {2 * (z * x - w * y), 2 * (z * y + w * x), w * w - x * x - y * y + z * z}};
  angles = MatrixToFitAngles(r);
  if (apply != -1) TransformLayersEuler(layerMask, cM, cT, angles.a1, angles.a2, angles.a3, selectedOnly);
  if (targetCentroid) *targetCentroid = cT;
  return angles;
}
