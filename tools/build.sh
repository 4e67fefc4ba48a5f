#!/usr/bin/env bash
# Configures and builds Celvane into build/ (or $1 with extra CMake flags after it);
# BUILD_TARGET names one target to build instead of all.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
