// The density-fit measure: probe tables, the fit pass's contour sink and the
// local contour around one residue.
#include "surfaces/densityprobe.h"
#include <cmath>
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "surfaces/contour.h"
#include "surfaces/gridsteps.h"
#include "surfaces/mapslotfill.h"
#include "surfaces/rendertarget.h"

uint16_t fitProbeCount;
Point3D fitProbePoints[kFitProbeRoom];
Point3D fitNearestVertex[kFitProbeRoom];
double fitNearestSq[kFitProbeRoom];
Point3D fitNormalSum[kFitProbeRoom];
float fitDistance[kFitProbeRoom];
uint8_t fitInside[kFitProbeRoom];
uint16_t fitInCount, fitOutCount;
float fitScore;
uint16_t bestFitInCount, bestFitOutCount;
float bestFitScore;

namespace {

constexpr double kSentinel = 9999.0;
// Atoms farther than this from every contour vertex are outside whatever the
// surface's direction.
constexpr double kFarFromSurface = 3.5;
// Vertices closer than 0.01 A (squared) are the same vertex of neighbouring
// triangles.
constexpr double kSameVertexSq = 0.0001;

}  // namespace

void LoadFitProbes(const Point3D *p, int first, int count) {
  int n = count - first;
  if (n < 0) n = 0;
  if (n > kFitProbeRoom) n = kFitProbeRoom;
  fitProbeCount = uint16_t(n);
  for (int k = 0; k < n; k++) {
    fitProbePoints[k] = p[first + k];
    fitNearestSq[k] = kSentinel;
    fitNearestVertex[k] = Point3D{kSentinel, kSentinel, kSentinel};
    fitNormalSum[k] = Point3D{0, 0, 0};
  }
}

void AccumulateNearestVertexNormals(Point3D a, Point3D b, Point3D c, bool flipped) {
  Point3D u = Sub(b, a), v = Sub(c, a);
  Point3D n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 0) n = Point3D{n.x / length, n.y / length, n.z / length};
  if (flipped) n = Point3D{-n.x, -n.y, -n.z};
  const Point3D *corners[3] = {&a, &b, &c};
  for (int k = 0; k < fitProbeCount; k++) {
    const Point3D &p = fitProbePoints[k];
    for (const Point3D *vp : corners) {
      Point3D d = Sub(*vp, p);
      double s = d.x * d.x + d.y * d.y + d.z * d.z;
      if (s > fitNearestSq[k] + kSameVertexSq) continue;
      fitNearestSq[k] = s;
      Point3D e = Sub(*vp, fitNearestVertex[k]);
      if (e.x * e.x + e.y * e.y + e.z * e.z < kSameVertexSq) {
        fitNormalSum[k] = Point3D{fitNormalSum[k].x + n.x, fitNormalSum[k].y + n.y, fitNormalSum[k].z + n.z};
      } else {
        fitNearestVertex[k] = *vp;
        fitNormalSum[k] = n;
      }
    }
  }
}

void ScoreFitProbes() {
  fitInCount = fitOutCount = 0;
  fitScore = 0;
  for (int k = 0; k < fitProbeCount; k++) {
    Point3D d = Sub(fitProbePoints[k], fitNearestVertex[k]);
    double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    fitProbePoints[k] = d;
    fitDistance[k] = float(distance);
    bool inside;
    if (distance > kFarFromSurface) {
      inside = false;
    } else {
      const Point3D &n = fitNormalSum[k];
      double dot = d.x * n.x + d.y * n.y + d.z * n.z;
      // On the vertex itself there is no direction to compare: it counts as
      // inside (at distance 0).  Otherwise inside lies behind the surface,
      // against its normal (an angle above 90 degrees).
      inside = distance == 0 || dot < 0;
    }
    fitInside[k] = inside;
    if (inside) {
      fitInCount++;
      fitScore += float(distance);
    } else {
      fitOutCount++;
      fitScore -= float(distance);
    }
  }
}

float DensityFitLevel() {
  const MapSlot &s = mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0];
  return s.sigma * s.level1;
}

short BeginDensityFitPass(double halfBox, DensityFitSave *save) {
  if (currentMapSlot >= kMapSlotCount) return 1;
  MapSlot &s = mapSlots[currentMapSlot];
  if (!s.values || s.size[0] < 2 || s.size[1] < 2 || s.size[2] < 2) return 1;
  if (ComputeGridStepVectors()) return 1;
  save->renderTarget = renderTarget;
  save->drawingBusy = drawingBusy;
  save->slabOn = slabOn;
  save->displayMode = s.displayMode;
  for (int a = 0; a < 3; a++) {
    save->halfBox[a] = s.displayHalfBox[a];
    save->shownFirst[a] = s.shownFirst[a];
    save->shownLast[a] = s.shownLast[a];
    s.displayHalfBox[a] = halfBox;
  }
  s.displayMode = 1;
  // The fit scores everything in its box, whatever the view's slab hides.
  slabOn = 0;
  renderTarget = kRenderDensityFit;
  densityFitActive = 1;
  // A progress window or a message lets X events through: an expose of the
  // view must wait, or its redraw would contour the map for the screen.
  drawingBusy = 1;
  return 0;
}

void EndDensityFitPass(const DensityFitSave &save) {
  MapSlot &s = mapSlots[currentMapSlot];
  for (int a = 0; a < 3; a++) {
    s.displayHalfBox[a] = save.halfBox[a];
    s.shownFirst[a] = save.shownFirst[a];
    s.shownLast[a] = save.shownLast[a];
  }
  s.displayMode = save.displayMode;
  slabOn = save.slabOn;
  renderTarget = save.renderTarget;
  densityFitActive = 0;
  drawingBusy = save.drawingBusy;
}

void ContourAroundGroup(short layer, uint16_t group, uint16_t boxAtom, uint16_t firstProbe, float level) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  const Point3D *atoms = GroupAtoms(g);
  LoadFitProbes(atoms, firstProbe, g->atomCount);
  MapSlot &s = mapSlots[currentMapSlot];
  Point3D step[3];
  OneIntervalStepVectors(step);
  const Point3D &A = step[0], &B = step[1], &C = step[2];
  double det = Determinant3(A.x, A.y, A.z, B.x, B.y, B.z, C.x, C.y, C.z);
  if (det != 0 && boxAtom < g->atomCount && !IsMissing(atoms[boxAtom])) {
    Point3D p = ToFrame(atoms[boxAtom], &L.orientationInverse, L.orientationShift);
    auto index = [](double v) { return long(std::lround(std::fmax(-1e6, std::fmin(1e6, v)))); };
    long i = index(Determinant3(p.x, p.y, p.z, B.x, B.y, B.z, C.x, C.y, C.z) / det);
    long j = index(Determinant3(A.x, A.y, A.z, p.x, p.y, p.z, C.x, C.y, C.z) / det);
    long k = index(Determinant3(A.x, A.y, A.z, B.x, B.y, B.z, p.x, p.y, p.z) / det);
    long h[3];
    for (int a = 0; a < 3; a++) h[a] = s.gridStep[a] > 0 ? std::lround(s.displayHalfBox[a] / s.gridStep[a]) : 0;
    SetMapSectionRange(i - h[0], j - h[1], k - h[2], i + h[0], j + h[1], k + h[2]);
    // The fit scores the contour it made itself, never what a redraw drew.
    ClearContourMesh();
    ContourShownBox(level, L.orientation, L.orientationShift);
    for (const ContourTriangle &t : capturedContourTriangles)
      AccumulateNearestVertexNormals(t.p[0], t.p[1], t.p[2], t.flipped != 0);
    ClearContourMesh();
  }
  ScoreFitProbes();
}
