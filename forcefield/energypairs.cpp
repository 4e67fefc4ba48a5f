// The kept non-bonded pass (see energypairs.h).
#include "forcefield/energypairs.h"
#include <cmath>
#include "forcefield/energy.h"
#include "forcefield/energypairlanes.h"
#include "forcefield/forcefield.h"

KeptNonBonded *keptNonBonded;

namespace {

constexpr double kCoulombFactor = 138.9354;  // kJ mol^-1 nm e^-2, as the per-group pass
constexpr uint32_t kTypeLimit = 256;         // more types than this: the per-group pass

// Position key in the order the per-group pass walks the atoms.
uint32_t Key(uint32_t group, uint32_t atom) { return group << 16 | atom; }

bool Walked(const Group *h) { return h && h->topologySlot != kNoSlot; }

// The atom's exclusion and 1-4 partners as the per-group pass meets them:
// its cursor moves on only when the next listed partner is the atom it walks
// past, so a partner it can never reach ends the list there.  false when an
// entry does not point where its group and atom say.
bool KeepSpecials(const Layer &L, uint16_t g, uint16_t a, int32_t ta, const std::vector<int32_t> &indexOf,
                  const std::vector<uint32_t> &base, KeptNonBonded *k) {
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
    if (!s.excluded) Pair14LJParams(unsigned(ta), unsigned(k->type[size_t(j)]), &s.c12, &s.c6);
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

// One pair with the given parameters.
inline void OnePair(const PairArrays &p, uint32_t i, uint32_t j, double c12, double c6, double qa, bool coulomb,
                    PairSums *sum) {
  double e, ec, s;
  const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j], dz = p.z[i] - p.z[j];
  PairTerm(dx, dy, dz, c12, c6, coulomb, qa * p.charge[j], &e, &ec, &s);
  const double fx = dx * s, fy = dy * s, fz = dz * s;
  sum->fx += fx;
  sum->fy += fy;
  sum->fz += fz;
  p.fx[j] += -fx;
  p.fy[j] += -fy;
  p.fz[j] += -fz;
  sum->lj += e;
  if (coulomb) sum->coulomb += ec;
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

// Normal pairs of atom i with atoms [lo, hi).
void NormalPairs(const PairArrays &p, uint32_t i, uint32_t lo, uint32_t hi, double qa, bool coulomb, int width,
                 PairSums *out) {
  PairSums sum = *out;
  uint32_t j = lo;
#if defined(__x86_64__)
  if (width == 8 && hi - lo >= 8) j = EightPairs(p, i, lo, hi, qa, coulomb, &sum);
  if (width >= 4 && hi - j >= 4) j = FourPairs(p, i, j, hi, qa, coulomb, &sum);
#endif
  for (; j < hi; j++) OnePair(p, i, j, p.row12[p.type[j]], p.row6[p.type[j]], qa, coulomb, &sum);
  *out = sum;
}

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
  int32_t maxType = -1;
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
      k->type.push_back(int32_t(r.forceFieldType) - 1);
      k->scaledCharge.push_back(kCoulombFactor * r.charge);
      k->charge.push_back(r.charge);
      if (k->type.back() > maxType) maxType = k->type.back();
    }
  }
  k->typeCount = uint32_t(maxType + 1);
  if (k->typeCount > kTypeLimit) return 1;
  k->c12.resize(size_t(k->typeCount) * k->typeCount);
  k->c6.resize(k->c12.size());
  for (uint32_t a = 0; a < k->typeCount; a++)
    for (uint32_t b = 0; b < k->typeCount; b++)
      PairLJParams(int(a), int(b), &k->c12[a * k->typeCount + b], &k->c6[a * k->typeCount + b]);
  const size_t n = k->group.size();
  k->firstSpecial.assign(n + 1, 0);
  for (size_t i = 0; i < n; i++) {
    const uint16_t g = k->group[i];
    const uint16_t a = uint16_t(k->position[i] - GroupAtoms(L.groups[g]));
    if (!KeepSpecials(L, g, a, k->type[i], indexOf, base, k)) return 1;
    k->firstSpecial[i + 1] = uint32_t(k->specials.size());
  }
  for (std::vector<double> *v : {&k->x, &k->y, &k->z, &k->fx, &k->fy, &k->fz}) v->resize(n);
  return 0;
}

bool KeptNonBondedEnergy(KeptNonBonded *k, double *lj, double *coulomb) {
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
  const int width = PairWidth();
  PairArrays p = {k->x.data(), k->y.data(), k->z.data(), k->charge.data(), k->type.data(),
                  k->fx.data(), k->fy.data(), k->fz.data(), nullptr, nullptr};
  uint32_t i = 0;
  while (i < n) {
    // One group's sums, added to the totals as the per-group pass adds them.
    const uint16_t g = k->group[i];
    double groupLJ = 0, groupCoulomb = 0;
    for (; i < n && k->group[i] == g; i++) {
      p.row12 = &k->c12[size_t(k->type[i]) * k->typeCount];
      p.row6 = &k->c6[size_t(k->type[i]) * k->typeCount];
      const double qa = k->scaledCharge[i];
      PairSums sum = {groupLJ, groupCoulomb, 0, 0, 0};
      uint32_t j = i + 1;
      for (uint32_t s = k->firstSpecial[i]; s < k->firstSpecial[i + 1]; s++) {
        const KeptPairSpecial &special = k->specials[s];
        NormalPairs(p, i, j, special.partner, qa, k->withCoulomb, width, &sum);
        j = special.partner + 1;
        if (special.excluded) continue;
        OnePair(p, i, special.partner, special.c12, special.c6, qa, k->withCoulomb, &sum);
      }
      NormalPairs(p, i, j, n, qa, k->withCoulomb, width, &sum);
      groupLJ = sum.lj;
      groupCoulomb = sum.coulomb;
      k->fx[i] += sum.fx;
      k->fy[i] += sum.fy;
      k->fz[i] += sum.fz;
    }
    *lj += groupLJ;
    *coulomb += groupCoulomb;
  }
  for (uint32_t m = 0; m < n; m++) k->record[m]->force = {k->fx[m], k->fy[m], k->fz[m]};
  return true;
}
