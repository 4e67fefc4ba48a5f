// Value types shared by the whole model: Point3D, FrameTransform, and the
// missing-coordinate rule that every reader of coordinates goes through.
#pragma once
#include <cstdint>

// A position or vector in angstroms.
struct Point3D {
  double x, y, z;
};

// A frame: origin, then a row-major 3 x 3 matrix.  The routines that use it
// read only the matrix; the translation always travels separately.
struct FrameTransform {
  Point3D origin;
  double m[3][3];
};

// A missing atom keeps its slot with this value on every axis.
constexpr double kMissingCoordinate = 9e99;
constexpr double kMissingThreshold = 9e80;

// Any axis above this marks a coordinate as missing; so does a value that is
// not a number or infinite, which no file or computation may pass on as a place.
inline bool IsMissing(double v) { return !(v <= kMissingThreshold) || v < -1.7976931348623157e308; }
inline bool IsMissing(const Point3D &p) { return IsMissing(p.x) || IsMissing(p.y) || IsMissing(p.z); }
inline Point3D MissingPoint() { return {kMissingCoordinate, kMissingCoordinate, kMissingCoordinate}; }
