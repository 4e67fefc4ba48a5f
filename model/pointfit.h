// The best rotation and translation between two paired point sets, applied
// to whole layers when asked: the one rigid fit that the layers' frames and
// the superposition of layers share.
#pragma once
#include <cstdint>
#include "model/types.h"

// Three angles (radians) with R = Rz(a1) Ry(-a2) Rx(a3).
struct FitAngles {
  double a1, a2, a3;
};

// Finds R maximising the sum over k of target[k] . R moving[k] after both sets
// are centred in place (callers pass copies).  *targetCentroid receives the
// target centroid.  When apply is not -1 the move p := cT + R (p - cM) is
// applied to the layers of layerMask (only selected groups when selectedOnly).
FitAngles FitPointSets(Point3D target[], Point3D moving[], unsigned count, short apply, Point3D *targetCentroid,
                       uint32_t layerMask, bool selectedOnly);

// The rotation matrix R = Rz(a1) Ry(-a2) Rx(a3) back as the three angles; the
// middle one in [-pi/2, pi/2] (within rounding).
FitAngles MatrixToFitAngles(const double r[3][3]);
