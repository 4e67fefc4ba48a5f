// The rotation that stands a unit cylinder along a bond.
#include <cmath>
#include "display/gldraw.h"
#include "model/geometry.h"

void CylinderRotation(Point3D d, double *angleDegrees, double axis[2]) {
  double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  double c = l > 0 ? d.z / l : 1;
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  *angleDegrees = -RadToDeg(std::atan2(std::sqrt(1 - c * c), c));
  double n = std::sqrt(d.y * d.y + d.x * d.x);
  if (n > 0 && std::isfinite(n)) {
    axis[0] = d.y / n;
    axis[1] = -d.x / n;
  } else {
    // Along the view axis any axis in the xy plane turns it the same way.
    axis[0] = 1;
    axis[1] = 0;
  }
}
