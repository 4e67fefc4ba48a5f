// View transforms on the coordinates, centring, zoom fitting and perspective.
#include "display/view.h"
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/layerrange.h"
#include "model/transform.h"
#include "model/bounds.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"

// Moves the scene by rewriting the coordinates of its layers, and fits the zoom to what is
// displayed. Translations and rotations go through ForLayerPoints, which applies one function to a
// chosen set of points, so that atoms, hydrogens, labels, frame and box can move in step. Centring
// measures a box of the counted groups, shifts every layer so that the box's middle lies at the
// origin, and records the shift and the old zoom for undo. Fitting projects a box corner at trial
// zooms, so it needs the 3D window open; a fit asked for earlier is remembered until then.
int16_t halfViewWidth, halfViewHeight;
Point3D undoShift;
double undoZoom;
static bool fitWaitsForWindow;  // a load asked for a fit before the 3D window was open

namespace {

// Which points of a layer a move touches.
struct PointSet {
  bool selectedOnly;  // atoms and hydrogens of selected groups only
  // These are switched on their own: selectedOnly does not narrow them to the selected groups.
  bool frame, labels, box;
};

// Calls f on every present point of the set.
template <class F>
void ForLayerPoints(Layer &l, PointSet set, F f) {
  for (int i = 0; l.groups && i < l.groupCount; i++) {
    PrefetchGroupAhead(l, i);
    Group *g = l.groups[i];
    if (set.selectedOnly && !(g->flags & kGroupSelected)) continue;
    Point3D *p = GroupAtoms(g);
    // The hydrogen slots follow the atoms in the same array, so one index covers both. Points
    // marked missing are skipped, which leaves their marker value unchanged by the move.
    int n = g->atomCount + g->hydrogenSlots;
    for (int a = 0; a < n; a++)
      if (!IsMissing(p[a])) f(p[a]);
  }
  for (int h = 0; l.hydrogens && h < l.hydrogenCount; h++) {
    HydrogenEntry &e = l.hydrogens[h];
    // The group number is checked before it is used as an index; in selected mode an entry with a
    // number out of range stays where it is.
    if (set.selectedOnly && (e.group >= l.groupCount || !(l.groups[e.group]->flags & kGroupSelected))) continue;
    if (!IsMissing(e.position)) f(e.position);
  }
  if (set.labels)
    for (int k = 0; l.labels && k < l.labelCount; k++) {
      f(l.labels[k].first);
      f(l.labels[k].second);
    }
  if (set.frame)
    for (Point3D &p : l.framePoints) f(p);
  if (set.box)
    for (Point3D &p : l.boxCorners) f(p);
}

const PointSet kWholeLayer = {false, true, true, true};

void TranslateLayer(short layer, double dx, double dy, double dz) {
  if (!LoadedLayer(layer)) return;
  ForLayerPoints(layerTable[layer], kWholeLayer, [=](Point3D &p) {
    p.x += dx;
    p.y += dy;
    p.z += dz;
  });
}

bool Movable(short layer) { return layerTable[layer].flags & kLayerMovable; }

// Middle of the movable layers' box corners on one axis (0 x, 1 y, 2 z).
double MovableMiddle(int axis) {
  // With no movable layer these starting values survive and the result is -99999999 + 99999999 =
  // 0, so the centre falls back to the origin.
  double lo = 99999999, hi = -99999999;
  for (short i = 0; i <= lastLayerIndex; i++) {
    if (!Movable(i)) continue;
    for (const Point3D &c : layerTable[i].boxCorners) {
      double v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
  }
  // For corners between 2 and 10 this is 10 - 4 = 6.
  return hi - (hi - lo) / 2;
}

// One phase: (u, v) of each point turn by angle about the centre (cu, cv):
// u' = cu + du cos - dv sin, v' = cv + du sin + dv cos.
void RotatePhase(int uAxis, int vAxis, double angle, double cu, double cv, bool selectedOnly) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [=](Point3D &p) {
    double *u = uAxis == 0 ? &p.x : &p.y;
    double *v = vAxis == 1 ? &p.y : &p.z;
    // Both differences are taken before either coordinate is written; otherwise the second line
    // would use the already turned u.
    double du = *u - cu, dv = *v - cv;
    *u = cu + du * c - dv * s;
    *v = cv + du * s + dv * c;
  };
  // The frame points turn exactly as the atoms do in both modes, so that the
  // frame fit reproduces the atoms' move.
  PointSet set = {selectedOnly, true, true, !selectedOnly};
  for (short i = 0; i <= lastLayerIndex; i++)
    if (Movable(i)) ForLayerPoints(layerTable[i], set, turn);
}

// Box of the counted atoms of a group into lo/hi: first 4 of an amino acid,
// 11 of a nucleotide, all of a hetero group (all with allAtoms); a coordinate
// beyond 9e80 ends the group.
void AddGroupBox(const Group *g, bool allAtoms, Point3D *lo, Point3D *hi) {
  int n = g->atomCount;
  if (!allAtoms) {
    // The limit only lowers n: a nucleotide of 20 atoms counts 11, an amino acid with 3 atoms
    // keeps 3.
    int limit = g->code < 'Z' ? 4 : g->code < kHeteroCode ? 11 : n;
    if (limit < n) n = limit;
  }
  const Point3D *p = GroupAtoms(g);
  for (int a = 0; a < n; a++) {
    if (std::fabs(p[a].x) > 9e80 || std::fabs(p[a].y) > 9e80 || std::fabs(p[a].z) > 9e80) break;
    lo->x = std::fmin(lo->x, p[a].x);
    lo->y = std::fmin(lo->y, p[a].y);
    lo->z = std::fmin(lo->z, p[a].z);
    hi->x = std::fmax(hi->x, p[a].x);
    hi->y = std::fmax(hi->y, p[a].y);
    hi->z = std::fmax(hi->z, p[a].z);
  }
}

bool BoxFound(const Point3D &lo, const Point3D &hi) {
  // The callers start the box at plus and minus 99999999, beyond this limit, so a box that no atom
  // has touched is reported as not found.
  for (double v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
    if (std::fabs(v) > 99999990) return false;
  return true;
}

void TranslateAll(Point3D d) {
  for (short i = 0; i <= lastLayerIndex; i++) TranslateLayer(i, d.x, d.y, d.z);
}

// slabDepth is half the slab's thickness: a depth of 20 gives a slab from -20 to 20 about the
// origin, where centring has just put the scene.
void RecentreSlab() {
  slabCentre = 0;
  slabNear = -slabDepth;
  slabFar = slabDepth;
}

double CornerExtreme(short layer, int axis, bool maximum) {
  // A layer that is not loaded returns this starting value, which changes nothing when folded into
  // a wider minimum or maximum.
  double best = maximum ? -99999999 : 99999999;
  if (!LoadedLayer(layer)) return best;
  for (const Point3D &c : layerTable[layer].boxCorners) {
    double v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
    best = maximum ? std::fmax(best, v) : std::fmin(best, v);
  }
  return best;
}

// Whether the corner e of a box centred on the origin (e.y >= 0, e.z its
// near side) shows inside the top of the picture at the current zoom; the
// box is symmetric, so its bottom is inside too.
bool TopCornerInView(const Point3D &e) {
  // The callers change viewZoom between calls, so the view is set up again before projecting.
  SetViewGL();
  short at[2];
  ProjectPointGL(at, &e);
  // The viewport is measured from the bottom of the window and at[1] from the top: a window 600
  // high with a viewport from 50 to 550 gives top = 50.
  const int top = viewHeight - (viewMatrices.viewport[1] + viewMatrices.viewport[3]);
  return at[1] >= top;
}

bool StoredTransformActsOn(short layer) { return matrixAllLayers || layer == controlLayer; }

}  // namespace

void TranslateLayerX(short layer, double d) { TranslateLayer(layer, d, 0, 0); }
void TranslateLayerY(short layer, double d) { TranslateLayer(layer, 0, d, 0); }
void TranslateLayerZ(short layer, double d) { TranslateLayer(layer, 0, 0, d); }

void TranslateAllLayersZ(double d) {
  if (d == 0) return;
  for (short i = 0; i <= lastLayerIndex; i++) TranslateLayerZ(i, d);
}

void TranslateMovable(bool selectedOnly) {
  const double dx = lastTranslationX, dy = lastTranslationY, dz = lastTranslationZ;
  auto move = [=](Point3D &p) {
    p.x += dx;
    p.y += dy;
    p.z += dz;
  };
  for (short i = 0; i <= lastLayerIndex; i++) {
    if (!Movable(i)) continue;
    Layer &l = layerTable[i];
    if (!selectedOnly) {
      ForLayerPoints(l, kWholeLayer, move);
    } else {
      ForLayerPoints(l, {true, false, true, false}, move);
      // The box corners stayed behind in this mode, so the bounds are computed again after the
      // atoms have moved.
      ComputeLayerBounds(i);
      EndSelectionMove(i);
    }
  }
}

// The angles are in degrees and stay stored, so a later call of RotateMovable alone repeats the
// same turn.
void SetRotationAndRotate(double ax, double ay, double az, bool selectedOnly) {
  rotationAngleX = ax;
  rotationAngleY = ay;
  rotationAngleZ = az;
  RotateMovable(selectedOnly);
}

void RotateMovable(bool selectedOnly) {
  if (lastLayerIndex < 0) return;
  const double a = DegToRad(rotationAngleX), b = DegToRad(rotationAngleY), c = DegToRad(rotationAngleZ);
  const bool aboutBox = rotationCentreMode == 0;
  if (a != 0) {
    // The turns about X and Y use 0 as their centre in z, so the middle of the movable boxes is
    // brought there first. Every layer shifts, movable or not, which keeps their places relative
    // to each other.
    if (aboutBox) TranslateAllLayersZ(-MovableMiddle(2));
    RotatePhase(1, 2, a, aboutBox ? MovableMiddle(1) : 0, 0, selectedOnly);
  }
  if (b != 0) {
    if (aboutBox) TranslateAllLayersZ(-MovableMiddle(2));
    RotatePhase(0, 2, b, aboutBox ? MovableMiddle(0) : 0, 0, selectedOnly);
  }
  // A turn about Z leaves z alone, so it needs no shift and takes its centre from the x and y
  // middles.
  if (c != 0) RotatePhase(0, 1, c, aboutBox ? MovableMiddle(0) : 0, aboutBox ? MovableMiddle(1) : 0, selectedOnly);
  if (selectedOnly)
    for (short i = 0; i <= lastLayerIndex; i++)
      if (Movable(i)) {
        ComputeLayerBounds(i);
        EndSelectionMove(i);
      }
}

void ApplyStoredTransform(bool askFirst) {
  if (askFirst && AskTransformMatrix() != 0) return;
  FrameTransform m{};
  // Elements 0 to 8 hold the 3 x 3 part row by row (row 1, column 2 is element 5), and 9 to 11 the
  // translation.
  Point3D t = {transformMatrix[9], transformMatrix[10], transformMatrix[11]};
  Point3D newOrigin = t, oldOrigin = {0, 0, 0};
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++) m.m[r][k] = transformMatrix[r * 3 + k];
  // Undoing x' = Rx + t means taking t off first and then applying the inverse of R, so the two
  // origins change places and the 3 x 3 part is inverted.
  if (matrixReverse) {
    double m4[16] = {0}, inv[16];
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 3; k++) m4[r * 4 + k] = m.m[r][k];
    // Without this 1 the last row would be all zeros and the matrix could not be inverted.
    m4[15] = 1;
    InvertMatrix4(m4, inv);
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 3; k++) m.m[r][k] = inv[r * 4 + k];
    newOrigin = {0, 0, 0};
    oldOrigin = t;
  }
  for (short i = 0; i <= lastLayerIndex; i++)
    if (StoredTransformActsOn(i) && CountSelectedGroups(i) > 0) {
      TransformLayer(i, newOrigin, oldOrigin, &m, true);
    }
  undoKind = 8;
  redoKind = 0;
}

// Every layer acted on that has no selection brings its own message, even when another layer has
// one; a single layer with a selection is enough for true.
bool StoredTransformFindsSelection() {
  bool found = false;
  for (short i = 0; i <= lastLayerIndex; i++) {
    if (!StoredTransformActsOn(i)) continue;
    if (CountSelectedGroups(i) > 0)
      found = true;
    else
      ShowMessage(kNothingSelectedMessage, false);
  }
  return found;
}

void CentreViewAfterLoad(bool intoEmptyWorkspace) {
  // A load into an empty workspace is centred whatever the setting; later loads only with
  // centreOnLoad.
  if (!intoEmptyWorkspace && !centreOnLoad) return;
  if (!GLWindowOpen()) {
    fitWaitsForWindow = true;
    return;
  }
  CenterAndFitVisible();
}

void FitViewWaitingForWindow() {
  if (!fitWaitsForWindow || !GLWindowOpen()) return;
  fitWaitsForWindow = false;
  if (lastLayerIndex >= 0) CenterAndFitVisible();
}

void CenterAndFitVisible() {
  // This fit also answers one still waiting, so opening the window later does not fit a second
  // time.
  fitWaitsForWindow = false;
  Point3D lo = {99999999, 99999999, 99999999}, hi = {-99999999, -99999999, -99999999};
  for (short i = 0; i <= lastLayerIndex; i++) {
    const Layer &l = layerTable[i];
    if (!(l.flags & kLayerVisible)) continue;
    for (int k = 0; k < l.groupCount; k++) {
      const Group *g = l.groups[k];
      // A group counts when something of it is displayed. The side-chain flag alone counts only in
      // a side-chain-only layer, and the ribbon flag only for codes below 'Z'.
      bool counts = (g->flags & kGroupShown) || ((g->flags & kGroupSideChainShown) && (l.flags & kLayerSideChainOnly)) ||
                    (g->code < 'Z' && (g->flags & kGroupRibbon)) || (g->flags & kGroupAccessDots);
      if (counts) AddGroupBox(g, g->flags & kGroupSideChainShown, &lo, &hi);
    }
  }
  // With nothing displayed, the view and the undo record stay as they were.
  if (!BoxFound(lo, hi)) return;
  Point3D centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  TranslateAll({-centre.x, -centre.y, -centre.z});
  undoShift = centre;
  // Saved before AdjustView overwrites the zoom.
  undoZoom = viewZoom;
  undoKind = 4;
  redoKind = 0;
  // The box is now symmetric about the origin, so its far corner gives the half-extents: x from 10
  // to 30 has centre 20 and passes 10.
  AdjustView({hi.x - centre.x, hi.y - centre.y, hi.z - centre.z});
  RecentreSlab();
  redrawFlags |= 0x1;
}

void ShowAndCenterOn(short layer, uint32_t flagMask) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  Point3D lo = {99999999, 99999999, 99999999}, hi = {-99999999, -99999999, -99999999};
  int first = -1, last = -1;
  for (int k = 0; k < l.groupCount; k++) {
    Group *g = l.groups[k];
    if (!(g->flags & flagMask)) continue;
    g->flags |= kGroupShown;
    if (first < 0) {
      first = k;
      centreLayer = layer;
      centreGroup = uint16_t(k);
      centreAtom = 0;
      centreChosen = 1;
    }
    last = k;
    AddGroupBox(g, false, &lo, &hi);
  }
  if (first < 0 || !BoxFound(lo, hi)) return;
  // The middle by number, not by position: first 10 and last 21 give 15, which need not be a group
  // with the flag.
  centreGroup = uint16_t(first + (last - first) / 2);
  Point3D centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  TranslateAll({-centre.x, -centre.y, -centre.z});
  undoShift = centre;
  // The zoom does not change here, but it is stored because this undo record is of the same kind
  // as the one CenterAndFitVisible leaves.
  undoZoom = viewZoom;
  undoKind = 4;
  redoKind = 0;
  RecentreSlab();
  redrawFlags |= 0x1;
}

void ShowCavity(short layer, uint16_t cavity, bool hideOthers) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  if (!l.cavities) return;
  // The old selection of this layer is dropped, because the selected flag is what passes the
  // cavity's groups on to ShowAndCenterOn and to the hiding below.
  for (int k = 0; k < l.groupCount; k++) l.groups[k]->flags &= ~uint32_t(kGroupSelected);
  for (uint32_t t = 0; l.surfaceTriangles && l.surfaceVertices && t < l.triangleCount; t++) {
    const SurfaceTriangle &tri = l.surfaceTriangles[t];
    if (tri.patch != cavity) continue;
    for (int v : tri.vertex)
      if (v >= 0 && uint32_t(v) < l.vertexCount && l.surfaceVertices[v].group < l.groupCount)
        l.groups[l.surfaceVertices[v].group]->flags |= kGroupSelected;
  }
  ShowAndCenterOn(layer, kGroupSelected);
  if (hideOthers) {
    for (unsigned row = 0; row <= l.cavityCount; row++) l.cavities[row].shown = 0;
    for (int k = 0; k < l.groupCount; k++) {
      Group *g = l.groups[k];
      if (g->flags & kGroupSelected)
        g->flags |= kGroupShown | kGroupSideChainShown;
      else
        g->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown);
    }
  }
  // Done after the loop that clears every row, so the chosen cavity ends up shown in both modes.
  if (cavity <= l.cavityCount) l.cavities[cavity].shown = 1;
}

void UpdatePerspective() {
  halfViewWidth = int16_t(viewWidth / 2);
  halfViewHeight = int16_t(viewHeight / 2);
  double half = halfViewWidth < halfViewHeight ? halfViewWidth : halfViewHeight;
  // The distance at which the shorter half side fills half the view angle: a view of 800 x 600 at
  // 90 degrees gives 300 / tan 45 = 300.
  double fresh = half / std::tan(viewAngle * kPi / 180 / 2);
  // The zoom follows the distance, so going from 300 to 150 halves it. It must be scaled before
  // eyeDistance is overwritten; a result that is not finite and positive changes neither.
  if (eyeDistance > 0 && std::isfinite(fresh) && fresh > 0) viewZoom *= fresh / eyeDistance;
  if (std::isfinite(fresh) && fresh > 0) eyeDistance = fresh;
}

void AdjustView(Point3D e) {
  if (!GLWindowOpen()) {
    ShowMessage("Attempt to AdjustView too early", false);
    return;
  }
  // The larger half-extent stands for the width, so a turn about Z does not push a tall scene out
  // at the sides.
  e.x = std::fmax(e.x, e.y);
  UpdatePerspective();
  SetViewGL();
  int limit = viewWidth;
  if (stereoOn && stereoMode == 0) limit /= 2;
  viewZoom = 0.2;
  do {
    SetViewGL();
    short at[2];
    ProjectPointGL(at, &e);
    if (std::abs(at[0]) > limit || std::abs(at[1]) > viewHeight) {
      // 1.21 is two steps of 1.1: one back to the last zoom that fitted, one more as margin.
      viewZoom /= 1.21;
      break;
    }
    // The cap below ends the search for a box so small that its corner never leaves the window,
    // such as a single atom at the origin.
    viewZoom *= 1.1;
  } while (viewZoom < 10000);
  // The width fit above takes the larger half-extent and tests the height
  // only against the whole window from the top, which leaves a scene taller
  // than wide cut at the top and bottom.  Where that zoom leaves the box's
  // nearest top corner outside the picture, the zoom steps down until it is
  // inside, with the same margin of one step the width fit keeps.
  if (!TopCornerInView(e)) {
    while (viewZoom > 1e-6 && !TopCornerInView(e)) viewZoom /= 1.1;
    viewZoom /= 1.1;
  }
}

double LayerMinX(short layer) { return CornerExtreme(layer, 0, false); }
double LayerMaxX(short layer) { return CornerExtreme(layer, 0, true); }
double LayerMinY(short layer) { return CornerExtreme(layer, 1, false); }
double LayerMaxY(short layer) { return CornerExtreme(layer, 1, true); }
double LayerMinZ(short layer) { return CornerExtreme(layer, 2, false); }
double LayerMaxZ(short layer) { return CornerExtreme(layer, 2, true); }

void MovableLayerMask(int16_t *count) {
  movableLayerMask = 0;
  int16_t n = 0;
  // Bit i stands for layer i: layers 0 and 2 movable give mask 5 and count 2. The second bound
  // keeps the shift within the layer slots.
  for (short i = 0; i <= lastLayerIndex && i < kLayerSlots; i++)
    if (Movable(i)) {
      movableLayerMask |= 1u << i;
      n++;
    }
  if (count) *count = n;
}

// Returns 0 when a move may go ahead and 1, after the message, when it may not; either way
// movableLayerMask has been refreshed.
short CheckMovableLayers() {
  int16_t n;
  MovableLayerMask(&n);
  if (n) return 0;
  ShowMessage("Cannot move anything because no layer is marked as 'can move' in the control Panel", false);
  return 1;
}
