#!/usr/bin/env bash
# Configures and builds into build/ (or $QIR_BUILD_DIR; QIR_BUILD_TYPE
# chooses the build type).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${QIR_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# QIR_CXX_FLAGS and QIR_LINK_FLAGS add compiler and linker flags (the
# sanitizer run uses them).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QIR_BUILD_TYPE:-RelWithDebInfo} \
  -DCMAKE_CXX_FLAGS="${QIR_CXX_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${QIR_LINK_FLAGS:-}" >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
