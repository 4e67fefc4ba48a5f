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
bool InsideCone(Point3D p, Point3D apex, Point3D end, double distance, double cosLimit, double *squared = nullptr) {
  if (IsMissing(p)) return false;
  const double d2 = SquaredDistance(p, apex);
  if (squared) *squared = d2;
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

void BuildConeCells(short layer, ConeCells *cells, double cellSize) {
  std::vector<Point3D> &atoms = cells->atoms;
  std::vector<uint16_t> &groups = cells->atomGroups;
  atoms.clear();
  groups.clear();
  cells->apexes.clear();
  cells->ends.clear();
  if (layer >= 0 && layer <= lastLayerIndex) {
    const Layer &l = layerTable[layer];
    atoms.reserve(size_t(l.groupCount));
    groups.reserve(size_t(l.groupCount));
    cells->apexes.assign(size_t(l.groupCount), MissingPoint());
    cells->ends.assign(size_t(l.groupCount), MissingPoint());
    for (int i = 0; i < l.groupCount; i++) {
      const Group *g = l.groups[i];
      if (!IsAminoAcidResidue(g)) continue;
      atoms.push_back(ConeAtom(g));
      groups.push_back(uint16_t(i));
      const Point3D apex = AtomOrMissing(g, kCA), end = AxisEnd(g);
      if (IsMissing(apex) || IsMissing(end) || !(SquaredDistance(apex, end) > 0)) continue;
      cells->apexes[size_t(i)] = apex;
      cells->ends[size_t(i)] = end;
    }
  }
  PackCells(&cells->packed, atoms.data(), uint32_t(atoms.size()), cellSize);
  const std::vector<uint32_t> &items = cells->packed.items;
  cells->points.resize(items.size());
  cells->groups.resize(items.size());
  for (size_t k = 0; k < items.size(); k++) {
    cells->points[k] = atoms[items[k]];
    cells->groups[k] = groups[items[k]];
  }
}

namespace {

// Calls found(k, squared distance) for every atom k of the cells inside the
// centre's cone, in no particular order.
template <class F>
void WalkCone(short layer, const ConeCells &cells, uint16_t centre, double distance, double angle, F found) {
  // The centre's axis as the cells were built (none for a group that is no
  // amino acid or has none).
  if (layer < 0 || layer > lastLayerIndex || centre >= cells.apexes.size()) return;
  const Point3D apex = cells.apexes[centre], end = cells.ends[centre];
  if (IsMissing(apex)) return;
  const double cosLimit = ConeCosLimit(angle);
  const double reach = std::fabs(distance);
  const PackedCells &packed = cells.packed;
  double d2;
  const bool dense = !packed.first.empty();
  const double size = packed.cellSize;
  // Keyed cells stop at 2^20 from the origin, where a far-off atom is held
  // in the outermost cell: a cone out there is tested atom by atom.
  const double keyedLimit = double(1 << 19) * size;
  const bool far = !dense && (std::fabs(apex.x) + reach > keyedLimit || std::fabs(apex.y) + reach > keyedLimit ||
                              std::fabs(apex.z) + reach > keyedLimit);
  if (!IsPlacedPoint(apex) || !IsPlacedPoint(end) || !(reach < 1e4) || far) {
    // No box to walk: every atom is tested.
    for (size_t k = 0; k < cells.points.size(); k++)
      if (InsideCone(cells.points[k], apex, end, distance, cosLimit, &d2)) found(k, d2);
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
  // Packed cells count from the lowest atom, keyed ones from the origin.
  const double origin[3] = {dense ? packed.low.x : 0, dense ? packed.low.y : 0, dense ? packed.low.z : 0};
  const double cellReach = size * std::sqrt(3.0) / 2;
  // Whether the cell may hold a point of the cone: its enclosing sphere
  // reaches the ball of the cone's length and, for a cone narrower than a
  // right angle, its side (perp cos - along sin is at most the distance to
  // the cone, so no cell that counts is left out).
  const bool narrow = half >= 0 && half < M_PI / 2;
  const double sinHalf = std::sin(half), cosHalf = std::cos(half);
  const double ball = (reach + cellReach + margin) * (reach + cellReach + margin);
  auto mayHold = [&](int64_t x, int64_t y, int64_t z) {
    const double v[3] = {origin[0] + (x + 0.5) * size - a[0], origin[1] + (y + 0.5) * size - a[1],
                         origin[2] + (z + 0.5) * size - a[2]};
    const double d2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (d2 > ball) return false;
    if (!narrow) return true;
    const double along = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    const double perp = std::sqrt(std::max(0.0, d2 - along * along));
    return perp * cosHalf - along * sinHalf <= cellReach + margin;
  };
  // The cells of the box, held to the packed block (or the keys' range).
  const int64_t counts[3] = {packed.nx, packed.ny, packed.nz};
  int64_t from[3], to[3];
  for (int k = 0; k < 3; k++) {
    const double top = dense ? double(counts[k] - 1) : double((1 << 20) - 1), bottom = dense ? 0 : -double(1 << 20);
    const double f = std::floor((lo[k] - origin[k]) / size), t = std::floor((hi[k] - origin[k]) / size);
    if (t < bottom || f > top) return;
    from[k] = int64_t(std::max(f, bottom));
    to[k] = int64_t(std::min(t, top));
  }
  for (int64_t x = from[0]; x <= to[0]; x++)
    for (int64_t y = from[1]; y <= to[1]; y++) {
      // Only the stretch of the row from its first cell that may hold a
      // point of the cone to its last is walked: one run of atoms.
      int64_t z0 = from[2], z1 = to[2];
      while (z0 <= z1 && !mayHold(x, y, z0)) z0++;
      while (z1 > z0 && !mayHold(x, y, z1)) z1--;
      if (z0 > z1) continue;
      size_t first, last;
      if (dense) {
        const int64_t row = (x * packed.ny + y) * packed.nz;
        first = packed.first[size_t(row + z0)];
        last = packed.first[size_t(row + z1 + 1)];
      } else {
        first = size_t(std::lower_bound(packed.keys.begin(), packed.keys.end(), CellKey(x, y, z0)) - packed.keys.begin());
        last = size_t(std::upper_bound(packed.keys.begin() + long(first), packed.keys.end(), CellKey(x, y, z1)) -
                      packed.keys.begin());
      }
      for (size_t k = first; k < last; k++)
        if (InsideCone(cells.points[k], apex, end, distance, cosLimit, &d2)) found(k, d2);
    }
}

}  // namespace

void GroupsInCone(short layer, const ConeCells &cells, uint16_t centre, double distance, double angle,
                  std::vector<uint16_t> *out) {
  out->clear();
  WalkCone(layer, cells, centre, distance, angle, [&](size_t k, double) { out->push_back(cells.groups[k]); });
  std::sort(out->begin(), out->end());
}

void ConeMembers(short layer, const ConeCells &cells, uint16_t centre, double distance, double angle,
                 std::vector<ConeMember> *out) {
  out->clear();
  WalkCone(layer, cells, centre, distance, angle,
           [&](size_t k, double d2) { out->push_back(ConeMember{cells.groups[k], d2}); });
  std::sort(out->begin(), out->end(), [](const ConeMember &a, const ConeMember &b) { return a.group < b.group; });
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
