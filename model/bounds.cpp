// Bounding boxes of layers.
#include "model/bounds.h"
#include "model/layers.h"

void SetLayerBounds(short layer, Point3D mn, Point3D mx) {
  if (layer < 0 || layer >= kLayerSlots) return;
  // Corner 0 is the maximum and 1 the minimum; 2 to 4 differ from the minimum in one coordinate, 5
  // to 7 from the maximum.
  const Point3D c[8] = {{mx.x, mx.y, mx.z}, {mn.x, mn.y, mn.z}, {mn.x, mn.y, mx.z}, {mn.x, mx.y, mn.z},
                        {mx.x, mn.y, mn.z}, {mn.x, mx.y, mx.z}, {mx.x, mn.y, mx.z}, {mx.x, mx.y, mn.z}};
  for (int i = 0; i < 8; i++) layerTable[layer].boxCorners[i] = c[i];
}

static void Note(const Point3D &p, Point3D *mn, Point3D *mx, bool *any) {
  if (IsMissing(p)) return;
  *any = true;
  // Not else-if: the first point has to set both minimum and maximum.
  if (p.x < mn->x) mn->x = p.x;
  if (p.y < mn->y) mn->y = p.y;
  if (p.z < mn->z) mn->z = p.z;
  if (p.x > mx->x) mx->x = p.x;
  if (p.y > mx->y) mx->y = p.y;
  if (p.z > mx->z) mx->z = p.z;
}

void ComputeLayerBounds(short layer) {
  if (layer < 0 || layer >= kLayerSlots) return;
  const Layer &L = layerTable[layer];
  // Starts inside out, so that the first present point replaces these bounds.
  Point3D mn{99999999, 99999999, 99999999}, mx{-99999999, -99999999, -99999999};
  bool any = false;
  for (uint32_t i = 0; L.groups && i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (!g) continue;
    const Point3D *p = GroupAtoms(g);
    // Hydrogen slots follow the atoms in the same block.
    for (uint32_t a = 0; a < uint32_t(g->atomCount) + g->hydrogenSlots; a++) Note(p[a], &mn, &mx, &any);
  }
  for (uint32_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) Note(L.hydrogens[h].position, &mn, &mx, &any);
  // With no present point the box collapses to the origin instead of keeping the inside-out start
  // values.
  if (!any) mn = mx = Point3D{0, 0, 0};
  SetLayerBounds(layer, mn, mx);
}
