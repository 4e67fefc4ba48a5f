#!/usr/bin/env bash
# Installs what is missing, builds Celvane and runs every test: unit, gui (each
# under an Xvfb of its own, side by side) and peer; and beside them the unit
# tests again with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# float-to-integer casts included).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
jobs=$(nproc)

# clang: its UndefinedBehaviorSanitizer also checks float-to-integer casts.
# A build folder configured for another compiler starts afresh: CMake would
# switch compilers by dropping the cache, and the sanitizer option with it.
asan="$top/build-asan"
if [ -f "$asan/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$asan/CMakeCache.txt"; then
  rm -rf "$asan"
fi
# Only the unit tests run here, so only they are built.
BUILD_TARGET=unit_tests "$top/tools/build.sh" "$asan" -DCELVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
"$top/tools/build.sh" "$top/build"

# With eight cores or more the sanitizer run goes on beside ctest: the gui
# tests spend much of their time waiting on their X servers, which leaves
# cores free.  On fewer cores the two take turns, so that the gui tests'
# waits never meet a machine loaded twice over.
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
sanitized="$asan/unit-programs.log"
run_sanitized() {
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ASAN_SYMBOLIZER_PATH="$symbolizer" "$top/tools/unit-programs.sh" "$asan" "$jobs" >"$sanitized" 2>&1
}
sanitizer_status=0
if [ "$jobs" -ge 8 ]; then
  echo "== unit tests with sanitizers (a process per test file), beside all tests"
  run_sanitized &
  sanitizer_run=$!
else
  echo "== unit tests with sanitizers (a process per test file)"
  run_sanitized || sanitizer_status=$?
  sanitizer_run=
fi

echo "== all tests (each gui test under an Xvfb of its own)"
status=0
(cd "$top/build" && ctest --output-on-failure -j "$jobs") || status=$?
if [ -n "$sanitizer_run" ]; then
  wait "$sanitizer_run" || sanitizer_status=$?
fi
echo "== unit tests with sanitizers"
cat "$sanitized"
[ "$sanitizer_status" -eq 0 ] || status=1
exit "$status"
