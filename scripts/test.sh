#!/usr/bin/env bash
# Builds everything (or the targets QIR_BUILD_TARGETS names) and runs the
# whole test suite headless; arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=()
for t in ${QIR_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
"$root/scripts/build.sh" "${targets[@]}"
build=${QIR_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
# Each test runs once: a window test waits for the state it needs, not for
# a moment, so it passes on a fully loaded machine too.
ctest --test-dir "$build" --output-on-failure -j "${QIR_JOBS:-$(nproc)}" "$@"
