// Layer frames: each routine fits on copies of seven points so the layer's own
// frame points change only through the move itself.
#include "model/frames.h"
#include <cstring>
#include "model/transform.h"
#include "model/geometry.h"
#include "model/layers.h"

// Reads a layer's rotation and centre from its seven frame points, or moves layers so that those
// points meet a given frame. Both go through FitPointSets: reading passes the canonical frame
// second, with layer -1 and an empty mask, while moving passes the layer's points second, with its
// index and a bit mask of the layers to carry along.
const Point3D kCanonicalFrame[7] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

static bool LoadedLayer(short layer) { return layer >= 0 && layer < kLayerSlots && layer <= lastLayerIndex; }

static uint32_t EveryLayerMask() {
  uint32_t mask = 0;
  // One bit per layer: a lastLayerIndex of 2 gives 1 | 2 | 4 = 7, and -1 gives 0.
  for (int i = 0; i <= lastLayerIndex && i < kLayerSlots; i++) mask |= 1u << i;
  return mask;
}

static uint32_t ModeMask(short layer, short mode) {
  // The shift needs a layer that is not negative; Restore checks LoadedLayer before it asks for
  // the mask.
  if (mode == 0) return 1u << layer;
  if (mode == 1) return EveryLayerMask();
  return movableLayerMask;
}

// Fits the canonical frame onto a copy of the layer's frame points.
static FitAngles FitCanonicalOntoLayer(short layer, Point3D *centre) {
  Point3D current[7], canonical[7];
  memcpy(current, layerTable[layer].framePoints, sizeof current);
  memcpy(canonical, kCanonicalFrame, sizeof canonical);
  return FitPointSets(current, canonical, 7, -1, centre, 0, false);
}

void UpdateLayerMatrix(short layer) {
  if (layer < 0 || layer >= kLayerSlots) return;
  Layer &L = layerTable[layer];
  FitAngles a = FitCanonicalOntoLayer(layer, &L.orientationShift);
  double r[3][3];
  EulerMatrix(a.a1, a.a2, a.a3, r);
  double m4[16] = {0}, inv[16];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      L.orientation.m[i][j] = r[i][j];
      m4[4 * i + j] = r[i][j];
    }
  // Without this 1 the last row would be zero, and so would every cofactor copied into
  // orientationInverse.
  m4[15] = 1;
  InvertMatrix4(m4, inv);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) L.orientationInverse.m[i][j] = inv[4 * i + j];
}

FitAngles GetLayerFrameTransform(short layer, Point3D *translation) {
  Point3D centre{0, 0, 0};
  FitAngles a{0, 0, 0};
  // A layer out of range leaves zero angles and a zero centre, the same answer as an unturned
  // frame at the origin.
  if (layer >= 0 && layer < kLayerSlots) a = FitCanonicalOntoLayer(layer, &centre);
  if (translation) *translation = centre;
  return a;
}

void ResetOrientation(short layer, bool all) {
  if (!LoadedLayer(layer)) return;
  Point3D current[7], canonical[7], centre;
  memcpy(current, layerTable[layer].framePoints, sizeof current);
  memcpy(canonical, kCanonicalFrame, sizeof canonical);
  FitPointSets(canonical, current, 7, layer, &centre, all ? EveryLayerMask() : 1u << layer, false);
}

static void Restore(Point3D frame[7], short layer, short mode, bool selectedOnly) {
  if (!LoadedLayer(layer) || !frame) return;
  Point3D current[7], centre;
  memcpy(current, layerTable[layer].framePoints, sizeof current);
  // frame is the caller's own array, not a copy, so the fit's centring shows there; keep a copy to
  // restore the same frame again.
  FitPointSets(frame, current, 7, layer, &centre, ModeMask(layer, mode), selectedOnly);
}

void RestoreFrame(Point3D frame[7], short layer, short mode) { Restore(frame, layer, mode, false); }

void RestoreFrameSelected(Point3D frame[7], short layer, short mode) { Restore(frame, layer, mode, true); }
