#!/usr/bin/env bash
# Configures and builds into build/ (or $QIR_BUILD_DIR; QIR_BUILD_TYPE
# chooses the build type).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${QIR_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths below the checkout are hashed relative to it, so clones in other
# folders share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# A miss compiles once: the dependencies come from the compiler's own -MD
# output, not from a second run of the preprocessor.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
# Room for the plain and the sanitizer flavour together.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
# QIR_CXX_FLAGS and QIR_LINK_FLAGS add compiler and linker flags (the
# sanitizer run uses them).
# QIR_UNITY_BATCH sets the source files per compile (cmake/QirLayer.cmake);
# the build folder keeps the last one given.
unity=()
[ -z "${QIR_UNITY_BATCH:-}" ] || unity=(-DQIR_UNITY_BATCH="$QIR_UNITY_BATCH")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QIR_BUILD_TYPE:-RelWithDebInfo} \
  -DCMAKE_CXX_FLAGS="${QIR_CXX_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${QIR_LINK_FLAGS:-}" "${unity[@]}" >/dev/null
# QIR_JOBS limits the parallel compiles (default: one per processor).
cmake --build "$build" -j "${QIR_JOBS:-$(nproc)}" "$@"
