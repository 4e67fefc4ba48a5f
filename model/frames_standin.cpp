// The frame points are moved only rigidly, so the fit of the canonical frame
// onto them is exact: the axes are the points minus the origin point.
#include "model/frames_standin.h"
#include "model/layers.h"

void UpdateLayerMatrix(short layer) {
  Layer *l = &layerTable[layer];
  const Point3D *f = l->framePoints;
  Point3D o = f[3];
  Point3D axes[3] = {{f[0].x - o.x, f[0].y - o.y, f[0].z - o.z},
                     {f[1].x - o.x, f[1].y - o.y, f[1].z - o.z},
                     {f[2].x - o.x, f[2].y - o.y, f[2].z - o.z}};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) {
      double v = r == 0 ? axes[c].x : r == 1 ? axes[c].y : axes[c].z;
      l->orientation.m[r][c] = v;        // columns are the frame axes in the view
      l->orientationInverse.m[c][r] = v;  // a rotation's inverse is its transpose
    }
  l->orientation.origin = l->orientationInverse.origin = Point3D{0, 0, 0};
  l->orientationShift = o;
}
