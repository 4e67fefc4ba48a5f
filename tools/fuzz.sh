#!/usr/bin/env bash
# Builds the reader fuzz targets (build-fuzz/, clang, libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for SECONDS
# (default 30), JOBS targets side by side (default: half the cores, at most 4).
#   tools/fuzz.sh [SECONDS] [TARGET...]
# Corpora grow in build-fuzz/corpus/<target>, seeded from tests/fuzz/<target>/seeds
# and regressions.  Any crash, leak, hang or sanitizer report fails the run; the
# input that found it is left in build-fuzz/findings/<target>/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
dir=${CELVANE_FUZZ_BUILD:-$top/build-fuzz}
cores=$(nproc)
jobs=${JOBS:-$(( cores / 2 > 4 ? 4 : (cores / 2 < 1 ? 1 : cores / 2) ))}

if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi
cmake -S "$top" -B "$dir" -G Ninja -DCELVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j "$cores" --target fuzz_targets

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in "$top"/tests/fuzz/*/seeds; do targets+=("$(basename "$(dirname "$d")")"); done
fi

symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
export ASAN_SYMBOLIZER_PATH="$symbolizer"
# A small quarantine keeps four targets side by side within memory.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local t=$1 corpus="$dir/corpus/$1" found="$dir/findings/$1" log="$dir/logs/$1.log"
  # A target that crashes cannot remove its private folder: it lives here and goes after.
  local tmp="$dir/tmp/$t"
  mkdir -p "$corpus" "$found" "$dir/logs" "$tmp"
  local dict=()
  [ -f "$top/tests/fuzz/$t/dict" ] && dict=(-dict="$top/tests/fuzz/$t/dict")
  # A target whose seeds are whole entries may cap its inputs: past a few
  # thousand bytes an entry only repeats the records before, and past its
  # head and a dozen lines a loop list only repeats lines (each of which a
  # sort builds and rates), and past its head and a few dozen residues a
  # sequence only repeats residues (each of which the load builds a side
  # chain for).
  local max_len=70000
  [ -f "$top/tests/fuzz/$t/max_len" ] && max_len=$(cat "$top/tests/fuzz/$t/max_len")
  local extra=()
  [ -d "$top/tests/fuzz/$t/regressions" ] && extra=("$top/tests/fuzz/$t/regressions")
  # Entropic scheduling keeps a frequency for every feature of every run; an
  # input here runs tens of thousands of edges, and updating those counts was
  # up to a sixth of a reader's time, so the plain scheduling is used.
  # The program's remarks go to standard output and error: only the fuzzer's own lines are kept.
  local status=0
  (cd "$tmp" && TMPDIR="$tmp" exec "$dir/tests/fuzz/fuzz_$t" "$corpus" "$top/tests/fuzz/$t/seeds" "${extra[@]}" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -close_fd_mask=3 -print_final_stats=1 -entropic=0 -artifact_prefix="$found/" >"$log" 2>&1) || status=$?
  rm -rf "$tmp"
  if [ $status -eq 0 ]; then
    local runs rate
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    rate=$(grep -m1 -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "== $t: no finding in ${seconds}s (${runs:-?} runs, ${rate:-?} inputs a second)"
  else
    echo "== $t: FINDING (see $log and $found/)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20
    return 1
  fi
}
export -f run_one
export dir top seconds

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
