// A cell list over the atoms of a layer, for neighbour searches that would
// otherwise compare every atom with every other.  Missing atoms and atoms
// without finite coordinates are left out.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "model/types.h"

struct CellAtom {
  Point3D p;
  uint16_t group;
  uint16_t atom;
};

struct CellList {
  double cellSize;  // angstroms
  std::unordered_map<uint64_t, std::vector<CellAtom>> cells;
};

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
        auto it = list.cells.find(CellKey(x, y, z));
        if (it == list.cells.end()) continue;
        for (const CellAtom &a : it->second) f(a);
      }
}
