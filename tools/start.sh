#!/usr/bin/env bash
# Installs what is missing, builds Celvane and starts it on the bundled example.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
# Only the program: its data folder is committed and its resources are built
# with it; the tests and benchmarks wait for tools/test.sh.
BUILD_TARGET=celvane "$top/tools/build.sh"
exec "$top/tools/celvane" "${@:-$top/tests/fixtures/1ubq.pdb}"
