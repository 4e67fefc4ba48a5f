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

static uint64_t KeyOf(double size, Point3D p) {
  return CellKey(CellIndex(p.x, size), CellIndex(p.y, size), CellIndex(p.z, size));
}
static uint64_t KeyOf(const CellList *list, Point3D p) { return KeyOf(list->cellSize, p); }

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

void PackCells(PackedCells *cells, const Point3D *p, uint32_t count, double cellSize) {
  cells->items.clear();
  cells->first.clear();
  cells->keys.clear();
  cells->nx = cells->ny = cells->nz = 0;
  Point3D low{0, 0, 0}, high{0, 0, 0};
  uint32_t placed = 0;
  for (uint32_t i = 0; i < count; i++) {
    if (!IsPlacedPoint(p[i])) continue;
    if (placed++ == 0) {
      low = high = p[i];
      continue;
    }
    low = {std::min(low.x, p[i].x), std::min(low.y, p[i].y), std::min(low.z, p[i].z)};
    high = {std::max(high.x, p[i].x), std::max(high.y, p[i].y), std::max(high.z, p[i].z)};
  }
  if (!placed) return;
  // A box of at most about 32 cells a point has a place for each cell;
  // beyond (a few far-off points), the points are sorted by cell key.
  const double size = cellSize < 1 ? 1 : cellSize;
  const double cellCount = (std::floor((high.x - low.x) / size) + 1) * (std::floor((high.y - low.y) / size) + 1) *
                           (std::floor((high.z - low.z) / size) + 1);
  if (cellCount > std::min(32.0 * placed + 4096, double(1 << 26))) {
    cells->cellSize = size;
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(placed);
    for (uint32_t i = 0; i < count; i++)
      if (IsPlacedPoint(p[i])) keyed.push_back({KeyOf(size, p[i]), i});
    std::sort(keyed.begin(), keyed.end());
    cells->keys.resize(placed);
    cells->items.resize(placed);
    for (uint32_t k = 0; k < placed; k++) cells->keys[k] = keyed[k].first, cells->items[k] = keyed[k].second;
    return;
  }
  cells->cellSize = size;
  cells->low = low;
  cells->nx = int64_t(std::floor((high.x - low.x) / size)) + 1;
  cells->ny = int64_t(std::floor((high.y - low.y) / size)) + 1;
  cells->nz = int64_t(std::floor((high.z - low.z) / size)) + 1;
  const size_t n = size_t(cells->nx * cells->ny * cells->nz);
  auto cellOf = [&](const Point3D &q) {
    int64_t x = std::min(cells->nx - 1, int64_t(std::floor((q.x - low.x) / size)));
    int64_t y = std::min(cells->ny - 1, int64_t(std::floor((q.y - low.y) / size)));
    int64_t z = std::min(cells->nz - 1, int64_t(std::floor((q.z - low.z) / size)));
    return size_t((x * cells->ny + y) * cells->nz + z);
  };
  // Counted, then placed: the points of a cell keep their order.
  cells->first.assign(n + 1, 0);
  for (uint32_t i = 0; i < count; i++)
    if (IsPlacedPoint(p[i])) cells->first[cellOf(p[i]) + 1]++;
  for (size_t c = 0; c < n; c++) cells->first[c + 1] += cells->first[c];
  cells->items.resize(placed);
  std::vector<uint32_t> &fill = cells->fill;
  fill.assign(cells->first.begin(), cells->first.end() - 1);
  for (uint32_t i = 0; i < count; i++)
    if (IsPlacedPoint(p[i])) cells->items[fill[cellOf(p[i])]++] = i;
}
