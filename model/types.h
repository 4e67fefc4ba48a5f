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
// Any axis above this marks a coordinate as missing.
constexpr double kMissingThreshold = 9e80;

inline bool IsMissing(double v) { return v > kMissingThreshold; }
inline bool IsMissing(const Point3D &p) {
  return p.x > kMissingThreshold || p.y > kMissingThreshold || p.z > kMissingThreshold;
}
inline Point3D MissingPoint() { return {kMissingCoordinate, kMissingCoordinate, kMissingCoordinate}; }
