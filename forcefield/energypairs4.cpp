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
Four RootFour(Four v) { return Four(_mm256_sqrt_pd(__m256d(v))); }
}  // namespace

uint32_t FourPairs(const PairArrays &p, uint32_t i, uint32_t lo, uint32_t hi, double qa, bool coulomb,
                   PairSums *sum) {
  return LanePairs<Four, 4, RootFour>(p, i, lo, hi, qa, coulomb, sum);
}
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
