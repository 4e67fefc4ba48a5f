#!/usr/bin/env bash
# Runs every unit test program of a build folder whole, side by side: one
# process per program rather than one per test.  Under AddressSanitizer a
# process takes about a third of a second to start, which for some 1,400 tests
# cost more than the tests themselves.  The programs known to take longest
# start first, cut into shards (one test or so each), so that no one of them
# holds up the end.  The gui and peer programs are left to ctest.
#   tools/unit-programs.sh BUILD-DIR [JOBS]
# Prints the output of every shard that fails; exits 1 when any does.
set -uo pipefail
dir=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
# The longest under the sanitizers, a minute or more each.
long="loadscale energykept sidechainfix debianpackages hbondscale quickfixcells mapread"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

mapfile -t programs < <(find "$dir/tests" -type f -name 'test_*' -perm -u+x \
                          ! -name '*_gui_test' ! -name '*_peer_test' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "unit-programs: no unit test programs in $dir/tests" >&2
  exit 1
fi

is_long() {
  local name
  name=$(basename "$1" | sed -E 's/^test_[a-z]+_(.*)_test$/\1/')
  case " $long " in *" $name "*) return 0 ;; esac
  return 1
}

# One line per process: the program, its shard and how many shards.
{
  for p in "${programs[@]}"; do
    if is_long "$p"; then for ((s = 0; s < 8; s++)); do echo "$p $s 8"; done; fi
  done
  for p in "${programs[@]}"; do
    is_long "$p" || echo "$p 0 1"
  done
} | (cd "$dir" && xargs -P "$jobs" -L 1 sh -c '
  log="'"$logs"'/$(basename "$0").$1.log"
  if GTEST_TOTAL_SHARDS="$2" GTEST_SHARD_INDEX="$1" timeout 900 "$0" --gtest_brief=1 >"$log" 2>&1; then
    echo ok >>"$log"
  else
    echo "FAILED: $(basename "$0") shard $1" >>"$log"
  fi')

failed=0
for log in "$logs"/*.log; do
  if grep -q '^FAILED: ' "$log"; then
    failed=$((failed + 1))
    echo "==== $(basename "$log" .log)"
    cat "$log"
  fi
done
passed=$(cat "$logs"/*.log | grep -o '^\[  PASSED  \] [0-9]*' | awk '{s += $4} END {print s + 0}')
echo "unit programs: ${#programs[@]}, shards failed: $failed, tests passed: $passed"
[ "$failed" -eq 0 ]
