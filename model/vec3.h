// Small vector and rotation helpers on Point3D, one definition each for the
// whole program.  They sit in inner loops (surfaces, energies, ribbons), so
// they are inline, and the order of the floating-point operations is part of
// their contract: callers rely on bit-identical results.
#pragma once
#include <cmath>
#include "model/types.h"

inline Point3D Add(Point3D a, Point3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3D Sub(Point3D a, Point3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3D Scale(Point3D a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(Point3D a, Point3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(Point3D a) { return std::sqrt(Dot(a, a)); }
inline Point3D Cross(Point3D a, Point3D b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Unit vector of v; false (and *out untouched) when v has no direction.
inline bool Normalise(Point3D v, Point3D *out) {
  double len = std::sqrt(Dot(v, v));
  if (!(len > 1e-9) || !std::isfinite(len)) return false;
  *out = Scale(v, 1 / len);
  return true;
}

// The frame rotation: R = Rz(a1) Ry(-a2) Rx(a3) (radians) as a row-major
// 3 x 3 matrix, the matrix of a layer's stored frame angles.
inline void EulerMatrix(double a1, double a2, double a3, double r[3][3]) {
  double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
  double c3 = std::cos(a3), s3 = std::sin(a3);
  r[0][0] = c1 * c2;
  r[0][1] = -c1 * s2 * s3 - s1 * c3;
  r[0][2] = -c1 * s2 * c3 + s1 * s3;
  r[1][0] = s1 * c2;
  r[1][1] = -s1 * s2 * s3 + c1 * c3;
  r[1][2] = -s1 * s2 * c3 - c1 * s3;
  r[2][0] = s2;
  r[2][1] = c2 * s3;
  r[2][2] = c2 * c3;
}

// p := post + M (p - pre); a missing point is left as it is.
inline void MovePoint(Point3D &p, const double m[3][3], const Point3D &pre, const Point3D &post) {
  if (IsMissing(p)) return;
  double x = p.x - pre.x, y = p.y - pre.y, z = p.z - pre.z;
  p.x = post.x + m[0][0] * x + m[0][1] * y + m[0][2] * z;
  p.y = post.y + m[1][0] * x + m[1][1] * y + m[1][2] * z;
  p.z = post.z + m[2][0] * x + m[2][1] * y + m[2][2] * z;
}

// Rotation about the unit axis u through the origin, c = cos and s = sin of
// the angle: the torsion about the axis, seen from its start, decreases by
// the angle.  Two forms with the same meaning whose products are grouped
// differently, each kept bit-identical for its callers: the matrix (for
// whole runs of groups turned about a backbone bond) and the point form (for
// side-chain and group turns).
inline void AxisRotationMatrix(Point3D u, double c, double s, double q[3][3]) {
  double t = 1 - c;
  q[0][0] = c + u.x * u.x * t;
  q[0][1] = u.x * u.y * t + u.z * s;
  q[0][2] = u.x * u.z * t - u.y * s;
  q[1][0] = u.y * u.x * t - u.z * s;
  q[1][1] = c + u.y * u.y * t;
  q[1][2] = u.y * u.z * t + u.x * s;
  q[2][0] = u.z * u.x * t + u.y * s;
  q[2][1] = u.z * u.y * t - u.x * s;
  q[2][2] = c + u.z * u.z * t;
}
inline Point3D TurnAboutAxis(Point3D p, Point3D u, double c, double s) {
  double t = 1 - c;
  return Point3D{(c + t * u.x * u.x) * p.x + (t * u.x * u.y + s * u.z) * p.y + (t * u.x * u.z - s * u.y) * p.z,
                 (t * u.x * u.y - s * u.z) * p.x + (c + t * u.y * u.y) * p.y + (t * u.y * u.z + s * u.x) * p.z,
                 (t * u.x * u.z + s * u.y) * p.x + (t * u.y * u.z - s * u.x) * p.y + (c + t * u.z * u.z) * p.z};
}
