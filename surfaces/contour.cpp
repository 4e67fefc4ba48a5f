// The contouring driver: display box, the cube walk with its key poll, the
// unit-cell box, and the contour mesh they fill.
#include "surfaces/contour.h"
#include <cmath>
#include <algorithm>
#include <cstddef>
#include "Events.h"
#include "model/frames.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "surfaces/cubecases.h"
#include "surfaces/densityprobe.h"
#include "surfaces/gridsteps.h"
#include "surfaces/mapslotfill.h"
#include "surfaces/rendertarget.h"

// Turns the current slot's grid into coloured triangles and line pieces. ContourMap finds the
// owner's frame, computes the grid steps, sets the shown box, walks its cubes and last adds the
// unit cell; ContourShownBox runs the same walk on a box and frame already set. WalkCubes hands
// each crossed cube to ContourCube partly through globals such as cubeEdgeFractions and cubeLevel,
// which must be filled before the call. For index 0 ContourCube calls back AddUnitCellBox. The
// mesh vectors grow with each contour until ClearContourMesh empties them.
uint8_t densityFitActive;
std::vector<ContourTriangle> capturedContourTriangles;
std::vector<ContourSegment> capturedContourSegments;
uint16_t renderTarget = kRenderGL;
int32_t currentColourIndex;

namespace {

constexpr uint8_t kEscape = 0x1B;

bool LoadedLayer(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

// The owner layer's frame: file frame to view (R, t) and back (inverse).
// A map whose owner is gone is drawn where it was read.
void OwnerFrame(short owner, FrameTransform *R, FrameTransform *inverse, Point3D *t) {
  if (LoadedLayer(owner)) {
    UpdateLayerMatrix(owner);
    *R = layerTable[owner].orientation;
    *inverse = layerTable[owner].orientationInverse;
    *t = layerTable[owner].orientationShift;
    return;
  }
  *R = FrameTransform{};
  for (int i = 0; i < 3; i++) R->m[i][i] = 1;
  *inverse = *R;
  *t = Point3D{0, 0, 0};
}

// The displayed box around q (view coordinates): its grid indices, half-box
// intervals either side, clamped into the map.
void CentreBoxOn(Point3D q, const MapSlot &s, const FrameTransform &inverse, Point3D t, const Point3D step[3]) {
  Point3D p = ToFrame(q, &inverse, t);
  const Point3D &A = step[0], &B = step[1], &C = step[2];
  // Cramer's rule for p = i A + j B + k C. A zero determinant means the steps span no volume, and
  // the shown box then stays as it was.
  double det = Determinant3(A.x, A.y, A.z, B.x, B.y, B.z, C.x, C.y, C.z);
  if (det == 0) return;
  double i = Determinant3(p.x, p.y, p.z, B.x, B.y, B.z, C.x, C.y, C.z) / det;
  double j = Determinant3(A.x, A.y, A.z, p.x, p.y, p.z, C.x, C.y, C.z) / det;
  double k = Determinant3(A.x, A.y, A.z, B.x, B.y, B.z, p.x, p.y, p.z) / det;
  long h[3];
  // Whole intervals only: a half box of 10 with a step of 0.7 gives 14. A step not above zero
  // gives 0.
  for (int a = 0; a < 3; a++) h[a] = s.gridStep[a] > 0 ? long(s.displayHalfBox[a] / s.gridStep[a]) : 0;
  // Clamped before the conversion, since a double outside long's range has no defined result; fmin
  // passes over a NaN, which thus becomes 1e6.
  auto clampLong = [](double v) { return long(std::fmax(-1e6, std::fmin(1e6, v))); };
  long ci = clampLong(i), cj = clampLong(j), ck = clampLong(k);
  SetMapSectionRange(ci - h[0], cj - h[1], ck - h[2], ci + h[0], cj + h[1], ck + h[2]);
}

void CentreBoxOnAtom(const MapSlot &s, const FrameTransform &inverse, Point3D t, const Point3D step[3]) {
  if (!LoadedLayer(centreLayer)) return;
  const Layer &L = layerTable[centreLayer];
  if (centreGroup >= L.groupCount || centreAtom >= L.groups[centreGroup]->atomCount) return;
  Point3D q = GroupAtoms(L.groups[centreGroup])[centreAtom];
  if (IsMissing(q)) return;
  CentreBoxOn(q, s, inverse, t, step);
}

// Before any centre is chosen the first atom of the file would be the centre,
// often outside the map: the middle of the current layer's atoms is, so a
// new map shows density at once.
void CentreBoxOnLayer(const MapSlot &s, const FrameTransform &inverse, Point3D t, const Point3D step[3]) {
  if (!LoadedLayer(controlLayer)) return;
  const Layer &L = layerTable[controlLayer];
  Point3D sum = {0, 0, 0};
  long count = 0;
  for (int g = 0; g < L.groupCount; g++) {
    const Group *group = L.groups[g];
    for (int a = 0; a < group->atomCount; a++) {
      Point3D q = GroupAtoms(group)[a];
      if (IsMissing(q)) continue;
      sum.x += q.x, sum.y += q.y, sum.z += q.z;
      count++;
    }
  }
  if (count == 0) return;
  CentreBoxOn(Point3D{sum.x / double(count), sum.y / double(count), sum.z / double(count)}, s, inverse, t, step);
}

// Esc or command-period among the waiting key presses; the key polled is
// taken from the queue whatever it is.
bool UserStopped() {
  EventRecord e;
  // One key per call, so an Esc queued behind another key is seen only at a later poll.
  if (!GetNextEvent(keyDownMask, &e)) return false;
  char c = char(e.message & charCodeMask);
  return c == kEscape || (c == '.' && (e.modifiers & cmdKey));
}

// The cube walk over the displayed box.
void WalkCubes(const MapSlot &s, float level, const FrameTransform &R, Point3D t, const Point3D step[3], bool poll) {
  const int stepSize[3] = {s.coarseX ? 2 : 1, s.coarseY ? 2 : 1, s.coarseZ ? 2 : 1};
  int lo[3], hi[3];
  for (int a = 0; a < 3; a++) {
    // The shown box is cut to the stored grid, so no corner read below falls outside the values.
    lo[a] = std::max(s.shownFirst[a], s.firstIndex[a]);
    hi[a] = std::min(s.shownLast[a], s.lastIndex[a]);
  }
  const size_t sx = size_t(s.size[0]), sxy = sx * size_t(s.size[1]);
  // Storage offset of each corner from corner 0.
  size_t cornerOffset[8];
  for (int k = 0; k < 8; k++)
    cornerOffset[k] = kCubeCornerSteps[k][0] * stepSize[0] + kCubeCornerSteps[k][1] * stepSize[1] * sx +
                      kCubeCornerSteps[k][2] * stepSize[2] * sxy;
  UInt32 nextPoll = TickCount() + 30;
  // Only whole cubes are walked: from 0 to 5 with a coarse step of 2, cubes start at 0 and 2, and
  // the last interval is left out.
  for (int z = lo[2]; z + stepSize[2] <= hi[2]; z += stepSize[2]) {
    for (int y = lo[1]; y + stepSize[1] <= hi[1]; y += stepSize[1]) {
      size_t row = size_t(z - s.firstIndex[2]) * sxy + size_t(y - s.firstIndex[1]) * sx;
      for (int x = lo[0]; x + stepSize[0] <= hi[0]; x += stepSize[0]) {
        const float *v0 = s.values + row + size_t(x - s.firstIndex[0]);
        float v[8];
        int index = 0;
        double sum = 0;
        for (int k = 0; k < 8; k++) {
          v[k] = v0[cornerOffset[k]];
          // Corner 0 sets bit 128 and corner 7 bit 1, so those two alone at or below the level
          // give 129.
          if (v[k] <= level) index += 0x80 >> k;
          sum += v[k];
        }
        cubeCentreAbove = sum / 6.0 > level;
        // Nothing crosses a cube whose corners are all on one side. Index 0 must also not reach
        // ContourCube from here, where it would draw the unit-cell box.
        if (index == 0 || index == 255) continue;
        for (int e = 0; e < 12; e++) {
          float a = v[kCubeEdgeCorners[e][0]], b = v[kCubeEdgeCorners[e][1]];
          if ((a <= level) == (b <= level)) {
            // Negative marks an edge without a crossing; ContourCube computes no point for it.
            cubeEdgeFractions[e] = -1;
            continue;
          }
          float f = (level - a) / (b - a);
          // A NaN corner counts as above the level; its crossings sit midway.
          cubeEdgeFractions[e] = std::isfinite(f) && f >= 0 && f <= 1 ? f : 0.5f;
        }
        cubeCaseIndex = uint16_t(index);
        for (int k = 0; k < 8; k++) cubeCornerValues[k] = v[k];
        cubeLevel = level;
        if (renderTarget == kRenderSurfaceFile && surfaceGridOwners) {
          const GridOwner *o0 = surfaceGridOwners + (v0 - s.values);
          // The owners are indexed like the values. The reordering is the one ContourCube applies
          // to cubeCornerPoints, so owner k belongs to point k.
          for (int k = 0; k < 8; k++) cubeCornerOwners[k] = o0[cornerOffset[kCubeOwnerOrder[k]]];
        }
        const Point3D &A = step[0], &B = step[1], &C = step[2];
        // The indices count single intervals, so step must hold the undoubled vectors even when
        // the cubes are coarse.
        ContourCube(short(index), &R, t, float(x * A.x + y * B.x + z * C.x), float(x * A.y + y * B.y + z * C.y),
                    float(x * A.z + y * B.z + z * C.z));
      }
    }
    if (poll && TickCount() > nextPoll) {
      // Triangles already emitted stay in the mesh, and ContourMap still goes on to the unit cell.
      if (UserStopped()) return;
      nextPoll = TickCount() + 30;
    }
  }
}

// Stretches gridCornerOffsets from one cube to the whole cell, so it must run after the walk,
// whose cubes need their own offsets. The coarse flags are cleared only while the steps are
// computed again, and are put back before a failure is acted on.
void AddUnitCell(MapSlot &s, const FrameTransform &R, Point3D t) {
  if (s.coarseX || s.coarseY || s.coarseZ) {
    uint8_t saved[3] = {s.coarseX, s.coarseY, s.coarseZ};
    s.coarseX = s.coarseY = s.coarseZ = 0;
    short failed = ComputeGridStepVectors();
    s.coarseX = saved[0], s.coarseY = saved[1], s.coarseZ = saved[2];
    if (failed) return;
  }
  const Point3D *g = gridStepVectors;
  for (int k = 0; k < 8; k++) {
    const uint8_t *st = kCubeCornerSteps[k];
    double n[3] = {double(st[0] * s.intervals[0]), double(st[1] * s.intervals[1]), double(st[2] * s.intervals[2])};
    gridCornerOffsets[k] = {n[0] * g[0].x + n[1] * g[1].x + n[2] * g[2].x, n[0] * g[0].y + n[1] * g[1].y + n[2] * g[2].y,
                            n[0] * g[0].z + n[1] * g[1].z + n[2] * g[2].z};
  }
  // Index 0 makes ContourCube draw the box, but only after its culling test, so the slab or
  // display mode 2 can hide the whole cell at once.
  ContourCube(0, &R, t, 0, 0, 0);
}

// The surface file takes no unit cell.
void AddPiece(Point3D a, Point3D b) {
  if (renderTarget != kRenderSurfaceFile) capturedContourSegments.push_back({a, b, currentColourIndex});
}

// A redraw during a fit pass scores the centre group's atoms.
void LoadCentreGroupProbes() {
  if (!LoadedLayer(centreLayer)) return;
  const Layer &L = layerTable[centreLayer];
  if (centreGroup >= L.groupCount) return;
  LoadFitProbes(GroupAtoms(L.groups[centreGroup]), 0, L.groups[centreGroup]->atomCount);
}

}  // namespace

void ClearContourMesh() {
  // Swapped out, not cleared: a large map's mesh need not stay in memory.
  std::vector<ContourTriangle>().swap(capturedContourTriangles);
  std::vector<ContourSegment>().swap(capturedContourSegments);
}

void OneIntervalStepVectors(Point3D step[3]) {
  const MapSlot &s = mapSlots[currentMapSlot];
  // The coarse doubling undone.
  const uint8_t coarse[3] = {s.coarseX, s.coarseY, s.coarseZ};
  for (int a = 0; a < 3; a++) {
    double k = coarse[a] ? 0.5 : 1;
    step[a] = {gridStepVectors[a].x * k, gridStepVectors[a].y * k, gridStepVectors[a].z * k};
  }
}

void ContourShownBox(float level, const FrameTransform &R, Point3D t) {
  if (currentMapSlot >= kMapSlotCount) return;
  const MapSlot &s = mapSlots[currentMapSlot];
  if (!s.values || s.size[0] <= 0 || s.size[1] <= 0 || s.size[2] <= 0) return;
  Point3D step[3];
  OneIntervalStepVectors(step);
  polygonSplitMode = 0;
  WalkCubes(s, level, R, t, step, false);
}

void AddCellEdge(Point3D from, Point3D to, uint16_t count) {
  // A count of 11 gives 10 pieces; when dashed, pieces 0, 2, 4, 6 and 8 are drawn, the last of
  // them in table colour 5. A count of 0 or 1 draws nothing.
  int n = int(count) - 1;
  if (n <= 0) return;
  Point3D d = {(to.x - from.x) / n, (to.y - from.y) / n, (to.z - from.z) / n};
  const bool dashed = mapSlots[currentMapSlot].values != nullptr;
  const int32_t colour = currentColourIndex;
  for (int i = 0; i < n; i++) {
    if (dashed && i % 2) continue;
    Point3D a = {from.x + i * d.x, from.y + i * d.y, from.z + i * d.z};
    Point3D b = {a.x + d.x, a.y + d.y, a.z + d.z};
    if (dashed && i % 10 == 8 && colourIndexTable) currentColourIndex = colourIndexTable[5];
    AddPiece(a, b);
    currentColourIndex = colour;
  }
}

// The box of ContourCube's index 0: axes a, b, c in red, green and blue,
// the other nine edges in the caller's colour.
void AddUnitCellBox(const Point3D c[8]) {
  const MapSlot &s = mapSlots[currentMapSlot];
  const uint16_t na = uint16_t(s.intervals[0]), nb = uint16_t(s.intervals[1]), nc = uint16_t(s.intervals[2]);
  const int32_t saved = currentColourIndex;
  struct AxisEdge {
    double r, g, b;
    // Corner at the far end: 3, 1 and 4 lie one step from corner 0 along a, b and c in
    // kCubeCornerSteps.
    int to;
    uint16_t count;
  } axes[3] = {{1, 0, 0, 3, na}, {0, 1, 0, 1, nb}, {0.3, 0.3, 1.0, 4, nc}};
  for (const AxisEdge &e : axes) {
    RGBColor rgb;
    SetRGBFraction(&rgb, e.r, e.g, e.b);
    currentColourIndex = int32_t(Color2Index(&rgb));
    AddCellEdge(c[0], c[e.to], e.count);
  }
  currentColourIndex = saved;
  const struct {
    int from, to;
    uint16_t count;
  } rest[9] = {{3, 2, nb}, {4, 5, nb}, {7, 6, nb}, {1, 2, na}, {5, 6, na},
               {4, 7, na}, {1, 5, nc}, {2, 6, nc}, {3, 7, nc}};
  for (const auto &e : rest) AddCellEdge(c[e.from], c[e.to], e.count);
}

void ContourMap(float level) {
  if (currentMapSlot >= kMapSlotCount) return;
  MapSlot &s = mapSlots[currentMapSlot];
  // Such a cell ends the call before anything is drawn, the unit cell included.
  if (s.cell[3] == 0 || s.cell[0] < 1.1) return;
  FrameTransform R, inverse;
  Point3D t;
  OwnerFrame(s.ownerLayer, &R, &inverse, &t);
  if (ComputeGridStepVectors()) return;
  const bool grid = s.values && s.size[0] > 0 && s.size[1] > 0 && s.size[2] > 0;
  // A level above 9999.9, or a slot without a grid, skips the contours but still reaches the unit
  // cell.
  if (grid && level <= 9999.9) {
    Point3D step[3];
    OneIntervalStepVectors(step);
    if (densityFitActive) LoadCentreGroupProbes();
    // A fit pass centres on the atom whatever the display mode; otherwise only mode 1 moves the
    // box, and it needs a chosen centre to use the atom.
    if (densityFitActive || (s.displayMode == 1 && centreChosen)) CentreBoxOnAtom(s, inverse, t, step);
    else if (s.displayMode == 1) CentreBoxOnLayer(s, inverse, t, step);
    // Mode 2 asks for the whole map; ContourCube then drops the cubes that have no tested corner
    // near a selected atom.
    if (s.displayMode == 2) SetMapSectionRange(-999999, -999999, -999999, 999999, 999999, 999999);
    // Set before each walk, as the splitters read it for every polygon: mode 1 turns a quad into 4
    // triangles around its centroid, mode 0 into a fan of 2.
    polygonSplitMode =
        renderTarget == kRenderSurfaceFile && (surfaceQuality == 2 || surfaceQuality == 4 || surfaceQuality == 6);
    WalkCubes(s, level, R, t, step, true);
  }
  if (s.drawUnitCell && !densityFitActive) AddUnitCell(s, R, t);
}
