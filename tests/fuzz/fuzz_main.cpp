// The libFuzzer entry of one reader target; CELVANE_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/harness.h"

static FuzzEntry entry;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const FuzzTarget *t = FindFuzzTarget(CELVANE_FUZZ_TARGET);
  if (!t) {
    fprintf(stderr, "no fuzz target %s\n", CELVANE_FUZZ_TARGET);
    abort();
  }
  entry = t->run;
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) { return entry(data, size); }
