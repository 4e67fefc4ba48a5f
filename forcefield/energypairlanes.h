// The pair loop of the kept non-bonded pass over several atoms at once.  The
// loop is written once here and compiled for each vector width in a file of
// its own (energypairs4.cpp, energypairs8.cpp) with that width's machine
// instructions; the kept pass picks the widest the machine has.  This header
// holds only plain records, declarations and a template in a nameless
// namespace, so nothing built for a wide machine is shared with other files.
#pragma once
#include <cstdint>

// Running sums of atom a over its partners.
struct PairSums {
  double lj, coulomb, fx, fy, fz;
};

// The arrays of one evaluation, read and written through pointers that
// alias nothing else, so the sums stay in registers.
struct PairArrays {
  const double *__restrict x, *__restrict y, *__restrict z, *__restrict charge;
  const int32_t *__restrict type;
  double *__restrict fx, *__restrict fy, *__restrict fz;
  const double *__restrict row12, *__restrict row6;  // atom a's parameters by partner type
};

// Normal pairs of atom i with atoms [lo, hi), four or eight at a time; the
// atoms left over (fewer than a width) are the caller's.  Returns the first
// atom not done.  Only on machines with the width's instructions.
uint32_t FourPairs(const PairArrays &p, uint32_t i, uint32_t lo, uint32_t hi, double qa, bool coulomb,
                   PairSums *sum);
uint32_t EightPairs(const PairArrays &p, uint32_t i, uint32_t lo, uint32_t hi, double qa, bool coulomb,
                    PairSums *sum);

#ifdef CELVANE_PAIR_LANES
namespace {

// Lanes is a vector of kLanes doubles; Root its square root, lane by lane.
// Each lane does the operations of one pair as PairKernel does them; the
// sums gather lane by lane and are added up at the end.
template <class Lanes, int kLanes, Lanes (*Root)(Lanes)>
uint32_t LanePairs(const PairArrays &p, uint32_t i, uint32_t lo, uint32_t hi, double qa, bool coulomb,
                   PairSums *out) {
  const Lanes zero = {};
  Lanes ax = zero, ay = zero, az = zero, ae = zero, ac = zero;
  const Lanes xi = zero + p.x[i], yi = zero + p.y[i], zi = zero + p.z[i];
  uint32_t j = lo;
  for (; j + kLanes <= hi; j += kLanes) {
    Lanes xj, yj, zj, fx, fy, fz, c12, c6;
    __builtin_memcpy(&xj, p.x + j, sizeof xj);
    __builtin_memcpy(&yj, p.y + j, sizeof yj);
    __builtin_memcpy(&zj, p.z + j, sizeof zj);
    for (int l = 0; l < kLanes; l++) {
      c12[l] = p.row12[p.type[j + l]];
      c6[l] = p.row6[p.type[j + l]];
    }
    const Lanes dx = xi - xj, dy = yi - yj, dz = zi - zj;
    const Lanes w = 1 / Root(dx * dx + dy * dy + dz * dz), dd = w * w, e6 = dd * dd * dd;
    Lanes s = dd * e6 * 6 * (2 * c12 * e6 - c6);
    ae += e6 * (c12 * e6 - c6);
    if (coulomb) {
      Lanes q;
      __builtin_memcpy(&q, p.charge + j, sizeof q);
      const Lanes ec = qa * q * w;
      s += ec * dd;
      ac += ec;
    }
    const Lanes px = dx * s, py = dy * s, pz = dz * s;
    ax += px;
    ay += py;
    az += pz;
    __builtin_memcpy(&fx, p.fx + j, sizeof fx);
    __builtin_memcpy(&fy, p.fy + j, sizeof fy);
    __builtin_memcpy(&fz, p.fz + j, sizeof fz);
    fx -= px;
    fy -= py;
    fz -= pz;
    __builtin_memcpy(p.fx + j, &fx, sizeof fx);
    __builtin_memcpy(p.fy + j, &fy, sizeof fy);
    __builtin_memcpy(p.fz + j, &fz, sizeof fz);
  }
  for (int l = 0; l < kLanes; l++) {
    out->fx += ax[l];
    out->fy += ay[l];
    out->fz += az[l];
    out->lj += ae[l];
    out->coulomb += ac[l];
  }
  return j;
}

}  // namespace
#endif
