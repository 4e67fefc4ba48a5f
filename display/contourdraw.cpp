// The contour mesh drawn by the display: lines in the OpenGL view, textured
// cylinders in the POV-Ray scene.
#include "display/contourdraw.h"
#include "display/gldraw.h"
#include "display/povwrite.h"
#include "surfaces/contour.h"
#include "surfaces/rendertarget.h"

namespace {

using LineDrawer = void (*)(double, double, double, double, double, double);

// Each primitive in its own colour, the triangles first, as the contouring
// produced them; the mesh is let go afterwards.
void DrawMapContour(float level, LineDrawer solid, LineDrawer dashed) {
  ClearContourMesh();
  ContourMap(level);
  const int32_t saved = currentColourIndex;
  for (const ContourTriangle &t : capturedContourTriangles) {
    currentColourIndex = t.colourIndex;
    const LineDrawer line = t.dashed ? dashed : solid;
    // An edge shared by two triangles is drawn once for each.
    for (int k = 0; k < 3; k++) {
      const Point3D &a = t.p[k], &b = t.p[(k + 1) % 3];
      line(a.x, a.y, a.z, b.x, b.y, b.z);
    }
  }
  for (const ContourSegment &s : capturedContourSegments) {
    currentColourIndex = s.colourIndex;
    solid(s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z);
  }
  currentColourIndex = saved;
  ClearContourMesh();
}

}  // namespace

void DrawMapContourGL(float level) { DrawMapContour(level, DrawLineGL, DrawDashedLineGL); }

void WriteMapContourPov(float level) { DrawMapContour(level, WritePovTexturedCylinder, WritePovTexturedCylinder); }
