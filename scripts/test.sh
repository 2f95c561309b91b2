#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
build=${QIR_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
# Each test runs once: a window test waits for the state it needs, not for
# a moment, so it passes on a fully loaded machine too.
ctest --test-dir "$build" --output-on-failure -j "${QIR_JOBS:-$(nproc)}" "$@"
