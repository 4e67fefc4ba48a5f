// The kept pair loop four atoms at a time, for machines with AVX.
#if defined(__x86_64__)
#include <immintrin.h>
// Only this file's own code takes the wider instructions; the caller picks
// it after asking the processor.  (clang reads no GCC target pragma.)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC target("avx")
#endif
#define CELVANE_PAIR_LANES
#include "forcefield/energypairlanes.h"

namespace {
typedef double Four __attribute__((vector_size(32)));
typedef long long FourMask __attribute__((vector_size(32)));
Four RootFour(Four v) { return Four(_mm256_sqrt_pd(__m256d(v))); }
}  // namespace

void FourPairRows(const PairArrays &p, const PairRow rows[2], bool coulomb, PairSums *sums) {
  PairRows<Four, FourMask, 4, RootFour>(p, rows, coulomb, sums);
}
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
