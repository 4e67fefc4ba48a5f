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

// The table's home slot of a key: Fibonacci hashing onto its power-of-two size.
static size_t HomeSlot(uint64_t key, size_t size) {
  return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - __builtin_ctzll(uint64_t(size))));
}

static void SizeTable(CellList *list, size_t cells) {
  size_t size = 16;
  while (size < 2 * cells) size *= 2;
  list->keys.assign(size, kNoCell);
  list->first.assign(size, -1);
  list->last.assign(size, -1);
}

void ClearCellList(CellList *list, double cellSize) {
  list->cellSize = cellSize < 1 ? 1 : cellSize;
  list->keys.clear();
  list->first.clear();
  list->last.clear();
  list->atoms.clear();
  list->next.clear();
  list->unused = -1;
  list->cellCount = 0;
}

int32_t FindCell(const CellList &list, uint64_t key) {
  const size_t size = list.keys.size();
  if (size == 0) return -1;
  for (size_t s = HomeSlot(key, size);; s = (s + 1) & (size - 1)) {
    const uint64_t k = list.keys[s];
    if (k == key) return int32_t(s);
    if (k == kNoCell) return -1;
  }
}

// The slot of the cell of that key, taken when it has none; the table
// doubles before it is half full.
static size_t CellSlot(CellList *list, uint64_t key) {
  if (2 * (list->cellCount + 1) > list->keys.size()) {
    std::vector<uint64_t> keys;
    std::vector<int32_t> first, last;
    keys.swap(list->keys);
    first.swap(list->first);
    last.swap(list->last);
    SizeTable(list, list->cellCount + 1);
    for (size_t s = 0; s < keys.size(); s++) {
      if (keys[s] == kNoCell) continue;
      size_t t = HomeSlot(keys[s], list->keys.size());
      while (list->keys[t] != kNoCell) t = (t + 1) & (list->keys.size() - 1);
      list->keys[t] = keys[s];
      list->first[t] = first[s];
      list->last[t] = last[s];
    }
  }
  const size_t size = list->keys.size();
  size_t s = HomeSlot(key, size);
  while (list->keys[s] != key && list->keys[s] != kNoCell) s = (s + 1) & (size - 1);
  if (list->keys[s] == kNoCell) {
    list->keys[s] = key;
    list->cellCount++;
  }
  return s;
}

void AddCellAtoms(CellList *list, uint16_t group, int first, const Point3D *p, int count) {
  for (int k = 0; k < count; k++) {
    const Point3D q = p[k];
    if (!IsPlacedPoint(q)) continue;
    const size_t s = CellSlot(list, KeyOf(list, q));
    int32_t e = list->unused;
    const CellAtom entry{q, group, (uint16_t)(first + k)};
    if (e >= 0) {
      list->unused = list->next[size_t(e)];
      list->atoms[size_t(e)] = entry;
      list->next[size_t(e)] = -1;
    } else {
      e = int32_t(list->atoms.size());
      list->atoms.push_back(entry);
      list->next.push_back(-1);
    }
    // Entered last in its cell, as a search meets them.
    if (list->last[s] >= 0) list->next[size_t(list->last[s])] = e;
    else list->first[s] = e;
    list->last[s] = e;
  }
}

void RemoveCellAtoms(CellList *list, uint16_t group, int first, const Point3D *p, int count) {
  for (int k = 0; k < count; k++) {
    if (!IsPlacedPoint(p[k])) continue;
    const int32_t s = FindCell(*list, KeyOf(list, p[k]));
    if (s < 0) continue;
    const int a = first + k;
    for (int32_t e = list->first[size_t(s)], before = -1; e >= 0; before = e, e = list->next[size_t(e)]) {
      const CellAtom &c = list->atoms[size_t(e)];
      if (c.group != group || c.atom != a) continue;
      const int32_t after = list->next[size_t(e)];
      if (before >= 0) list->next[size_t(before)] = after;
      else list->first[size_t(s)] = after;
      if (list->last[size_t(s)] == e) list->last[size_t(s)] = before;
      list->next[size_t(e)] = list->unused;
      list->unused = e;
      break;
    }
  }
}

void NearbyGroups(const CellList &list, const Point3D *p, int count, double reach, std::vector<int> *out) {
  out->clear();
  if (!(reach >= 0 && reach < kMissingThreshold)) return;
  const double r2 = reach * reach;
  // Each group is taken once, when the first of its atoms is found in reach;
  // the atoms of a group already taken are not measured again.
  // Group numbers are 16 bits: the marks have room for all of them.
  static std::vector<uint32_t> takenIn(size_t(UINT16_MAX) + 1, 0u);
  static uint32_t call = 0;
  if (++call == 0) {
    std::fill(takenIn.begin(), takenIn.end(), 0u);
    call = 1;
  }
  auto take = [&](const CellAtom &c, const Point3D &q) {
    uint32_t &taken = takenIn[c.group];
    if (taken == call || SquaredDistance(c.p, q) > r2) return;
    taken = call;
    out->push_back(c.group);
  };
  // The cells of the atoms' spheres overlap: each is looked up once, into a
  // block over the box of them all, unless a far-flung atom makes that box
  // too large, when each atom looks up its own.
  const double size = list.cellSize;
  int64_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  for (int a = 0; a < count; a++) {
    if (IsMissing(p[a]) || !IsPlacedPoint(p[a])) continue;
    const double v[3] = {p[a].x, p[a].y, p[a].z};
    for (int k = 0; k < 3; k++) {
      const int64_t from = CellIndex(v[k] - reach, size), to = CellIndex(v[k] + reach, size);
      lo[k] = any ? std::min(lo[k], from) : from;
      hi[k] = any ? std::max(hi[k], to) : to;
    }
    any = true;
  }
  if (!any) return;
  const int64_t n[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
  if (double(n[0]) * double(n[1]) * double(n[2]) > 64.0 * count) {
    for (int a = 0; a < count; a++) {
      if (IsMissing(p[a])) continue;
      ForEachNearbyAtom(list, p[a], reach, [&](const CellAtom &c) { take(c, p[a]); });
    }
  } else {
    // Each cell's slot, once looked up; -1 no entry, -2 not looked up yet.
    static std::vector<int32_t> block;
    block.assign(size_t(n[0] * n[1] * n[2]), -2);
    for (int a = 0; a < count; a++) {
      const Point3D q = p[a];
      if (!IsPlacedPoint(q)) continue;
      const int64_t x0 = CellIndex(q.x - reach, size), x1 = CellIndex(q.x + reach, size);
      const int64_t y0 = CellIndex(q.y - reach, size), y1 = CellIndex(q.y + reach, size);
      const int64_t z0 = CellIndex(q.z - reach, size), z1 = CellIndex(q.z + reach, size);
      // A cell lying wholly beyond reach holds nothing to take.  Only where
      // the cells are the coordinates' own (not the outermost ones, which
      // gather every far-off atom), and with a margin over rounding.
      const bool cull = std::fabs(q.x) < 1e6 && std::fabs(q.y) < 1e6 && std::fabs(q.z) < 1e6;
      const double cullAt = (reach + 1e-3) * (reach + 1e-3);
      auto gap = [&](int64_t c, double v) {
        const double below = double(c) * size - v, above = v - double(c + 1) * size;
        const double d = below > 0 ? below : above > 0 ? above : 0;
        return d * d;
      };
      for (int64_t x = x0; x <= x1; x++) {
        const double gx = cull ? gap(x, q.x) : 0;
        for (int64_t y = y0; y <= y1; y++) {
          const double gxy = gx + (cull ? gap(y, q.y) : 0);
          if (gxy > cullAt) continue;
          for (int64_t z = z0; z <= z1; z++) {
            if (cull && gxy + gap(z, q.z) > cullAt) continue;
            int32_t &cell = block[size_t(((x - lo[0]) * n[1] + (y - lo[1])) * n[2] + (z - lo[2]))];
            if (cell == -2) cell = FindCell(list, CellKey(x, y, z));
            if (cell < 0) continue;
            for (int32_t k = list.first[size_t(cell)]; k >= 0; k = list.next[size_t(k)]) take(list.atoms[size_t(k)], q);
          }
        }
      }
    }
  }
  std::sort(out->begin(), out->end());
}

void BuildCellList(CellList *list, short layer, double cellSize) {
  ClearCellList(list, cellSize);
  const Layer *l = &layerTable[layer];
  // Room for every atom in a cell of its own: the table never grows here.
  size_t n = 0;
  for (int g = 0; g < l->groupCount; g++) n += l->groups[g]->atomCount;
  SizeTable(list, n);
  list->atoms.reserve(n);
  list->next.reserve(n);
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
