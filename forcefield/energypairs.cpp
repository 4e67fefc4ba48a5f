// The kept non-bonded pass (see energypairs.h).
#include "forcefield/energypairs.h"
#include <algorithm>
#include <cmath>
#include "forcefield/energy.h"
#include "forcefield/energypairlanes.h"
#include "forcefield/forcefield.h"

KeptNonBonded *keptNonBonded;

namespace {

constexpr double kCoulombFactor = 138.9354;  // kJ mol^-1 nm e^-2, as the per-group pass

// Position key in the order the per-group pass walks the atoms.
uint32_t Key(uint32_t group, uint32_t atom) { return group << 16 | atom; }

bool Walked(const Group *h) { return h && h->topologySlot != kNoSlot; }

// The atom's exclusion and 1-4 partners as the per-group pass meets them:
// its cursor moves on only when the next listed partner is the atom it walks
// past, so a partner it can never reach ends the list there.  false when an
// entry does not point where its group and atom say.
bool KeepSpecials(const Layer &L, uint16_t g, uint16_t a, int32_t ta, const std::vector<int32_t> &fieldType,
                  const std::vector<int32_t> &indexOf, const std::vector<uint32_t> &base, KeptNonBonded *k) {
  uint32_t last = Key(g, a);
  for (const AtomPairEntry *e = L.atomRecords[g][a].pairList; e && e->group != kEndMark; e++) {
    if (!e->partner) continue;
    const Group *h = e->group < L.groupCount ? L.groups[e->group] : nullptr;
    if (!h || e->atom >= AllAtoms(h) || e->partner != &GroupAtoms(h)[e->atom]) return false;
    const uint32_t key = Key(e->group, e->atom);
    if (!Walked(h) || key <= last) break;
    last = key;
    const int32_t j = indexOf[base[e->group] + e->atom];
    if (j < 0) continue;
    KeptPairSpecial s{uint32_t(j), e->kind == kPairExcluded, 0, 0};
    if (!s.excluded) Pair14LJParams(unsigned(ta), unsigned(fieldType[size_t(j)]), &s.c12, &s.c6);
    k->specials.push_back(s);
  }
  return true;
}

// One pair as PairKernel computes it: d is a - b; energy, Coulomb energy and
// the force factor s (force on a is d x s).
inline void PairTerm(double dx, double dy, double dz, double c12, double c6, bool withCoulomb, double qq,
                     double *e, double *ec, double *s) {
  double w = 1 / std::sqrt(dx * dx + dy * dy + dz * dz), dd = w * w, e6 = dd * dd * dd;
  *e = e6 * (c12 * e6 - c6);
  *s = dd * e6 * 6 * (2 * c12 * e6 - c6);
  *ec = 0;
  if (withCoulomb) {
    *ec = qq * w;
    *s += *ec * dd;
  }
}

// One pair with the given parameters, forces added to both atoms.
inline void OnePair(const PairArrays &p, uint32_t i, uint32_t j, double c12, double c6, double qa, bool coulomb,
                    PairSums *sum) {
  double e, ec, s;
  const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j], dz = p.z[i] - p.z[j];
  PairTerm(dx, dy, dz, c12, c6, coulomb, qa * p.charge[j], &e, &ec, &s);
  const double fx = dx * s, fy = dy * s, fz = dz * s;
  p.fx[i] += fx;
  p.fy[i] += fy;
  p.fz[i] += fz;
  p.fx[j] -= fx;
  p.fy[j] -= fy;
  p.fz[j] -= fz;
  sum->lj += e;
  if (coulomb) sum->coulomb += ec;
  if (p.ljShare) {
    p.ljShare[i] += 6 * e;
    p.ljShare[j] += 6 * e;
    p.coulombShare[i] += ec;
    p.coulombShare[j] += ec;
  }
}

// The widest pair loop the machine runs: 8, 4, or 1 (one pair at a time).
int PairWidth() {
#if defined(__x86_64__)
  static const int width = __builtin_cpu_supports("avx512f") ? 8 : __builtin_cpu_supports("avx") ? 4 : 1;
  return width;
#else
  return 1;
#endif
}

// The normal pairs of one row, one at a time, as the wide loops do them
// (the columns hold 6 c12 and 6 c6; sums->lj gets six times the energy).
void OneRow(const PairArrays &p, const PairRow &row, bool coulomb, PairSums *sums) {
  const uint32_t *skip = row.skip;
  const uint32_t i = row.atom;
  for (uint32_t j = i + 1; j < p.count; j++) {
    if (skip != row.skipEnd && *skip == j) {
      skip++;
      continue;
    }
    const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j], dz = p.z[i] - p.z[j];
    const double dd = 1 / (dx * dx + dy * dy + dz * dz), e6 = dd * dd * dd;
    const double u = row.c12[j] * e6, v = u - row.c6[j], e = e6 * v;
    sums->lj += e;
    double t = e6 * (u + v), ec = 0;
    if (coulomb) {
      ec = row.qa * p.charge[j] * std::sqrt(dd);
      t += ec;
      sums->coulomb += ec;
    }
    const double f = dd * t;
    if (p.ljShare) {
      p.ljShare[i] += e;
      p.ljShare[j] += e;
      p.coulombShare[i] += ec;
      p.coulombShare[j] += ec;
    }
    p.fx[i] += dx * f;
    p.fy[i] += dy * f;
    p.fz[i] += dz * f;
    p.fx[j] -= dx * f;
    p.fy[j] -= dy * f;
    p.fz[j] -= dz * f;
  }
}

// Atoms times types above this: the columns would take too much memory
// (two doubles each), and the per-group pass is used.
constexpr size_t kColumnLimit = size_t(1) << 24;

}  // namespace

short KeepNonBonded(short layer, uint16_t flags, KeptNonBonded *k) {
  *k = KeptNonBonded();
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return 1;
  const Layer &L = layerTable[layer];
  k->layer = layer;
  k->groups = L.groups;
  k->groupCount = L.groupCount;
  k->withCoulomb = (flags & 0x40) != 0;
  // The atoms that take part: typed, placed, in a group with a topology.
  std::vector<uint32_t> base(size_t(L.groupCount) + 1, 0);
  for (uint16_t g = 0; g < L.groupCount; g++) base[g + 1] = base[g] + (L.groups[g] ? AllAtoms(L.groups[g]) : 0);
  std::vector<int32_t> indexOf(base[L.groupCount], -1);
  std::vector<int32_t> fieldType;  // the force field's own type, 0-based
  std::vector<double> charge;
  // Room for every atom at once rather than a few regrowths of seven lists.
  const size_t atoms = base[L.groupCount];
  k->group.reserve(atoms);
  k->position.reserve(atoms);
  k->record.reserve(atoms);
  k->scaledCharge.reserve(atoms);
  k->type.reserve(atoms);
  fieldType.reserve(atoms);
  charge.reserve(atoms);
  for (uint16_t g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    if (!Walked(G)) continue;
    for (uint16_t a = 0; a < AllAtoms(G); a++) {
      AtomRecord &r = L.atomRecords[g][a];
      if (r.forceFieldType == 0 || IsMissing(GroupAtoms(G)[a])) continue;
      indexOf[base[g] + a] = int32_t(k->group.size());
      k->group.push_back(g);
      k->position.push_back(&GroupAtoms(G)[a]);
      k->record.push_back(&r);
      fieldType.push_back(int32_t(r.forceFieldType) - 1);
      k->scaledCharge.push_back(kCoulombFactor * r.charge);
      charge.push_back(r.charge);
    }
  }
  const size_t n = k->group.size();
  // The types present, numbered densely: a column each.
  std::vector<int32_t> present;
  std::vector<int32_t> dense;
  for (int32_t t : fieldType) {
    if (size_t(t) >= dense.size()) dense.resize(size_t(t) + 1, -1);
    if (dense[size_t(t)] < 0) {
      dense[size_t(t)] = int32_t(present.size());
      present.push_back(t);
    }
  }
  k->typeCount = uint32_t(present.size());
  k->stride = uint32_t((n + 15) / 8 * 8);
  if (size_t(k->typeCount) * k->stride > kColumnLimit) return 1;
  for (int32_t t : fieldType) k->type.push_back(uint32_t(dense[size_t(t)]));
  k->col12.assign(size_t(k->typeCount) * k->stride, 0);
  k->col6.assign(k->col12.size(), 0);
  for (uint32_t c = 0; c < k->typeCount; c++)
    for (size_t j = 0; j < n; j++) {
      double c12, c6;
      PairLJParams(present[c], fieldType[j], &c12, &c6);
      k->col12[c * k->stride + j] = 6 * c12;
      k->col6[c * k->stride + j] = 6 * c6;
    }
  k->firstSpecial.assign(n + 1, 0);
  for (size_t i = 0; i < n; i++) {
    const uint16_t g = k->group[i];
    const uint16_t a = uint16_t(k->position[i] - GroupAtoms(L.groups[g]));
    if (!KeepSpecials(L, g, a, fieldType[i], fieldType, indexOf, base, k)) return 1;
    k->firstSpecial[i + 1] = uint32_t(k->specials.size());
  }
  for (const KeptPairSpecial &s : k->specials) k->skip.push_back(s.partner);
  for (std::vector<double> *v : {&k->x, &k->y, &k->z, &k->charge, &k->fx, &k->fy, &k->fz}) v->assign(k->stride, 0);
  std::copy(charge.begin(), charge.end(), k->charge.begin());
  return 0;
}

bool KeptNonBondedEnergy(KeptNonBonded *k, double *lj, double *coulomb, float *ljPerGroup, float *coulombPerGroup) {
  if (k->layer < 0 || k->layer > lastLayerIndex) return false;
  const Layer &L = layerTable[k->layer];
  if (L.groups != k->groups || L.groupCount != k->groupCount) return false;
  const uint32_t n = uint32_t(k->group.size());
  // An atom that lost its place since (a step to a non-number) leaves the
  // pass to the per-group walk, which drops it.
  for (uint32_t i = 0; i < n; i++)
    if (IsMissing(*k->position[i])) return false;
  for (uint32_t i = 0; i < n; i++) {
    k->x[i] = k->position[i]->x;
    k->y[i] = k->position[i]->y;
    k->z[i] = k->position[i]->z;
    k->fx[i] = k->record[i]->force.x;
    k->fy[i] = k->record[i]->force.y;
    k->fz[i] = k->record[i]->force.z;
  }
  // The per-group columns take each pair's energy halved between its two
  // groups: each atom's pairs are summed whole, then halved by group.
  const bool shares = ljPerGroup && coulombPerGroup;
  if (shares) {
    k->ljShare.assign(k->stride, 0);
    k->coulombShare.assign(k->stride, 0);
  }
  const PairArrays p = {k->x.data(),
                        k->y.data(),
                        k->z.data(),
                        k->charge.data(),
                        k->fx.data(),
                        k->fy.data(),
                        k->fz.data(),
                        k->col12.data(),
                        k->col6.data(),
                        shares ? k->ljShare.data() : nullptr,
                        shares ? k->coulombShare.data() : nullptr,
                        n,
                        k->stride};
  const int width = PairWidth();
  auto rowOf = [&](uint32_t i) {
    const size_t column = size_t(k->type[i]) * k->stride;
    return PairRow{i, k->scaledCharge[i], &k->col12[column], &k->col6[column],
                   k->skip.data() + k->firstSpecial[i], k->skip.data() + k->firstSpecial[i + 1]};
  };
  // The normal pairs (their Lennard-Jones sum six times the energy), two
  // rows at a time; the last atom of an odd count has no later partner.
  PairSums rowSums = {0, 0};
  for (uint32_t i = 0; i + 1 < n; i += 2) {
    const PairRow rows[2] = {rowOf(i), rowOf(i + 1)};
#if defined(__x86_64__)
    if (width == 8) {
      EightPairRows(p, rows, k->withCoulomb, &rowSums);
      continue;
    }
    if (width == 4) {
      FourPairRows(p, rows, k->withCoulomb, &rowSums);
      continue;
    }
#endif
    OneRow(p, rows[0], k->withCoulomb, &rowSums);
    OneRow(p, rows[1], k->withCoulomb, &rowSums);
  }
  // The 1-4 pairs, with their own parameters.
  PairSums sums = {rowSums.lj / 6, rowSums.coulomb};
  for (uint32_t i = 0; i < n; i++)
    for (uint32_t s = k->firstSpecial[i]; s < k->firstSpecial[i + 1]; s++) {
      const KeptPairSpecial &special = k->specials[s];
      if (!special.excluded)
        OnePair(p, i, special.partner, special.c12, special.c6, k->scaledCharge[i], k->withCoulomb, &sums);
    }
  *lj += sums.lj;
  *coulomb += sums.coulomb;
  if (shares) {
    // A group's halves summed, then added to its column once.
    for (uint32_t i = 0; i < n;) {
      const uint16_t g = k->group[i];
      double groupLJ = 0, groupCoulomb = 0;
      for (; i < n && k->group[i] == g; i++) {
        groupLJ += k->ljShare[i] / 12;
        groupCoulomb += k->coulombShare[i] / 2;
      }
      ljPerGroup[g] += float(groupLJ);
      if (k->withCoulomb) coulombPerGroup[g] += float(groupCoulomb);
    }
  }
  for (uint32_t m = 0; m < n; m++) k->record[m]->force = {k->fx[m], k->fy[m], k->fz[m]};
  return true;
}
