// Rigid moves of layers: every point of a layer that carries a position goes
// through the same affine map; missing atoms stay missing.
#include "model/transform.h"
#include <cmath>
#include <cstdlib>
#include "model/atomchange.h"
#include "model/bounds.h"
#include "model/layers.h"
#include "model/notices.h"

uint32_t movableLayerMask;

// Moves atoms and hydrogen points of the layer (of selected groups only when
// asked); the number of groups moved.
static uint32_t MoveLayerPoints(Layer &L, const double m[3][3], Point3D pre, Point3D post, bool selectedOnly,
                                bool frameToo) {
  uint32_t moved = 0;
  for (uint32_t i = 0; L.groups && i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (!g || (selectedOnly && !(g->flags & kGroupSelected))) continue;
    moved++;
    Point3D *p = GroupAtoms(g);
    uint32_t n = uint32_t(g->atomCount) + g->hydrogenSlots;
    for (uint32_t a = 0; a < n; a++) MovePoint(p[a], m, pre, post);
  }
  for (uint32_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) {
    HydrogenEntry &e = L.hydrogens[h];
    if (selectedOnly && (e.group >= L.groupCount || !(L.groups[e.group]->flags & kGroupSelected))) continue;
    MovePoint(e.position, m, pre, post);
  }
  if (frameToo)
    for (Point3D &f : L.framePoints) MovePoint(f, m, pre, post);
  return moved;
}

static void DropLabels(Layer &L) {
  free(L.labels);
  L.labels = nullptr;
  L.labelCount = 0;
}

void TransformLayersEuler(uint32_t layerMask, Point3D pre, Point3D post, double a1, double a2, double a3,
                          bool selectedOnly) {
  double r[3][3];
  EulerMatrix(a1, a2, a3, r);
  for (int i = 0; i <= lastLayerIndex && i < kLayerSlots; i++) {
    if (!(layerMask & (1u << i))) continue;
    Layer &L = layerTable[i];
    MoveLayerPoints(L, r, pre, post, selectedOnly, true);
    DropLabels(L);
    if (selectedOnly) EndSelectionMove(short(i));
    else ComputeLayerBounds(short(i));
  }
}

const char kNothingSelectedMessage[] = "Nothing has been selected. Only Selected Groups are transformed";

void TransformLayer(short layer, Point3D newOrigin, Point3D oldOrigin, const FrameTransform *m, bool selectedOnly) {
  if (layer < 0 || layer >= kLayerSlots || !m) return;
  Layer &L = layerTable[layer];
  uint32_t moved = MoveLayerPoints(L, m->m, oldOrigin, newOrigin, selectedOnly, !selectedOnly);
  if (!selectedOnly) return;
  if (moved == 0) {
    ShowMessage(kNothingSelectedMessage, false);
    return;
  }
  DropLabels(L);
  EndSelectionMove(layer);
}

void EndSelectionMove(short layer) {
  Layer &L = layerTable[layer];
  bool moved = false;
  for (uint32_t i = 0; L.groups && i < L.groupCount && !moved; i++) moved = L.groups[i]->flags & kGroupSelected;
  if (!moved) return;
  // The selection now stands elsewhere against the rest: its bonds to it,
  // and the hydrogens and histidines that answer to them, are found again.
  EndLayerAtomChange(layer, kAtomsMoved);
}
