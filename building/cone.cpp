// The side-chain cone test shared by the threading energy and the buried
// mark of Protein Problems.
#include "building/cone.h"

#include <algorithm>
#include <cmath>

#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"

namespace {

constexpr int kCA = 1, kCB = 4;  // amino-acid atoms: N, CA, C, O, then the side chain from CB

Point3D AtomOrMissing(const Group *g, int a) { return a < g->atomCount ? GroupAtoms(g)[a] : MissingPoint(); }

// The atom standing for a residue in its neighbours' cones: CB, CA for glycine.
Point3D ConeAtom(const Group *g) { return AtomOrMissing(g, g->code == 'G' ? kCA : kCB); }

// The end of the cone's axis: CB, or for glycine a pseudo-CB 1.1 A from CA at
// equal angles to CA-N and CA-C.
Point3D AxisEnd(const Group *g) {
  if (g->code != 'G') return AtomOrMissing(g, kCB);
  Point3D n = AtomOrMissing(g, 0), ca = AtomOrMissing(g, kCA), c = AtomOrMissing(g, 2);
  if (IsMissing(n) || IsMissing(ca) || IsMissing(c)) return MissingPoint();
  double j = (359.5 - BondAngle(n, ca, c)) / 2;
  Point3D cb = PlaceByTwoAngles(ca, n, c, 1.1, j, j);
  return cb.x == kNoSolution ? MissingPoint() : cb;
}

// Whether cone atom p is inside the cone from apex along apex->end: the one
// test of the all-groups walk and of the cell-list search, so both agree.
bool InsideCone(Point3D p, Point3D apex, Point3D end, double distance, double cosLimit) {
  if (IsMissing(p)) return false;
  double d2 = SquaredDistance(p, apex);
  // The apex itself (a glycine centre's own CA) has no direction: outside.
  if (d2 == 0 || d2 > distance * distance) return false;
  // The cosine from the dot product settles all but the atoms on the cone's
  // edge, which take the angle itself, as they always did.
  const double ux = p.x - apex.x, uy = p.y - apex.y, uz = p.z - apex.z;
  const double vx = end.x - apex.x, vy = end.y - apex.y, vz = end.z - apex.z;
  const double c = (ux * vx + uy * vy + uz * vz) / std::sqrt(d2 * (vx * vx + vy * vy + vz * vz));
  if (c > cosLimit + 1e-9) return true;
  if (c < cosLimit - 1e-9) return false;
  return std::cos(BondAngle(p, apex, end) * M_PI / 180) > cosLimit;
}

double ConeCosLimit(double angle) { return std::cos(angle * 0.5 * (M_PI / 2) / 180); }

}  // namespace

void SelectInCone(short layer, uint16_t centre, double distance, double angle) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  if (centre >= l.groupCount || !IsAminoAcidResidue(l.groups[centre])) return;
  const Group *c = l.groups[centre];
  Point3D apex = AtomOrMissing(c, kCA), end = AxisEnd(c);
  bool axis = !IsMissing(apex) && !IsMissing(end) && SquaredDistance(apex, end) > 0;
  double cosLimit = ConeCosLimit(angle);
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    g->flags &= ~uint32_t(kGroupSelected);
    if (!axis || !IsAminoAcidResidue(g)) continue;
    if (InsideCone(ConeAtom(g), apex, end, distance, cosLimit)) g->flags |= kGroupSelected;
  }
}

void BuildConeCells(short layer, CellList *cells) {
  cells->cellSize = kConeCellSize;
  cells->cells.clear();
  if (layer < 0 || layer > lastLayerIndex) return;
  const Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) {
    if (!IsAminoAcidResidue(l.groups[i])) continue;
    const Point3D p = ConeAtom(l.groups[i]);
    AddCellAtoms(cells, uint16_t(i), 0, &p, 1);
  }
}

void GroupsInCone(short layer, const CellList &cells, uint16_t centre, double distance, double angle,
                  std::vector<uint16_t> *out) {
  out->clear();
  if (layer < 0 || layer > lastLayerIndex) return;
  const Layer &l = layerTable[layer];
  if (centre >= l.groupCount || !IsAminoAcidResidue(l.groups[centre])) return;
  const Group *c = l.groups[centre];
  const Point3D apex = AtomOrMissing(c, kCA), end = AxisEnd(c);
  if (IsMissing(apex) || IsMissing(end) || !(SquaredDistance(apex, end) > 0)) return;
  const double cosLimit = ConeCosLimit(angle);
  const double reach = std::fabs(distance);
  if (!IsPlacedPoint(apex) || !IsPlacedPoint(end) || !(reach < 1e4)) {
    // No box to walk: every atom is tested.
    for (const auto &cell : cells.cells)
      for (const CellAtom &ca : cell.second)
        if (InsideCone(ca.p, apex, end, distance, cosLimit)) out->push_back(ca.group);
    std::sort(out->begin(), out->end());
    return;
  }
  const double len = std::sqrt(SquaredDistance(apex, end));
  const double u[3] = {(end.x - apex.x) / len, (end.y - apex.y) / len, (end.z - apex.z) / len};
  const double a[3] = {apex.x, apex.y, apex.z};
  // The box to walk: the sphere's, narrowed to the cone's when it opens less
  // than a right angle (every point inside lies within distance along the
  // axis and within tan(half) of that from it).
  const double half = angle / 4 * M_PI / 180;
  const double margin = 0.01;
  double lo[3], hi[3];
  for (int k = 0; k < 3; k++) {
    lo[k] = a[k] - reach - margin;
    hi[k] = a[k] + reach + margin;
  }
  if (half >= 0 && half < M_PI / 2 - 0.01) {
    const double r = reach * std::tan(half);
    for (int k = 0; k < 3; k++) {
      const double centreK = a[k] + reach * u[k], ext = r * std::sqrt(std::max(0.0, 1 - u[k] * u[k]));
      lo[k] = std::max(lo[k], std::min(a[k], centreK - ext) - margin);
      hi[k] = std::min(hi[k], std::max(a[k], centreK + ext) + margin);
    }
  }
  const double size = cells.cellSize, cellReach = size * std::sqrt(3.0) / 2;
  // A cell whose enclosing sphere lies wholly outside the cone holds nothing in it.
  // Whether the cell may hold a point of the cone: its enclosing sphere
  // reaches the ball of the cone's length and, for a cone narrower than a
  // right angle, its side (perp cos - along sin is at most the distance to
  // the cone, so no cell that counts is left out).
  const bool narrow = half >= 0 && half < M_PI / 2;
  const double sinHalf = std::sin(half), cosHalf = std::cos(half);
  const double ball = (reach + cellReach + margin) * (reach + cellReach + margin);
  auto mayHold = [&](int64_t x, int64_t y, int64_t z) {
    const double v[3] = {(x + 0.5) * size - a[0], (y + 0.5) * size - a[1], (z + 0.5) * size - a[2]};
    const double d2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (d2 > ball) return false;
    if (!narrow) return true;
    const double along = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    const double perp = std::sqrt(std::max(0.0, d2 - along * along));
    return perp * cosHalf - along * sinHalf <= cellReach + margin;
  };
  auto walkCell = [&](const std::vector<CellAtom> &atoms) {
    for (const CellAtom &ca : atoms)
      if (InsideCone(ca.p, apex, end, distance, cosLimit)) out->push_back(ca.group);
  };
  const int64_t x0 = CellIndex(lo[0], size), x1 = CellIndex(hi[0], size);
  const int64_t y0 = CellIndex(lo[1], size), y1 = CellIndex(hi[1], size);
  const int64_t z0 = CellIndex(lo[2], size), z1 = CellIndex(hi[2], size);
  const double boxCells = double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1);
  if (boxCells > double(cells.cells.size())) {
    // A small molecule has fewer filled cells than the box has cells.
    for (const auto &cell : cells.cells) {
      if (cell.second.empty()) continue;
      const Point3D q = cell.second.front().p;
      const int64_t x = CellIndex(q.x, size), y = CellIndex(q.y, size), z = CellIndex(q.z, size);
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && z >= z0 && z <= z1 && mayHold(x, y, z)) walkCell(cell.second);
    }
  } else {
    for (int64_t x = x0; x <= x1; x++)
      for (int64_t y = y0; y <= y1; y++)
        for (int64_t z = z0; z <= z1; z++) {
          if (!mayHold(x, y, z)) continue;
          auto it = cells.cells.find(CellKey(x, y, z));
          if (it != cells.cells.end()) walkCell(it->second);
        }
  }
  std::sort(out->begin(), out->end());
}

void MarkConeBuried(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) l.groups[i]->flags &= ~uint32_t(kGroupScratch2);
  for (int i = 0; i < l.groupCount; i++) {
    if (!IsAminoAcidResidue(l.groups[i])) continue;
    SelectInCone(layer, uint16_t(i), neighbourRadius, neighbourConeAngle);
    int inside = 0;
    for (int k = 0; k < l.groupCount; k++) inside += (l.groups[k]->flags & kGroupSelected) != 0;
    if (inside > 1) l.groups[i]->flags |= kGroupScratch2;
  }
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    g->flags = (g->flags & ~uint32_t(kGroupSelected)) | ((g->flags & kGroupScratch2) ? uint32_t(kGroupSelected) : 0u);
  }
}
