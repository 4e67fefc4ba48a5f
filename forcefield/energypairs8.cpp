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
// (The masked form: the plain one trips a false warning of this compiler.)
Eight RootEight(Eight v) { return Eight(_mm512_maskz_sqrt_pd(__mmask8(0xFF), __m512d(v))); }
}  // namespace

uint32_t EightPairs(const PairArrays &p, uint32_t i, uint32_t lo, uint32_t hi, double qa, bool coulomb,
                    PairSums *sum) {
  return LanePairs<Eight, 8, RootEight>(p, i, lo, hi, qa, coulomb, sum);
}
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
