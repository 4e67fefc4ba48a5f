// The 3D view's matrices kept in memory: SetViewGL computes them here, so
// that ProjectPointGL (picking, zoom fitting) answers without a GL context,
// and loads them into GL when the window has one.
#include <cmath>
#include "display/gldraw.h"
#include "display/scene.h"
#include "display/glrender.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "display/windowslot.h"

// Turns the zoom, stereo and window size settings into one eye's camera, and uses the stored
// result to map model points to window positions. SetViewGL picks the eye and viewport, gets the
// depth planes from the visible layers' boxes, and rebuilds both matrices from scratch.
// ScaleViewMatrix multiplies onto that stored model view, so a scale lasts only until the next
// SetViewGL. ProjectPointGL reads whatever was stored last, so its answers belong to the eye and
// scale then in force.
ViewMatrices viewMatrices;
int32_t currentEye;

// The value 1 is a marker, not an address: compare it, but never dereference it.
bool GLWindowOpen() { return graphicWindowSlot.window == reinterpret_cast<WindowPtr>(1); }

bool StereoDrawn() { return stereoOn && !(mouseDragging && !realTimeStereo); }

// Column-major product out = a * b (4x4).
static void Multiply(const double a[16], const double b[16], double out[16]) {
  // The product is built in a temporary because ScaleViewMatrix passes the same matrix as input
  // and output.
  double r[16];
  for (int c = 0; c < 4; c++)
    for (int row = 0; row < 4; row++) {
      double s = 0;
      for (int k = 0; k < 4; k++) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  for (int i = 0; i < 16; i++) out[i] = r[i];
}

static void Identity(double m[16]) {
  for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1 : 0;
}

void ComputePerspective(double fovy, double aspect, double zNear, double zFar, double m[16]) {
  // Dividing by 360 halves the angle and converts it to radians: a fovy of 90 gives f = 1.
  double f = 1.0 / std::tan(fovy * M_PI / 360.0);
  for (int i = 0; i < 16; i++) m[i] = 0;
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
}

void ComputeLookAt(const double eye[3], const double centre[3], const double up[3], double m[16]) {
  double f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
  double n = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // With eye and centre at the same point the vector stays zero instead of being divided by zero.
  if (n > 0)
    for (double &v : f) v /= n;
  double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
  n = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (n > 0)
    for (double &v : s) v /= n;
  double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  double r[16];
  Identity(r);
  // Side, up and reversed forward become the rows of the rotation, so the view looks down negative
  // z.
  for (int k = 0; k < 3; k++) {
    r[k * 4 + 0] = s[k];
    r[k * 4 + 1] = u[k];
    r[k * 4 + 2] = -f[k];
  }
  double t[16];
  Identity(t);
  t[12] = -eye[0];
  t[13] = -eye[1];
  t[14] = -eye[2];
  Multiply(r, t, m);
}

void ScaleViewMatrix(double x, double y, double z) {
  double s[16];
  Identity(s);
  s[0] = x;
  s[5] = y;
  s[10] = z;
  // The scale is the right-hand factor, so it acts on model coordinates before the view transform.
  Multiply(viewMatrices.modelView, s, viewMatrices.modelView);
  LoadViewMatricesGL();
}

void SceneDepthRange(const double eye[3], double *zNear, double *zFar) {
  *zNear = 10;
  *zFar = 1000;
  double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
  bool any = false;
  for (short i = 0; i <= lastLayerIndex && i < kLayerSlots; i++) {
    const Layer &L = layerTable[i];
    if (L.groupCount == 0 || !(L.flags & kLayerVisible)) continue;
    for (const Point3D &c : L.boxCorners) {
      if (IsMissing(c) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) continue;
      const double q[3] = {c.x, c.y, c.z};
      for (int k = 0; k < 3; k++) {
        lo[k] = std::fmin(lo[k], q[k]);
        hi[k] = std::fmax(hi[k], q[k]);
      }
      any = true;
    }
  }
  if (!any) return;
  // The boxes hold atom centres as loaded; spheres, ribbons, surfaces and
  // later edits reach a little beyond them.
  constexpr double kMargin = 6;
  double r2 = 0, d2 = 0;
  for (int k = 0; k < 3; k++) {
    double half = (hi[k] - lo[k]) / 2, mid = (hi[k] + lo[k]) / 2;
    r2 += half * half;
    d2 += (eye[k] - mid) * (eye[k] - mid);
  }
  // The boxes are treated as one sphere around their common centre. With r = 179 and the eye at d
  // = 50, far stays 1000 and near becomes max(-129, 0.1) = 0.1.
  double r = std::sqrt(r2) + kMargin, d = std::sqrt(d2);
  if (d + r > *zFar) *zFar = d + r;
  // With the eye inside the sphere nothing behind it can show: a near plane
  // just in front of the eye, as far out as the depth buffer's precision asks.
  if (d - r < *zNear) *zNear = std::fmax(d - r, *zFar / 10000);
}

void SetViewGL() {
  ViewMatrices &v = viewMatrices;
  float e = float(eyeDistance / viewZoom);
  bool stereo = StereoDrawn() && stereoMode <= 3;
  double a = stereoMode == 0 ? stereoAngle : stereoAngleHardware;
  // Each eye is shifted sideways by half the stereo angle: 6 degrees at e = 100 gives about 5.2.
  double d = std::sin(a * M_PI / 180 / 2) * e;
  int w = viewWidth, h = viewHeight, g = stereoVerticalOffset + 30;
  double eyeX = 0;
  int vp[4] = {0, 0, w, h};
  if (stereo) {
    eyeX = currentEye == 0 ? d : -d;
    if (stereoMode == 0) {
      vp[0] = currentEye == 0 ? w / 2 : 0;
      vp[2] = w / 2;
    } else if (stereoMode == 1) {
      // With h = 600 and g = 30, eye 0 gets rows 0 to 270 and eye 1 rows 330 to 600, leaving a gap
      // of 2g.
      vp[1] = currentEye == 0 ? 0 : h / 2 + g;
      vp[3] = h / 2 - g;
    }
  }
  for (int i = 0; i < 4; i++) v.viewport[i] = vp[i];
  double eye[3] = {eyeX, 0, e}, centre[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  double zNear, zFar;
  // The planes depend on the eye's position, so they are found after the stereo shift.
  SceneDepthRange(eye, &zNear, &zFar);
  ComputePerspective(viewAngle, viewHeight ? double(viewWidth) / viewHeight : 1.0, zNear, zFar, v.projection);
  ComputeLookAt(eye, centre, up, v.modelView);
  LoadViewMatricesGL();
}

static short ClampToShort(double v) {
  // The negated test also catches NaN, which must not reach the cast.
  if (!(v > -32768)) return -32768;
  if (v > 32767) return 32767;
  return short(v);
}

void ProjectPointGL(short out[2], const Point3D *p) {
  const ViewMatrices &v = viewMatrices;
  double in[4] = {p->x, p->y, p->z, 1}, eyeSpace[4], clip[4];
  for (int r = 0; r < 4; r++) {
    eyeSpace[r] = 0;
    for (int k = 0; k < 4; k++) eyeSpace[r] += v.modelView[k * 4 + r] * in[k];
  }
  for (int r = 0; r < 4; r++) {
    clip[r] = 0;
    for (int k = 0; k < 4; k++) clip[r] += v.projection[k * 4 + r] * eyeSpace[k];
  }
  if (clip[3] == 0) {
    // No window position: far outside every edge.
    out[0] = out[1] = -32768;
    return;
  }
  double x = v.viewport[0] + v.viewport[2] * (clip[0] / clip[3] + 1) / 2;
  double y = v.viewport[1] + v.viewport[3] * (clip[1] / clip[3] + 1) / 2;
  out[0] = ClampToShort(x);
  // GL counts rows from the bottom, the result from the top: y = 100.7 in a view 600 high is cut
  // to 100 and gives 500.
  out[1] = ClampToShort(viewHeight - double(ClampToShort(y)));
}

bool MotionThinning(uint32_t takingPart) {
  uint32_t lines = 15u * takingPart;
  // The comparison is strict: at a limit of 3000, 200 groups are still drawn in full and 201 are
  // thinned.
  return mouseDragging && lines > motionLineLimit;
}

double DotStepDegrees(uint16_t density) {
  switch (density) {
    case 1: return 60;
    case 2: return 40;
    case 4: return 30;
    case 5: return 24;
    case 6: return 20;
    case 7: return 18;
    case 8: return 15;
    case 9: return 12;
    case 10: return 9;
    case 11: return 6;
    case 12: return 3;
    // Density 3 lands here too, and its 36 fits between the 40 of density 2 and the 30 of density
    // 4.
    default: return 36;
  }
}
