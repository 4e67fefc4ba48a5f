// The pair loop of the kept non-bonded pass over several atoms at once.  The
// loop is written once here and compiled for each vector width in a file of
// its own (energypairs4.cpp, energypairs8.cpp) with that width's machine
// instructions; the kept pass picks the widest the machine has.  This header
// holds only plain records, declarations and a template in a nameless
// namespace, so nothing built for a wide machine is shared with other files.
#pragma once
#include <cstdint>

// Running sums of a pass.
struct PairSums {
  double lj, coulomb;
};

// The arrays of one evaluation, read and written through pointers that
// alias nothing else, so the sums stay in registers.  Every array holds
// `stride` entries: the `count` atoms, then padding that a loop may read a
// whole width past the last atom and that takes part in no pair.
struct PairArrays {
  const double *__restrict x, *__restrict y, *__restrict z, *__restrict charge;
  double *__restrict fx, *__restrict fy, *__restrict fz;
  // Six times the Lennard-Jones parameters of a normal pair: column t
  // holds, for every atom j, those of an atom of type t with j
  // (col12[t * stride + j]).
  const double *__restrict col12, *__restrict col6;
  // When the groups' energies are asked for (else null): each atom's sum of
  // its pairs' whole energies, the Lennard-Jones ones six times over.
  double *__restrict ljShare, *__restrict coulombShare;
  uint32_t count, stride;
};

// One atom's row of pairs: its charge factor (Coulomb factor x charge), its
// type's columns, and its excluded and 1-4 partners (in rising order), whose
// pairs the row leaves out.
struct PairRow {
  uint32_t atom;
  double qa;
  const double *c12, *c6;
  const uint32_t *skip, *skipEnd;
};

// The normal pairs of atom i = rows[0].atom and of atom i + 1 = rows[1].atom
// with every later atom, forces added to the arrays (those of the two rows'
// own atoms too), energies to *sums (the Lennard-Jones sum six times the
// energy).  Only on machines with the width's
// instructions.
void FourPairRows(const PairArrays &p, const PairRow rows[2], bool coulomb, PairSums *sums);
void EightPairRows(const PairArrays &p, const PairRow rows[2], bool coulomb, PairSums *sums);

#ifdef CELVANE_PAIR_LANES
namespace {

// A row's sums over its partners: force, and energies (Lennard-Jones six
// times over).
template <class Lanes>
struct RowAcc {
  Lanes x, y, z, e, c;
};
// A block of partners: their forces, and their energy shares when kept.
template <class Lanes>
struct PartnerBlock {
  Lanes fx, fy, fz, e, c;
};

// The pairs of one row with kLanes partners: PairKernel's terms with 1/r^2
// divided out first and the parameters six times over; where keep is given,
// the lanes it clears add exactly nothing (their parameters and charge zero,
// their distance a harmless 1).
template <class Lanes, class Mask, Lanes (*Root)(Lanes), bool kShares>
inline void RowLanes(const Lanes &xi, const Lanes &yi, const Lanes &zi, const Lanes &xj, const Lanes &yj,
                     const Lanes &zj, Lanes c12, Lanes c6, Lanes q, const Mask *keep, bool coulomb, RowAcc<Lanes> *row,
                     PartnerBlock<Lanes> *b) {
  const Lanes zero = {};
  const Lanes dx = xi - xj, dy = yi - yj, dz = zi - zj;
  Lanes r2 = dx * dx + dy * dy + dz * dz;
  if (keep) {
    r2 = *keep ? r2 : zero + 1;
    c12 = *keep ? c12 : zero;
    c6 = *keep ? c6 : zero;
    q = *keep ? q : zero;
  }
  const Lanes dd = 1 / r2, e6 = dd * dd * dd;
  // u - c6 is six times the pair's energy over e6, u + (u - c6) six times
  // the force's bracket.
  const Lanes u = c12 * e6, v = u - c6, e = e6 * v;
  row->e += e;
  if (kShares) b->e += e;
  Lanes t = e6 * (u + v);
  if (coulomb) {
    const Lanes ec = q * Root(dd);
    t += ec;
    row->c += ec;
    if (kShares) b->c += ec;
  }
  const Lanes s = dd * t;
  const Lanes px = dx * s, py = dy * s, pz = dz * s;
  row->x += px;
  row->y += py;
  row->z += pz;
  b->fx -= px;
  b->fy -= py;
  b->fz -= pz;
}

// The lanes of the block [j, j + kLanes) that a row takes: partners after
// its atom, before the padding and not on its skip list (the cursor moves
// past those met).
template <int kLanes>
inline unsigned RowKeep(uint32_t atom, uint32_t j, uint32_t count, const uint32_t **skip, const uint32_t *skipEnd) {
  unsigned keep = (1u << kLanes) - 1;
  if (j + kLanes > count) keep &= (1u << (count - j)) - 1;
  if (atom >= j) keep &= ~((2u << (atom - j)) - 1);
  for (; *skip != skipEnd && **skip < j + kLanes; ++*skip) keep &= ~(1u << (**skip - j));
  return keep;
}

// Lanes is a vector of kLanes doubles, Mask one of kLanes 64-bit integers;
// Root the square root, lane by lane (the divider has room for it beside
// the division; an estimate refined by multiplications was slower).  The
// two rows share each block's loads and the partners' forces; a block
// where a row starts or skips a partner clears those lanes.  The sums
// gather lane by lane and are added up at the end.
template <class Lanes, class Mask, int kLanes, Lanes (*Root)(Lanes), bool kShares>
void LaneRows(const PairArrays &p, const PairRow rows[2], bool coulomb, PairSums *sums) {
  const Lanes zero = {};
  const uint32_t i0 = rows[0].atom, i1 = rows[1].atom;
  const Lanes xi0 = zero + p.x[i0], yi0 = zero + p.y[i0], zi0 = zero + p.z[i0];
  const Lanes xi1 = zero + p.x[i1], yi1 = zero + p.y[i1], zi1 = zero + p.z[i1];
  const double *c12a = rows[0].c12, *c6a = rows[0].c6, *c12b = rows[1].c12, *c6b = rows[1].c6;
  const double qa0 = rows[0].qa, qa1 = rows[1].qa;
  const uint32_t *skip0 = rows[0].skip, *skip1 = rows[1].skip;
  Mask bit;
  for (int l = 0; l < kLanes; l++) bit[l] = 1ll << l;
  RowAcc<Lanes> row0 = {zero, zero, zero, zero, zero}, row1 = row0;
  for (uint32_t j = i0 + 1; j < p.count; j += kLanes) {
    Lanes xj, yj, zj, q, c12x, c6x, c12y, c6y;
    PartnerBlock<Lanes> b;
    __builtin_memcpy(&xj, p.x + j, sizeof xj);
    __builtin_memcpy(&yj, p.y + j, sizeof yj);
    __builtin_memcpy(&zj, p.z + j, sizeof zj);
    __builtin_memcpy(&q, p.charge + j, sizeof q);
    __builtin_memcpy(&c12x, c12a + j, sizeof c12x);
    __builtin_memcpy(&c6x, c6a + j, sizeof c6x);
    __builtin_memcpy(&c12y, c12b + j, sizeof c12y);
    __builtin_memcpy(&c6y, c6b + j, sizeof c6y);
    __builtin_memcpy(&b.fx, p.fx + j, sizeof b.fx);
    __builtin_memcpy(&b.fy, p.fy + j, sizeof b.fy);
    __builtin_memcpy(&b.fz, p.fz + j, sizeof b.fz);
    if (kShares) {
      __builtin_memcpy(&b.e, p.ljShare + j, sizeof b.e);
      __builtin_memcpy(&b.c, p.coulombShare + j, sizeof b.c);
    }
    const bool plain = j > i1 && j + kLanes <= p.count && (skip0 == rows[0].skipEnd || *skip0 >= j + kLanes) &&
                       (skip1 == rows[1].skipEnd || *skip1 >= j + kLanes);
    if (plain) {
      RowLanes<Lanes, Mask, Root, kShares>(xi0, yi0, zi0, xj, yj, zj, c12x, c6x, qa0 * q, nullptr, coulomb, &row0,
                                           &b);
      RowLanes<Lanes, Mask, Root, kShares>(xi1, yi1, zi1, xj, yj, zj, c12y, c6y, qa1 * q, nullptr, coulomb, &row1,
                                           &b);
    } else {
      const Mask keep0 = (bit & static_cast<long long>(RowKeep<kLanes>(i0, j, p.count, &skip0, rows[0].skipEnd))) != 0;
      const Mask keep1 = (bit & static_cast<long long>(RowKeep<kLanes>(i1, j, p.count, &skip1, rows[1].skipEnd))) != 0;
      RowLanes<Lanes, Mask, Root, kShares>(xi0, yi0, zi0, xj, yj, zj, c12x, c6x, qa0 * q, &keep0, coulomb, &row0,
                                           &b);
      RowLanes<Lanes, Mask, Root, kShares>(xi1, yi1, zi1, xj, yj, zj, c12y, c6y, qa1 * q, &keep1, coulomb, &row1,
                                           &b);
    }
    __builtin_memcpy(p.fx + j, &b.fx, sizeof b.fx);
    __builtin_memcpy(p.fy + j, &b.fy, sizeof b.fy);
    __builtin_memcpy(p.fz + j, &b.fz, sizeof b.fz);
    if (kShares) {
      __builtin_memcpy(p.ljShare + j, &b.e, sizeof b.e);
      __builtin_memcpy(p.coulombShare + j, &b.c, sizeof b.c);
    }
  }
  double f[2][5] = {};
  for (int l = 0; l < kLanes; l++) {
    const double one[2][5] = {{row0.x[l], row0.y[l], row0.z[l], row0.e[l], row0.c[l]},
                              {row1.x[l], row1.y[l], row1.z[l], row1.e[l], row1.c[l]}};
    for (int r = 0; r < 2; r++)
      for (int m = 0; m < 5; m++) f[r][m] += one[r][m];
  }
  for (int r = 0; r < 2; r++) {
    const uint32_t i = rows[r].atom;
    p.fx[i] += f[r][0];
    p.fy[i] += f[r][1];
    p.fz[i] += f[r][2];
    sums->lj += f[r][3];
    sums->coulomb += f[r][4];
    if (kShares) {
      p.ljShare[i] += f[r][3];
      p.coulombShare[i] += f[r][4];
    }
  }
}

// Both forms of the loop: with the groups' energies (p.ljShare set) or not.
template <class Lanes, class Mask, int kLanes, Lanes (*Root)(Lanes)>
void PairRows(const PairArrays &p, const PairRow rows[2], bool coulomb, PairSums *sums) {
  if (p.ljShare)
    LaneRows<Lanes, Mask, kLanes, Root, true>(p, rows, coulomb, sums);
  else
    LaneRows<Lanes, Mask, kLanes, Root, false>(p, rows, coulomb, sums);
}

}  // namespace
#endif
