#!/usr/bin/env bash
# Installs what is missing, builds Celvane and runs every test: unit, gui (under
# a private Xvfb) and peer; then the unit tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
jobs=$(nproc)

"$top/tools/build.sh" "$top/build-asan" -DCELVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== unit tests with sanitizers"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -L unit --output-on-failure -j "$jobs")

"$top/tools/build.sh" "$top/build"
echo "== all tests (gui under Xvfb)"
cd "$top/build"
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" \
  ctest --output-on-failure -j "$jobs"
