// Geometry routines: frames, rotations, atom placement, angle measurement and
// 4 x 4 inversion.  No state, no allocation: they sit in inner loops.
#include <cmath>
#include "model/geometry.h"
#include "model/layers.h"

Point3D ToFrame(Point3D p, const FrameTransform *f, Point3D t) {
  Point3D d = Sub(p, t);
  return {f->m[0][0] * d.x + f->m[0][1] * d.y + f->m[0][2] * d.z,
          f->m[1][0] * d.x + f->m[1][1] * d.y + f->m[1][2] * d.z,
          f->m[2][0] * d.x + f->m[2][1] * d.y + f->m[2][2] * d.z};
}

Point3D FromFrame(Point3D p, const FrameTransform *f, Point3D t) {
  return {f->m[0][0] * p.x + f->m[0][1] * p.y + f->m[0][2] * p.z + t.x,
          f->m[1][0] * p.x + f->m[1][1] * p.y + f->m[1][2] * p.z + t.y,
          f->m[2][0] * p.x + f->m[2][1] * p.y + f->m[2][2] * p.z + t.z};
}

// Every elementary rotation has the form u' = u cos a + w sin a,
// w' = w cos a - u sin a on two axes: (y, z) about x, (x, z) about y and
// (y, x) about z.  Missing points are left as they are: turning 9e99 would
// make it a real coordinate for some angles.
template <double Point3D::*U, double Point3D::*W>
static void TurnPoints(double angle, Point3D *pts, int n) {
  double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < n; i++) {
    Point3D &p = pts[i];
    if (IsMissing(p)) continue;
    double u = p.*U * c + p.*W * s;
    double w = p.*W * c - p.*U * s;
    p.*U = u;
    p.*W = w;
  }
}

void RotatePointsX(double angle, Point3D *pts, int n) { TurnPoints<&Point3D::y, &Point3D::z>(angle, pts, n); }
void RotatePointsY(double angle, Point3D *pts, int n) { TurnPoints<&Point3D::x, &Point3D::z>(angle, pts, n); }
void RotatePointsZ(double angle, Point3D *pts, int n) { TurnPoints<&Point3D::y, &Point3D::x>(angle, pts, n); }

typedef void (*PointRotation)(double, Point3D *, int);

// Atoms (heavy atoms and the hydrogens stored after them), the hydrogen
// table and the box corners; frame points, labels and surface stay put.
static void RotateLayer(short layer, double angle, PointRotation rotate) {
  if (layer < 0 || layer >= kLayerSlots) return;
  Layer &L = layerTable[layer];
  if (L.groups)
    for (uint32_t i = 0; i < L.groupCount; i++) {
      Group *g = L.groups[i];
      if (g) rotate(angle, GroupAtoms(g), int(g->atomCount) + g->hydrogenSlots);
    }
  if (L.hydrogens)
    for (uint32_t i = 0; i < L.hydrogenCount; i++) rotate(angle, &L.hydrogens[i].position, 1);
  rotate(angle, L.boxCorners, 8);
}

void RotateLayerX(short layer, double angle) { RotateLayer(layer, angle, RotatePointsX); }
void RotateLayerY(short layer, double angle) { RotateLayer(layer, angle, RotatePointsY); }
void RotateLayerZ(short layer, double angle) { RotateLayer(layer, angle, RotatePointsZ); }

// Into (-pi, pi].
static double Wrap(double a) {
  while (a <= -kPi) a += 2 * kPi;
  while (a > kPi) a -= 2 * kPi;
  return a;
}

void AnglesToAxes(Point3D a, Point3D b, Point3D c, double *rx, double *ry, double *rz) {
  Point3D d = Sub(b, a);
  double z;
  if (d.x == 0)
    z = d.y >= 0 ? -kPi / 2 : kPi / 2;
  else
    z = Wrap(-std::atan2(d.y, d.x));
  double h = std::sqrt(d.x * d.x + d.y * d.y);
  double y;
  if (h == 0)
    y = d.z > 0 ? kPi / 2 : -kPi / 2;
  else
    y = std::atan2(d.z, h);
  Point3D e = Sub(c, a);
  RotatePointsZ(z, &e, 1);
  RotatePointsY(y, &e, 1);
  double x;
  if (e.z == 0)
    x = e.y > 0 ? kPi / 2 : -kPi / 2;
  else
    x = Wrap(std::atan2(e.z, e.y) + kPi / 2);
  *rx = x;
  *ry = y;
  *rz = z;
}

Point3D PlaceAtomLocal(double length, double angle, double torsion) {
  double A = DegToRad(angle);
  Point3D q = {length * std::cos(A), 0, length * std::sin(A)};
  RotatePointsX(DegToRad(torsion + 180), &q, 1);
  return q;
}

// Back from the building frame of a (angles of AnglesToAxes) to the world.
static Point3D FromBuildingFrame(Point3D q, Point3D a, double rx, double ry, double rz) {
  RotatePointsX(-rx, &q, 1);
  RotatePointsY(-ry, &q, 1);
  RotatePointsZ(-rz, &q, 1);
  return Add(q, a);
}

Point3D PlaceAtom(Point3D a, Point3D b, Point3D c, double length, double angle, double torsion) {
  double rx, ry, rz;
  AnglesToAxes(a, b, c, &rx, &ry, &rz);
  return FromBuildingFrame(PlaceAtomLocal(length, angle, torsion), a, rx, ry, rz);
}

Point3D PlacePlanarAtom(Point3D a, Point3D b, Point3D c, double length, double angle) {
  if (IsMissing(a.x) || IsMissing(b.x) || IsMissing(c.x)) return MissingPoint();
  double rx, ry, rz;
  AnglesToAxes(a, b, c, &rx, &ry, &rz);
  Point3D q = {0, 0, -length};
  RotatePointsY(-(kPi + DegToRad(90 - angle / 2)), &q, 1);
  return FromBuildingFrame(q, a, rx, ry, rz);
}

Point3D PlaceByTwoAngles(Point3D p0, Point3D p1, Point3D p2, double length, double angle1,
                         double angle2) {
  Point3D none = {kNoSolution, 0, 0};
  Point3D v1 = Sub(p1, p0), v2 = Sub(p2, p0);
  double l1 = Length(v1), l2 = Length(v2);
  if (l1 == 0 || l2 == 0) return none;
  Point3D u1 = Scale(v1, 1 / l1), u2 = Scale(v2, 1 / l2);
  double c1 = std::cos(DegToRad(angle1)), c2 = std::cos(DegToRad(angle2));
  // d = alpha u1 + beta u2 + gamma n with n normal to both.  Worked in this
  // basis rather than through the xy projections, so directions whose
  // projections are parallel are handled as well.
  double g = Dot(u1, u2);
  double q = 1 - g * g;
  Point3D n = Cross(u1, u2);
  double nl = Length(n);
  if (q < 1e-12 || nl == 0) return none;  // p1, p0, p2 collinear: no single direction
  n = Scale(n, 1 / nl);
  double alpha = (c1 - c2 * g) / q;
  double beta = (c2 - c1 * g) / q;
  double inPlane = alpha * c1 + beta * c2;  // |alpha u1 + beta u2|^2
  double rest = 1 - inPlane;
  if (rest < 0) {
    if (rest < -1e-12) return none;
    rest = 0;
  }
  double gamma = std::sqrt(rest);
  // Of the two mirror images across the plane of p0, p1, p2, the one with larger z.
  if (n.z < 0) gamma = -gamma;
  Point3D d = Add(Add(Scale(u1, alpha), Scale(u2, beta)), Scale(n, gamma));
  return Add(p0, Scale(d, length / Length(d)));
}

// Angles come from atan2 of the sine and cosine parts (cross and dot
// products): the same angle as the arccosine of the clamped cosine, without
// its loss of precision near 0 and 180 degrees, and never NaN.
double BondAngle(Point3D a, Point3D b, Point3D c) {
  Point3D u = Sub(a, b), v = Sub(c, b);
  if (Length(u) == 0 || Length(v) == 0) return 0;
  return RadToDeg(std::atan2(Length(Cross(u, v)), Dot(u, v)));
}

double DihedralAngle(Point3D p1, Point3D p2, Point3D p3, Point3D p4) {
  Point3D u = Sub(p1, p2), v = Sub(p3, p2), w = Sub(p4, p2);
  Point3D s = Cross(u, v), t = Cross(w, v);
  if (Length(s) == 0 || Length(t) == 0) return kNoTorsion;
  Point3D st = Cross(s, t);
  double angle = RadToDeg(std::atan2(Length(st), Dot(s, t)));
  if (angle > 179.9999) return 180;
  // The sign is read along the central bond p2-p3, which s x t lies along.
  // (Reading it against p4 - p2 instead flips it whenever p4 projects
  // behind p2.)
  if (Dot(st, v) < 0) angle = -angle;
  return angle;
}

double Determinant3(double a, double b, double c, double d, double e, double f, double g,
                    double h, double l) {
  return a * (e * l - f * h) - d * (b * l - c * h) + g * (b * f - c * e);
}

// Signed cofactor of element (r, c) of a row-major 4 x 4 matrix.
static double Cofactor4(const double m[16], int r, int c) {
  double k[9];
  int n = 0;
  for (int i = 0; i < 4; i++) {
    if (i == r) continue;
    for (int j = 0; j < 4; j++)
      if (j != c) k[n++] = m[i * 4 + j];
  }
  // k is row-major; its rows are the columns Determinant3 takes, and a
  // matrix and its transpose share their determinant.
  double det = Determinant3(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8]);
  return (r + c) % 2 ? -det : det;
}

void AdjugateMatrix4(const double m[16], double out[16]) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) out[i * 4 + j] = Cofactor4(m, j, i);
}

double DeterminantMatrix4(const double m[16]) {
  double det = 0;
  for (int j = 0; j < 4; j++) det += m[j] * Cofactor4(m, 0, j);
  return det;
}

void InvertMatrix4(const double m[16], double out[16]) {
  double adj[16];  // m and out may be the same array
  AdjugateMatrix4(m, adj);
  double det = DeterminantMatrix4(m);
  double k = std::fabs(det) < 1e-8 ? 1 : 1 / det;
  for (int i = 0; i < 16; i++) out[i] = adj[i] * k;
}

void ShiftSurfaceGroupIndices(short layer, uint16_t from, short delta) {
  if (layer < 0 || layer >= kLayerSlots) return;
  Layer &L = layerTable[layer];
  if (!L.surfaceVertices) return;
  for (uint32_t i = 0; i < L.vertexCount; i++) {
    SurfaceVertex &v = L.surfaceVertices[i];
    if (v.group >= from) v.group = uint16_t(v.group + delta);
  }
}
