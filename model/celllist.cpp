// Cell list construction.
#include "model/celllist.h"
#include <algorithm>
#include <cmath>
#include "model/distance.h"
#include "model/layers.h"

// The key holds 21 bits per axis: cells -2^20 .. 2^20 - 1.
constexpr double kCellLimit = double(1 << 20);

int64_t CellIndex(double v, double size) {
  // A far-off coordinate lands in the outermost cell (callers test the
  // distance, so nothing is lost); a NaN in cell 0.
  double c = std::floor(v / size);
  if (!(c == c)) return 0;
  if (c < -kCellLimit) return -(int64_t(1) << 20);
  if (c > kCellLimit - 1) return (int64_t(1) << 20) - 1;
  return (int64_t)c;
}

bool IsPlacedPoint(const Point3D &p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && !IsMissing(p);
}

uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
  // 21 bits per axis cover +-1e6 cells, far beyond any structure.
  const uint64_t m = (1u << 21) - 1;
  return ((uint64_t)(x + (1 << 20)) & m) << 42 | ((uint64_t)(y + (1 << 20)) & m) << 21 |
         ((uint64_t)(z + (1 << 20)) & m);
}

static uint64_t KeyOf(const CellList *list, Point3D p) {
  return CellKey(CellIndex(p.x, list->cellSize), CellIndex(p.y, list->cellSize), CellIndex(p.z, list->cellSize));
}

void AddCellAtoms(CellList *list, uint16_t group, int first, const Point3D *p, int count) {
  for (int k = 0; k < count; k++) {
    if (!IsPlacedPoint(p[k])) continue;
    list->cells[KeyOf(list, p[k])].push_back(CellAtom{p[k], group, (uint16_t)(first + k)});
  }
}

void RemoveCellAtoms(CellList *list, uint16_t group, int first, const Point3D *p, int count) {
  for (int k = 0; k < count; k++) {
    if (!IsPlacedPoint(p[k])) continue;
    int a = first + k;
    auto it = list->cells.find(KeyOf(list, p[k]));
    if (it == list->cells.end()) continue;
    std::vector<CellAtom> &v = it->second;
    for (size_t k = 0; k < v.size(); k++)
      if (v[k].group == group && v[k].atom == a) {
        v.erase(v.begin() + (long)k);
        break;
      }
  }
}

void NearbyGroups(const CellList &list, const Point3D *p, int count, double reach, std::vector<int> *out) {
  out->clear();
  double r2 = reach * reach;
  for (int a = 0; a < count; a++) {
    if (IsMissing(p[a])) continue;
    ForEachNearbyAtom(list, p[a], reach, [&](const CellAtom &c) {
      if (SquaredDistance(c.p, p[a]) <= r2) out->push_back(c.group);
    });
  }
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
}

void BuildCellList(CellList *list, short layer, double cellSize) {
  list->cellSize = cellSize < 1 ? 1 : cellSize;
  list->cells.clear();
  const Layer *l = &layerTable[layer];
  for (int g = 0; g < l->groupCount; g++)
    AddCellAtoms(list, (uint16_t)g, 0, GroupAtoms(l->groups[g]), l->groups[g]->atomCount);
}
