#!/usr/bin/env bash
# Runs the unit test programs of a build folder side by side, a process for
# about a hundred tests rather than one per test: under AddressSanitizer a
# process takes about a third of a second to start, which for some 1,400
# tests cost more than the tests themselves.  Every fixture starts from the
# same reset, so a process may take any tests of its program: each program is
# cut by GoogleTest's own sharding.  The tests known to take longest (a minute
# or more each) run one to a process and start first, so that no one of them
# holds up the end.  (Measured on 8 cores, idle: 132-169 s and 553-608 s of
# processor time against 180 s and 704 s with a process per test file; at a
# load of 10 to 40: 133-217 s against 298-509 s.)  The gui and peer programs
# are left to ctest.  A shard's time limit only ends a hang: it is sized for
# the longest shard on a machine loaded six times over (QuickFixCells, a
# minute idle, ran past 900 s there).
#   tools/unit-programs.sh BUILD-DIR [JOBS]
# Prints the output of every shard that fails; exits 1 when any does.
set -uo pipefail
dir=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
# GoogleTest suites of the longest tests under the sanitizers.
export LONG_SUITES="LoadScale KeptNonBonded SidechainFixTest DebianPackages ClashCellList HBondTableRoom
  PackedSearch PackedSearchEdges QuickFixCells MapReadTest"
export PER_SHARD=100
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

mapfile -t programs < <(find "$dir/tests" -type f -name 'test_*' -perm -u+x \
                          ! -name 'test_*_gui' ! -name 'test_*_peer' \
                          ! -name '*_gui_test' ! -name '*_peer_test' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "unit-programs: no unit test programs in $dir/tests" >&2
  exit 1
fi

# Each program lists its tests with the file each comes from.
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} sh -c \
  '"$1" --gtest_list_tests --gtest_output="json:$2/$(basename "$1").json" >/dev/null 2>&1' _ {} "$logs"

# One line per process: its number, the program, its filter (a long test, or
# every test but the long ones), its shard and how many shards; the long
# tests first.
plan="$logs/plan"
/usr/bin/python3 - "$logs" "${programs[@]}" >"$plan" <<'PLAN'
import json, os, sys
logs, programs = sys.argv[1], sys.argv[2:]
long_suites = set(os.environ["LONG_SUITES"].split())
per_shard = int(os.environ["PER_SHARD"])
first, rest = [], []
for program in programs:
    listing = os.path.join(logs, os.path.basename(program) + ".json")
    if not os.path.exists(listing):  # it could not list: run it whole, to show why
        rest.append((program, "*", 1, 1))
        continue
    long, count = [], 0
    for suite in json.load(open(listing))["testsuites"]:
        if suite["name"].split("/")[-1] in long_suites:
            long += [suite["name"] + "." + t["name"] for t in suite["testsuite"]]
        else:
            count += len(suite["testsuite"])
    first += [(program, name, 1, 1) for name in long]
    if count:
        pattern = "*" + ("-" + ":".join(long) if long else "")
        rest.append((program, pattern, -(-count // per_shard), count))
rest.sort(key=lambda r: -r[3])
n = 0
for program, pattern, shards, _ in first + rest:
    for s in range(shards):
        n += 1
        print(n, program, pattern, s, shards)
PLAN

(cd "$dir" && xargs -P "$jobs" -L 1 sh -c '
  log="'"$logs"'/$0.$(basename "$1").log"
  if GTEST_FILTER="$2" GTEST_TOTAL_SHARDS="$4" GTEST_SHARD_INDEX="$3" timeout 1800 "$1" --gtest_brief=1 >"$log" 2>&1; then
    echo ok >>"$log"
  else
    echo "FAILED: $(basename "$1") $2 shard $3 of $4" >>"$log"
  fi' <"$plan")

failed=0
for log in "$logs"/*.log; do
  if grep -q '^FAILED: ' "$log"; then
    failed=$((failed + 1))
    echo "==== $(basename "$log" .log)"
    cat "$log"
  fi
done
passed=$(cat "$logs"/*.log | grep -o '^\[  PASSED  \] [0-9]*' | awk '{s += $4} END {print s + 0}')
echo "unit programs: ${#programs[@]}, shards: $(wc -l <"$plan"), shards failed: $failed, tests passed: $passed"
[ "$failed" -eq 0 ]
