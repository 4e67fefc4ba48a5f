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
sanitized="$asan/unit-programs.log"
# Only the unit tests run under the sanitizers, so only they are built.
build_sanitized() {
  BUILD_TARGET=unit_tests "$top/tools/build.sh" "$asan" -DCELVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
run_sanitized() {
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ASAN_SYMBOLIZER_PATH="$symbolizer" "$top/tools/unit-programs.sh" "$asan" "$jobs"
}

# With eight cores or more the sanitizer build and run go on beside ctest:
# the gui tests spend much of their time waiting on the program they drive,
# which leaves cores free.  On fewer cores everything takes its turn, so
# that the gui tests' waits never meet a machine loaded twice over.
sanitizer_status=0
sanitizer_run=
mkdir -p "$asan"
if [ "$jobs" -ge 8 ]; then
  "$top/tools/build.sh" "$top/build"
  echo "== sanitizer build and unit tests with sanitizers (a process per test file), beside all tests"
  # The build's log is shown only when it fails.
  {
    build_sanitized >"$asan/build.log" 2>&1 || { cat "$asan/build.log"; exit 1; }
    run_sanitized
  } >"$sanitized.tmp" 2>&1 &
  sanitizer_run=$!
else
  build_sanitized
  "$top/tools/build.sh" "$top/build"
  echo "== unit tests with sanitizers (a process per test file)"
  run_sanitized >"$sanitized.tmp" 2>&1 || sanitizer_status=$?
fi

echo "== all tests (each gui test under an Xvfb of its own)"
status=0
# Two slots a processor: a unit or peer test takes two, a gui test one
# (tests/CMakeLists.txt).
(cd "$top/build" && ctest --output-on-failure -j "$((2 * jobs))") || status=$?
if [ -n "$sanitizer_run" ]; then
  wait "$sanitizer_run" || sanitizer_status=$?
fi
mv "$sanitized.tmp" "$sanitized"
echo "== sanitizer build and unit tests with sanitizers"
cat "$sanitized"
[ "$sanitizer_status" -eq 0 ] || status=1
# What each failed test said of its failure, again at the end where a log
# cut short still shows it: for each test ctest failed, its name, then
# gtest's report of each failure (the line naming the file and line, what
# was expected, the traces after it) up to the test's FAILED line; a test
# that ended without one (a crash, a timeout) shows the last lines of its
# output instead.
if [ "$status" -ne 0 ] && [ -f "$top/build/Testing/Temporary/LastTest.log" ]; then
  echo "== why the failed tests failed"
  awk 'function start(n) { name = n; held = 0; tail = 0; output = 0; report = 0 }
       { sub(/\r$/, "") }
       /^[0-9]+\/[0-9]+ Testing: / { start($3); next }
       /^Output:$/ { output = 1; next }
       output == 1 && /^-+$/ { output = 2; next }
       /^<end of output>$/ { output = 0; next }
       /^Test Failed/ {
         print "-- " name
         if (held) for (i = 0; i < held; i++) print keep[i]
         else {
           print "   (no gtest failure report; the output ended:)"
           for (i = (tail > 12 ? tail - 12 : 0); i < tail; i++) print "   " last[i % 12]
         }
         next
       }
       !output { next }
       { last[tail % 12] = $0; tail++ }
       /: Failure$/ { report = 1 }
       report && held < 40 { keep[held++] = $0 }
       report && /^\[  FAILED  \] / { report = 0 }' \
    "$top/build/Testing/Temporary/LastTest.log" || true
fi
exit "$status"
