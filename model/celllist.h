// A cell list over the atoms of a layer, for neighbour searches that would
// otherwise compare every atom with every other.  Missing atoms and atoms
// without finite coordinates are left out.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "model/types.h"

struct CellAtom {
  Point3D p;
  uint16_t group;
  uint16_t atom;
};

// The cells in use are kept in an open-addressed table (no block per cell):
// each slot holds a cell's key and its first and last entry, and the entries
// of a cell are chained in the order they were entered, all in one block.
struct CellList {
  double cellSize = 1;  // angstroms
  std::vector<uint64_t> keys;          // of each slot: its cell's key, or kNoCell
  std::vector<int32_t> first, last;    // of each slot: its cell's first and last entry
  std::vector<CellAtom> atoms;         // the entries
  std::vector<int32_t> next;           // of each entry: the next of its cell; -1 at the end
  int32_t unused = -1;                 // the entries taken out, chained for reuse
  size_t cellCount = 0;                // slots in use
};
constexpr uint64_t kNoCell = ~uint64_t(0);  // no cell key is this

// Empties the list for cells cellSize wide (at least 1 A).
void ClearCellList(CellList *list, double cellSize);
// The slot of the cell of that key; -1 when it holds no entry yet.
int32_t FindCell(const CellList &list, uint64_t key);
// Calls f(const CellAtom &) for every entry of the list.
template <class F>
void ForEachListedAtom(const CellList &list, F f);
// Fills the list with every present atom of the layer; cells are cellSize wide
// (at least 1 A).
void BuildCellList(CellList *list, short layer, double cellSize);
// Calls f(const CellAtom &) for every atom that may lie within radius of p:
// every atom of the cells the sphere touches.  The caller tests the distance.
template <class F>
void ForEachNearbyAtom(const CellList &list, Point3D p, double radius, F f);

// Enters atoms first .. first + count - 1 of group at positions p[0 ..]
// (missing ones left out); RemoveCellAtoms takes them out again given the
// positions they were entered with, so a group whose atoms moved can be
// entered afresh.
void AddCellAtoms(CellList *list, uint16_t group, int first, const Point3D *p, int count);
void RemoveCellAtoms(CellList *list, uint16_t group, int first, const Point3D *p, int count);
// The groups, in increasing order and each once, having an atom within reach
// (inclusive) of one of the count present atoms at p.
void NearbyGroups(const CellList &list, const Point3D *p, int count, double reach, std::vector<int> *out);

// A cell list built once over a fixed set of points and kept in one block,
// cell after cell: no block per cell and no hashing, for the scans that ask
// about every point of a large set.  Where the points' box holds few enough
// cells, every cell of it has its place in first; where a few far-off points
// make the box too large for that, the list keeps the cell keys (CellKey) of
// the points instead, sorted, and a search looks its rows of cells up there.
struct PackedCells {
  double cellSize = 1;
  Point3D low{0, 0, 0};
  int64_t nx = 0, ny = 0, nz = 0;
  std::vector<uint32_t> first;  // of each cell, its first entry in items; one more at the end
  std::vector<uint32_t> items;  // indices into the points, cell by cell
  std::vector<uint64_t> keys;   // when first is empty: the cell key of each entry of items
  std::vector<uint32_t> fill;   // PackCells' working space
};

// Packs the points p[0 .. count - 1] that have a place; the list's blocks are
// kept for the next packing.
void PackCells(PackedCells *cells, const Point3D *p, uint32_t count, double cellSize);
// Calls f(index) for every packed point of the cells the sphere touches; the
// caller tests the distance.
template <class F>
void ForEachPackedPoint(const PackedCells &cells, Point3D p, double radius, F f);

uint64_t CellKey(int64_t x, int64_t y, int64_t z);
// The cell of coordinate v, held inside the range the keys cover.
int64_t CellIndex(double v, double size);
// Finite on every axis and not missing.
bool IsPlacedPoint(const Point3D &p);

template <class F>
void ForEachNearbyAtom(const CellList &list, Point3D p, double radius, F f) {
  // Nothing lies near a point that has no place.
  if (!IsPlacedPoint(p) || !(radius >= 0 && radius < kMissingThreshold)) return;
  int64_t x0 = CellIndex(p.x - radius, list.cellSize), x1 = CellIndex(p.x + radius, list.cellSize);
  int64_t y0 = CellIndex(p.y - radius, list.cellSize), y1 = CellIndex(p.y + radius, list.cellSize);
  int64_t z0 = CellIndex(p.z - radius, list.cellSize), z1 = CellIndex(p.z + radius, list.cellSize);
  for (int64_t x = x0; x <= x1; x++)
    for (int64_t y = y0; y <= y1; y++)
      for (int64_t z = z0; z <= z1; z++) {
        const int32_t c = FindCell(list, CellKey(x, y, z));
        if (c < 0) continue;
        for (int32_t k = list.first[size_t(c)]; k >= 0; k = list.next[size_t(k)]) f(list.atoms[size_t(k)]);
      }
}

template <class F>
void ForEachListedAtom(const CellList &list, F f) {
  for (size_t c = 0; c < list.keys.size(); c++)
    if (list.keys[c] != kNoCell)
      for (int32_t k = list.first[c]; k >= 0; k = list.next[size_t(k)]) f(list.atoms[size_t(k)]);
}

template <class F>
void ForEachPackedPoint(const PackedCells &cells, Point3D p, double radius, F f) {
  if (cells.items.empty() || !IsPlacedPoint(p) || !(radius >= 0 && radius < kMissingThreshold)) return;
  if (cells.first.empty()) {
    const double size = cells.cellSize;
    const int64_t x0 = CellIndex(p.x - radius, size), x1 = CellIndex(p.x + radius, size);
    const int64_t y0 = CellIndex(p.y - radius, size), y1 = CellIndex(p.y + radius, size);
    const int64_t z0 = CellIndex(p.z - radius, size), z1 = CellIndex(p.z + radius, size);
    // The cells of one row along z have neighbouring keys.
    for (int64_t x = x0; x <= x1; x++)
      for (int64_t y = y0; y <= y1; y++) {
        auto from = std::lower_bound(cells.keys.begin(), cells.keys.end(), CellKey(x, y, z0));
        auto to = std::upper_bound(from, cells.keys.end(), CellKey(x, y, z1));
        for (auto k = from; k < to; ++k) f(cells.items[size_t(k - cells.keys.begin())]);
      }
    return;
  }
  auto range = [&](double v, double low, int64_t n, int64_t *from, int64_t *to) {
    double a = std::floor((v - radius - low) / cells.cellSize), b = std::floor((v + radius - low) / cells.cellSize);
    if (b < 0 || a > double(n - 1)) return false;
    *from = a < 0 ? 0 : int64_t(a);
    *to = b > double(n - 1) ? n - 1 : int64_t(b);
    return true;
  };
  int64_t x0, x1, y0, y1, z0, z1;
  if (!range(p.x, cells.low.x, cells.nx, &x0, &x1) || !range(p.y, cells.low.y, cells.ny, &y0, &y1) ||
      !range(p.z, cells.low.z, cells.nz, &z0, &z1))
    return;
  // The cells of one row along z are neighbours in the block.
  for (int64_t x = x0; x <= x1; x++)
    for (int64_t y = y0; y <= y1; y++) {
      const int64_t row = (x * cells.ny + y) * cells.nz;
      for (uint32_t k = cells.first[size_t(row + z0)], end = cells.first[size_t(row + z1 + 1)]; k < end; k++)
        f(cells.items[k]);
    }
}
