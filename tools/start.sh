#!/usr/bin/env bash
# Installs what is missing, builds Celvane and starts it on the bundled example.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
"$top/tools/build.sh"
exec "$top/tools/celvane" "${@:-$top/tests/fixtures/1ubq.pdb}"
