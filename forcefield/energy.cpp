// GROMOS96 energy terms (in vacuo, no reaction field).  Coordinates in nm,
// energies in kJ/mol, forces in kJ mol^-1 nm^-1.
#include "forcefield/energy.h"
#include <cmath>
#include "model/settings.h"
#include "model/vec3.h"

// Computes one group's energy per call, term by term, and adds the matching forces to the atoms'
// force records. The bonded functions walk an end-marked term list, have Resolve find each atom's
// position and force record, and hand these to a kernel that does the arithmetic. NonBondedEnergy
// and RestraintEnergy loop over the atoms themselves. Forces are added and not cleared here, so
// they must be zeroed before the first term of an evaluation. When energyLayer is 0 or more,
// bonded terms read neighbouring groups' positions from that layer, while forces still go to the
// layer passed in.
short energyLayer = -1;

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kCoulombFactor = 138.9354;  // kJ mol^-1 nm e^-2
constexpr uint32_t kPairTypeRow = 64;        // types whose pair parameters a row caches

void AddTo(Point3D *f, const Point3D &d) {
  f->x += d.x;
  f->y += d.y;
  f->z += d.z;
}

// Forces on the two middle atoms of a dihedral from those on the outer ones.
void MiddleForces(const Point3D &rij, const Point3D &rkj, const Point3D &rkl, const Point3D &fi,
                  const Point3D &fl, Point3D *const f[4]) {
  double kk = Dot(rkj, rkj);
  // The outer forces are shared out by where their atoms project on the middle bond, and fk closes
  // the sum to zero so a dihedral never pushes the molecule as a whole. With both outer bonds
  // perpendicular to the middle one, a = -1 and b = 0, which gives fj = -fi and fk = -fl.
  double a = Dot(rij, rkj) / kk - 1, b = Dot(rkl, rkj) / kk;
  Point3D fj = Sub(Scale(fi, a), Scale(fl, b));
  Point3D fk = Scale(Point3D{fi.x + fj.x + fl.x, fi.y + fj.y + fl.y, fi.z + fj.z + fl.z}, -1);
  AddTo(f[0], fi);
  AddTo(f[1], fj);
  AddTo(f[2], fk);
  AddTo(f[3], fl);
}

// Special 1-4 square roots of CS6 and CS12, by 0-based type.
struct Special14 {
  unsigned type;
  double sqrtC6, sqrtC12;
};
constexpr Special14 kSpecial14[] = {
    {11, 0.05396, 0.001933}, {12, 0.06873, 0.002667}, {13, 0.08278, 0.003473}, {15, 0.07435, 0.002886}};

// Type t (0-based) has Lennard-Jones data: both non-bonded tables are
// loaded and hold it.  Without them the term is left without data (zero).
bool HasLJData(unsigned t) { return nonBondParams && nonBondSelection && t < nonBondParamCount; }

// Types outside the special table use their ordinary roots, with the first of the C12 choices. The
// index is not checked here, so callers test HasLJData first.
void Roots14(unsigned t, double *c6, double *c12) {
  for (const Special14 &s : kSpecial14)
    if (s.type == t) {
      *c6 = s.sqrtC6;
      *c12 = s.sqrtC12;
      return;
    }
  *c6 = nonBondParams[t].sqrtC6;
  *c12 = nonBondParams[t].sqrtC12[0];
}


// Position and force record of atom `atom` of group (group + offset); false
// when that group or atom does not exist or the atom has no position, so a
// term with a missing atom is left out rather than summed from the marker.
bool Resolve(short layer, uint16_t group, Group *record, int16_t offset, uint16_t atom,
             const Point3D **r, Point3D **f) {
  // Signed arithmetic, so that offset -1 from group 0 gives -1 and is rejected below instead of
  // wrapping to a large index.
  int gi = int(group) + offset;
  const Layer &src = layerTable[energyLayer >= 0 ? energyLayer : layer];
  const Layer &dst = layerTable[layer];
  if (gi < 0 || gi >= dst.groupCount || gi >= src.groupCount) return false;
  // For the group itself the caller's record supplies the positions, whatever energyLayer says.
  const Group *g = offset == 0 ? record : src.groups[gi];
  // The atom must exist in both layers, since its position is read from one and its force written
  // to the other.
  if (!g || !dst.groups[gi] || atom >= AllAtoms(g) || atom >= AllAtoms(dst.groups[gi]))
    return false;
  if (IsMissing(GroupAtoms(g)[atom])) return false;
  *r = &GroupAtoms(g)[atom];
  *f = &dst.atomRecords[gi][atom].force;
  return true;
}

}  // namespace

// Quartic bond in the squared length, which needs no square root or division. With b0 = 0.1, a
// length of 0.11 and kb = 1e7, s = 0.0121 - 0.01 = 0.0021 and the energy is 0.25 * 1e7 * 0.0021^2
// = 11.025; the positive s pulls the atoms together.
double BondKernel(const Point3D *const r[2], Point3D *const f[2], double kb, double b0) {
  Point3D d = Sub(*r[0], *r[1]);
  double s = Dot(d, d) - b0 * b0;
  Point3D fi = Scale(d, -kb * s);
  AddTo(f[0], fi);
  AddTo(f[1], Scale(fi, -1));
  return 0.25 * kb * s * s;
}

// Harmonic in the cosine of the angle, not in the angle. r[0] and f[0] belong to the centre atom,
// which takes the opposite of both end forces. With k = 500, cos0 = -0.5 and a right angle, the
// energy is 0.5 * 500 * 0.25 = 62.5.
double AngleKernel(const Point3D *const r[3], Point3D *const f[3], double k, double cos0) {
  Point3D u = Sub(*r[1], *r[0]), v = Sub(*r[2], *r[0]);
  double lu = std::sqrt(Dot(u, u)), lv = std::sqrt(Dot(v, v));
  double c = Dot(u, v) / (lu * lv);
  double g = -k * (c - cos0);
  Point3D fb = Scale(Sub(Scale(v, 1 / lv), Scale(u, c / lu)), g / lu);
  Point3D fc = Scale(Sub(Scale(u, 1 / lu), Scale(v, c / lv)), g / lv);
  AddTo(f[1], fb);
  AddTo(f[2], fc);
  AddTo(f[0], Point3D{-(fb.x + fc.x), -(fb.y + fc.y), -(fb.z + fc.z)});
  return 0.5 * k * (c - cos0) * (c - cos0);
}

// Harmonic in the improper angle: xi0 is in radians but k is per square degree, so the deviation
// is converted before use and the force carries the factor a second time, from the derivative. A
// deviation of 0.1 rad counts as 5.73 degrees.
double ImproperKernel(const Point3D *const r[4], Point3D *const f[4], double k, double xi0) {
  Point3D rij = Sub(*r[0], *r[1]), rkj = Sub(*r[2], *r[1]), rkl = Sub(*r[2], *r[3]);
  Point3D m = Cross(rij, rkj), n = Cross(rkj, rkl);
  double mm = Dot(m, m), nn = Dot(n, n);
  double x = Dot(m, n) / std::sqrt(mm * nn);
  // Rounding can push the cosine just past 1, which would make the square root below NaN.
  if (x < -1) x = -1;
  if (x > 1) x = 1;
  double xi = std::atan2(std::sqrt(1 - x * x), x);
  // The arctangent gives 0 to pi; the side of the plane on which the first atom lies supplies the
  // sign.
  if (xi < M_PI && Dot(rij, n) < 0) xi = -xi;
  double dev = kDegrees * (xi - xi0);
  double g = kDegrees * k * dev;
  double lkj = std::sqrt(Dot(rkj, rkj));
  Point3D fi = Scale(m, -g * lkj / mm), fl = Scale(n, g * lkj / nn);
  MiddleForces(rij, rkj, rkl, fi, fl, f);
  return 0.5 * k * dev * dev;
}

// Works on the cosine x of the dihedral without finding the angle: t is cos(n * phi) written as a
// polynomial in x, and dt its derivative. For multiplicity 3 at 60 degrees, x = 0.5 gives t = (1 -
// 3) * 0.5 = -1 and dt = 0. A new multiplicity needs both expressions.
double TorsionKernel(const Point3D *const r[4], Point3D *const f[4], int multiplicity,
                     double cosDelta, double k) {
  Point3D rij = Sub(*r[0], *r[1]), rkj = Sub(*r[2], *r[1]), rkl = Sub(*r[2], *r[3]);
  double kk = Dot(rkj, rkj);
  // The parts of the outer bonds perpendicular to the middle bond; the angle between them is the
  // dihedral.
  Point3D rmj = Sub(rij, Scale(rkj, Dot(rij, rkj) / kk));
  Point3D rnk = Sub(Scale(rkj, Dot(rkl, rkj) / kk), rkl);
  double lm = std::sqrt(Dot(rmj, rmj)), ln = std::sqrt(Dot(rnk, rnk));
  double x = Dot(rmj, rnk) / (lm * ln);
  // The negated comparison is also true for NaN, so a degenerate geometry is set to 1 and the
  // returned energy stays finite.
  if (!(x < 1)) x = 1;
  if (!(x > -1)) x = -1;
  double x2 = x * x, t = 1, dt = 0;
  switch (multiplicity) {
    case 1: t = x; dt = 1; break;
    case 2: t = 2 * x2 - 1; dt = 4 * x; break;
    case 3: t = (4 * x2 - 3) * x; dt = 12 * x2 - 3; break;
    case 4: t = 8 * x2 * x2 - 8 * x2 + 1; dt = (32 * x2 - 16) * x; break;
    case 5: t = ((16 * x2 - 20) * x2 + 5) * x; dt = (80 * x2 - 60) * x2 + 5; break;
    case 6: t = ((32 * x2 - 48) * x2 + 18) * x2 - 1; dt = ((192 * x2 - 192) * x2 + 36) * x; break;
    default: break;  // 0 (and anything outside 0..6): constant
  }
  double energy = k * (1 + cosDelta * t);
  if (dt == 0) return energy;
  double g = -k * cosDelta * dt;
  Point3D fi = Scale(Sub(Scale(rnk, 1 / ln), Scale(rmj, x / lm)), g / lm);
  Point3D fl = Scale(Sub(Scale(rmj, 1 / lm), Scale(rnk, x / ln)), g / ln);
  MiddleForces(rij, rkj, rkl, fi, fl, f);
  return energy;
}

// Returns the Lennard-Jones energy alone; the Coulomb energy goes to *coulomb, which may be null
// and is left untouched without withCoulomb. qq must already include the Coulomb factor. s is the
// force divided by the distance, positive when repulsive: at distance 1 with c12 = 1 and c6 = 2, e
// = -1 and s = 0, the bottom of the well.
double PairKernel(const Point3D &a, const Point3D &b, Point3D *fa, Point3D *fb, double c12,
                  double c6, bool withCoulomb, double qq, double *coulomb) {
  Point3D d = Sub(a, b);
  double w = 1 / std::sqrt(Dot(d, d)), dd = w * w, e6 = dd * dd * dd;
  double e = e6 * (c12 * e6 - c6);
  double s = dd * e6 * 6 * (2 * c12 * e6 - c6);
  if (withCoulomb) {
    double ec = qq * w;
    if (coulomb) *coulomb = ec;
    s += ec * dd;
  }
  Point3D f = Scale(d, s);
  AddTo(fa, f);
  AddTo(fb, Scale(f, -1));
  return e;
}

void PairLJParams(int a, int b, double *c12, double *c6) {
  if (a < 0 || b < 0 || !HasLJData(unsigned(a)) || !HasLJData(unsigned(b))) {
    *c12 = *c6 = 0;
    return;
  }
  uint32_t n = nonBondParamCount;
  // Entries count from 1, and each type picks its own C12 root for the other, so both directions
  // are looked up. With n = 50, a = 2 and b = 5 these are entries 105 and 252; a stored 2 selects
  // sqrtC12[1].
  int ca = nonBondSelection[a * n + b] - 1, cb = nonBondSelection[b * n + a] - 1;
  *c12 = nonBondParams[a].sqrtC12[ca] * nonBondParams[b].sqrtC12[cb];
  *c6 = nonBondParams[a].sqrtC6 * nonBondParams[b].sqrtC6;
}

void Pair14LJParams(unsigned a, unsigned b, double *c12, double *c6) {
  if (!HasLJData(a) || !HasLJData(b)) {
    *c12 = *c6 = 0;
    return;
  }
  double a6, a12, b6, b12;
  Roots14(a, &a6, &a12);
  Roots14(b, &b6, &b12);
  *c6 = a6 * b6;
  *c12 = a12 * b12;
}

// A null list gives 0, and a term with an unresolved atom is skipped without ending the walk.
double BondEnergy(short layer, uint16_t group, Group *record, const BondTerm *list) {
  double e = 0;
  for (; list && list->a != kEndMark; list++) {
    const Point3D *r[2];
    Point3D *f[2];
    if (!Resolve(layer, group, record, list->offsetA, list->a, &r[0], &f[0]) ||
        !Resolve(layer, group, record, list->offsetB, list->b, &r[1], &f[1]))
      continue;
    e += BondKernel(r, f, list->kb, list->b0);
  }
  return e;
}

// The centre is resolved into slot 0, the order AngleKernel expects.
double AngleEnergy(short layer, uint16_t group, Group *record, const AngleTerm *list) {
  double e = 0;
  for (; list && list->centre != kEndMark; list++) {
    const Point3D *r[3];
    Point3D *f[3];
    if (!Resolve(layer, group, record, list->offsetCentre, list->centre, &r[0], &f[0]) ||
        !Resolve(layer, group, record, list->offsetEnd1, list->end1, &r[1], &f[1]) ||
        !Resolve(layer, group, record, list->offsetEnd2, list->end2, &r[2], &f[2]))
      continue;
    e += AngleKernel(r, f, list->k, list->cosTheta0);
  }
  return e;
}

namespace {
template <typename Term>
bool ResolveFour(short layer, uint16_t group, Group *record, const Term &t, const Point3D *r[4],
                 Point3D *f[4]) {
  for (int i = 0; i < 4; i++)
    if (!Resolve(layer, group, record, t.offsets[i], t.atoms[i], &r[i], &f[i])) return false;
  return true;
}
}  // namespace

double ImproperEnergy(short layer, uint16_t group, Group *record, const ImproperTerm *list) {
  double e = 0;
  for (; list && list->atoms[0] != kEndMark; list++) {
    const Point3D *r[4];
    Point3D *f[4];
    if (ResolveFour(layer, group, record, *list, r, f)) e += ImproperKernel(r, f, list->k, list->xi0);
  }
  return e;
}

double TorsionEnergy(short layer, uint16_t group, Group *record, const TorsionTerm *list) {
  double e = 0;
  for (; list && list->atoms[0] != kEndMark; list++) {
    const Point3D *r[4];
    Point3D *f[4];
    if (ResolveFour(layer, group, record, *list, r, f))
      e += TorsionKernel(r, f, list->multiplicity, list->cosDelta, list->k);
  }
  return e;
}

// Counts pairs with at least one group in first to end - 1, each from its lower-numbered group.
// With first = 3 and end = 5, group 1 meets only groups 3 and 4, while group 3 meets itself and
// the groups after it. Full coverage therefore needs calls for the groups below first too.
// *coulomb restarts at 0 on each call, but the per-group arrays are added to.
double NonBondedEnergy(short layer, uint16_t group, uint16_t first, uint16_t end, uint16_t flags,
                       double *coulomb, float *ljPerGroup, float *coulombPerGroup) {
  *coulomb = 0;
  Layer &L = layerTable[layer];
  Group *g = L.groups[group];
  if (!g || g->topologySlot == kNoSlot) return 0;
  bool outside = group < first || group >= end;
  bool withCoulomb = (flags & 0x40) != 0;
  double sum = 0;
  for (uint16_t a = 0; a < AllAtoms(g); a++) {
    AtomRecord &ra = L.atomRecords[group][a];
    // An atom its topology does not name has no type and is left out.
    if (ra.forceFieldType == 0) continue;
    const Point3D &pa = GroupAtoms(g)[a];
    if (IsMissing(pa)) continue;
    double qa = kCoulombFactor * ra.charge;
    int ta = ra.forceFieldType - 1;
    // One cursor runs through a's pair list alongside the loops below, so entries must stand in
    // the order the loops reach their partners. Partners are matched by address, so they must
    // point at the coordinates now in use.
    const AtomPairEntry *cur = ra.pairList;
    while (cur && cur->group != kEndMark && !cur->partner) cur++;
    if (cur && cur->group == kEndMark) cur = nullptr;
    // a's normal pair parameters by partner type, and its force summed
    // apart: the pair loop is the hot spot of every evaluation.
    double rowC12[kPairTypeRow], rowC6[kPairTypeRow];
    // With more types than the row holds, or no data for a's type, each pair is looked up singly
    // below.
    bool row = HasLJData(unsigned(ta)) && nonBondParamCount <= kPairTypeRow;
    for (uint32_t t = 0; row && t < nonBondParamCount; t++) PairLJParams(ta, int(t), &rowC12[t], &rowC6[t]);
    Point3D fa = {0, 0, 0};
    for (uint16_t hi = group; hi < L.groupCount; hi++) {
      Group *h = L.groups[hi];
      if (!h || h->topologySlot == kNoSlot) continue;
      if ((flags & 0x400) && !(h->flags & 0x08000000u)) continue;
      bool inside = !outside || (hi >= first && hi < end);
      // Within a's own group the loop starts after a, which leaves out the self pair and counts
      // the others once.
      for (uint16_t b = hi == group ? a + 1 : 0; b < AllAtoms(h); b++) {
        AtomRecord &rb = L.atomRecords[hi][b];
        const Point3D &pb = GroupAtoms(h)[b];
        int tb = rb.forceFieldType - 1;
        double c12, c6;
        if (cur && cur->partner == &pb) {
          int16_t kind = cur->kind;
          const AtomPairEntry *next = cur + 1;
          while (next->group != kEndMark && !next->partner) next++;
          if (next->group != kEndMark) cur = next;  // stays put after the last one
          if (kind == kPairExcluded || tb < 0) continue;
          Pair14LJParams(unsigned(ta), unsigned(tb), &c12, &c6);
        } else if (tb < 0) {
          continue;
        } else if (row && uint32_t(tb) < nonBondParamCount) {
          c12 = rowC12[tb];
          c6 = rowC6[tb];
        } else {
          PairLJParams(ta, tb, &c12, &c6);
        }
        // Checked after the pair-list cursor has moved past b.
        if (!inside || IsMissing(pb)) continue;
        double ec = 0;
        double e = PairKernel(pa, pb, &fa, &rb.force, c12, c6, withCoulomb,
                              qa * rb.charge, &ec);
        sum += e;
        // Each group gets half of the pair's energy; for a pair inside one group both halves land
        // in the same entry, so the per-group values still add up to the total.
        if (ljPerGroup) {
          ljPerGroup[group] += float(e / 2);
          ljPerGroup[hi] += float(e / 2);
        }
        if (withCoulomb) {
          *coulomb += ec;
          if (coulombPerGroup) {
            coulombPerGroup[group] += float(ec / 2);
            coulombPerGroup[hi] += float(ec / 2);
          }
        }
      }
    }
    // Added, not assigned: earlier atoms have already left their reactions in ra.force.
    AddTo(&ra.force, fa);
  }
  return sum;
}

// Harmonic pull towards each atom's reference position, with separate force constants for selected
// and other groups. With k = 100 and a displacement of 0.1 the energy is 0.5 and the force 10.
double RestraintEnergy(short layer, short, uint16_t group) {
  Layer &L = layerTable[layer];
  Group *g = L.groups[group];
  if (!g) return 0;
  double k = (g->flags & kGroupSelected) ? harmonicForceSelected : harmonicForceOther;
  uint16_t from = 0, to = AllAtoms(g);
  // This flag limits the restraint to atom 1 of the group; a group with fewer than two atoms then
  // adds nothing.
  if (emReportFlags & 0x8) {
    if (to < 2) return 0;
    from = 1;
    to = 2;
  }
  double e = 0;
  for (uint16_t a = from; a < to; a++) {
    if (IsMissing(GroupAtoms(g)[a])) continue;
    AtomRecord &r = L.atomRecords[group][a];
    Point3D d = Sub(GroupAtoms(g)[a], r.referencePosition);
    e += 0.5 * k * Dot(d, d);
    AddTo(&r.force, Scale(d, -k));
  }
  return e;
}
