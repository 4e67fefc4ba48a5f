// The kept pair loop eight atoms at a time, for machines with AVX-512.
#if defined(__x86_64__)
#include <immintrin.h>
// Only this file's own code takes the wider instructions; the caller picks
// it after asking the processor.  (clang reads no GCC target pragma.)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC target("avx512f")
#endif
#define CELVANE_PAIR_LANES
#include "forcefield/energypairlanes.h"

namespace {
typedef double Eight __attribute__((vector_size(64)));
typedef long long EightMask __attribute__((vector_size(64)));
// (The masked form: the plain one trips a false warning of this compiler.)
Eight RootEight(Eight v) { return Eight(_mm512_maskz_sqrt_pd(__mmask8(0xFF), __m512d(v))); }
}  // namespace

void EightPairRows(const PairArrays &p, const PairRow rows[2], bool coulomb, PairSums *sums) {
  PairRows<Eight, EightMask, 8, RootEight>(p, rows, coulomb, sums);
}
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
