// Headless stand-ins of the renderer's drawing calls until the OpenGL
// renderer exists: nothing is drawn.  The projection follows the renderer's
// view (perspective of viewAngle, eye at eyeDistance / viewZoom on +z).
#include <cmath>
#include "display/gldraw.h"
#include "model/geometry.h"
#include "model/session.h"
#include "model/settings.h"

void DrawBondGL(double, double, double, double, double, double) {}
void DrawAtomSphereGL(double, double, double) {}
void DrawTextGL(double, double, double, const char *, RGBColor) {}
void SetGroupColourGL(int32_t) {}
void DrawLineGL(double, double, double, double, double, double) {}
void DrawDashedLineGL(double, double, double, double, double, double) {}
void SetSphereColourGL(int32_t) {}
void SetBondColourGL(int32_t) {}
void SetViewGL() {}
bool glWindowStandInOpen = true;
bool GLWindowOpen() { return glWindowStandInOpen; }

void ProjectPointGL(short out[2], const Point3D *p) {
  double eye = eyeDistance / viewZoom;
  double f = 1.0 / std::tan(DegToRad(viewAngle) / 2);
  double aspect = viewHeight > 0 ? double(viewWidth) / viewHeight : 1;
  double depth = eye - p->z;
  if (!(depth > 1e-9)) depth = 1e-9;
  double ndcX = f / aspect * p->x / depth, ndcY = f * p->y / depth;
  out[0] = short(std::fmax(-32768, std::fmin(32767, (ndcX + 1) / 2 * viewWidth)));
  out[1] = short(std::fmax(-32768, std::fmin(32767, viewHeight - (ndcY + 1) / 2 * viewHeight)));
}
