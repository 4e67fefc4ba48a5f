// Geometry on Point3D values: frames, the elementary rotations (the one about
// x turns the other way), building frames, atom placement, bond and torsion
// angles, and 4 x 4 matrix inversion.
#pragma once
#include "model/types.h"
#include "model/vec3.h"

constexpr double kPi = 3.141592653589793;
// Torsion that cannot be measured.
constexpr double kNoTorsion = 999.999;
// x of PlaceByTwoAngles when no direction meets both angles.
constexpr double kNoSolution = 999.99;

inline double DegToRad(double degrees) { return degrees / 180.0 * kPi; }
inline double RadToDeg(double radians) { return radians * 180.0 / kPi; }

// M (p - t) and M p + t, M the frame's matrix.
Point3D ToFrame(Point3D p, const FrameTransform *m, Point3D t);
Point3D FromFrame(Point3D p, const FrameTransform *m, Point3D t);

// In place, angle in radians.  z and y turn counter-clockwise;
// x turns clockwise: y' = y cos a + z sin a, z' = z cos a - y sin a.
void RotatePointsX(double angle, Point3D *pts, int n);
void RotatePointsY(double angle, Point3D *pts, int n);
void RotatePointsZ(double angle, Point3D *pts, int n);
// The same turns about the origin for a layer's atoms, hydrogen-table
// points and box corners.
void RotateLayerX(short layer, double angle);
void RotateLayerY(short layer, double angle);
void RotateLayerZ(short layer, double angle);

// Angles (radians) that, applied as RotatePointsZ(rz), RotatePointsY(ry),
// RotatePointsX(rx) to points relative to a, put b on +x and c in the xz
// plane on the side z < 0.
void AnglesToAxes(Point3D a, Point3D b, Point3D c, double *rx, double *ry, double *rz);

// Placement; length in angstroms, angles in degrees.
// New atom bonded to a: angle new-a-b, torsion new-a-b-c.
Point3D PlaceAtom(Point3D a, Point3D b, Point3D c, double length, double angle, double torsion);
// The same in the building frame of a, b, c.
Point3D PlaceAtomLocal(double length, double angle, double torsion);
// In the plane of a, b, c on the outward bisector; missing input gives a missing point.
Point3D PlacePlanarAtom(Point3D a, Point3D b, Point3D c, double length, double angle);
// Direction from p0 at angle1 to p1 - p0 and angle2 to p2 - p0 (the larger-z
// solution); x = kNoSolution when none exists.
Point3D PlaceByTwoAngles(Point3D p0, Point3D p1, Point3D p2, double length, double angle1,
                         double angle2);

// a-b-c in degrees, 0 to 180; 0 when a or c coincides with b.
double BondAngle(Point3D a, Point3D b, Point3D c);
// p1-p2-p3-p4 in degrees, (-180, 180]; kNoTorsion when a plane is undefined.
double DihedralAngle(Point3D p1, Point3D p2, Point3D p3, Point3D p4);

// Determinant of the matrix with columns (a, b, c), (d, e, f), (g, h, l).
double Determinant3(double a, double b, double c, double d, double e, double f, double g,
                    double h, double l);
// 4 x 4 row-major matrices.
void AdjugateMatrix4(const double m[16], double out[16]);
double DeterminantMatrix4(const double m[16]);
// out = inverse of m; when |det| < 1e-8 out holds the adjugate undivided.
void InvertMatrix4(const double m[16], double out[16]);

// Adds delta to the group index of every surface vertex at or after group from.
void ShiftSurfaceGroupIndices(short layer, uint16_t from, short delta);
