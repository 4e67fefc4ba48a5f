// Cell list construction.
#include "model/celllist.h"
#include <cmath>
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

void BuildCellList(CellList *list, short layer, double cellSize) {
  list->cellSize = cellSize < 1 ? 1 : cellSize;
  list->cells.clear();
  const Layer *l = &layerTable[layer];
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    const Point3D *p = GroupAtoms(G);
    for (int a = 0; a < G->atomCount; a++) {
      if (!IsPlacedPoint(p[a])) continue;
      uint64_t key = CellKey(CellIndex(p[a].x, list->cellSize), CellIndex(p[a].y, list->cellSize),
                             CellIndex(p[a].z, list->cellSize));
      list->cells[key].push_back(CellAtom{p[a], (uint16_t)g, (uint16_t)a});
    }
  }
}
