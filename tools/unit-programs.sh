#!/usr/bin/env bash
# Runs the unit test programs of a build folder side by side, a process for
# the tests of each test file rather than one per test: under AddressSanitizer
# a process takes about a third of a second to start, which for some 1,400
# tests cost more than the tests themselves.  A program holds the test files
# of a folder, whose tests leave state behind for the next (as one file's
# fixture never expected another's), so each process keeps to one file.  A
# file of many tests is cut into shards of a dozen or so, and the tests known
# to take longest (a minute or more each) run one to a process and start
# first, so that no one of them holds up the end.  The gui and peer programs
# are left to ctest.
#   tools/unit-programs.sh BUILD-DIR [JOBS]
# Prints the output of every shard that fails; exits 1 when any does.
set -uo pipefail
dir=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
# GoogleTest suites of the longest tests under the sanitizers.
export LONG_SUITES="LoadScale KeptNonBonded SidechainFixTest DebianPackages ClashCellList HBondTableRoom
  PackedSearch PackedSearchEdges QuickFixCells MapReadTest"
export PER_SHARD=12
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

# One line per process: the program, its filter (the suites of one file),
# its shard and how many shards; the long tests first.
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
    files = {}  # file -> [suites, test count], in the order of the listing
    for suite in json.load(open(listing))["testsuites"]:
        entry = files.setdefault(suite["testsuite"][0]["file"], [[], 0])
        entry[0].append(suite["name"])
        entry[1] += len(suite["testsuite"])
    for suites, count in files.values():
        pattern = ":".join(s + ".*" for s in suites)
        if any(s.split("/")[-1] in long_suites for s in suites):
            first.append((program, pattern, count, count))
        else:
            rest.append((program, pattern, -(-count // per_shard), count))
rest.sort(key=lambda r: -r[3])
for program, pattern, shards, _ in first + rest:
    for s in range(shards):
        print(program, pattern, s, shards)
PLAN

(cd "$dir" && xargs -P "$jobs" -L 1 sh -c '
  log="'"$logs"'/$(basename "$0").$(echo "$1" | cut -d. -f1 | tr / _).$2.log"
  if GTEST_FILTER="$1" GTEST_TOTAL_SHARDS="$3" GTEST_SHARD_INDEX="$2" timeout 900 "$0" --gtest_brief=1 >"$log" 2>&1; then
    echo ok >>"$log"
  else
    echo "FAILED: $(basename "$0") $1 shard $2 of $3" >>"$log"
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
