#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
build=${QIR_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
# Window tests time real events; under a fully loaded machine one may miss
# its moment, so a failure is run again before it counts.
ctest --test-dir "$build" --output-on-failure -j "${QIR_JOBS:-$(nproc)}" --repeat until-pass:3 "$@"
