// Squared distance between two points (the geometry routines have no such helper yet).
#pragma once
#include "model/types.h"

inline double SquaredDistance(const Point3D &a, const Point3D &b) {
  double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}
