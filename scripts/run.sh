#!/usr/bin/env bash
# Installs what is missing, builds the program, creates the demo installation
# under ./demo when there is none (or under $QIR_DEMO_DIR) and starts QIR_BANK
# on it. The arguments go to QIR_BANK: password, station, "/U..." parameter.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QIR_BUILD_DIR:-$root/build}
demo=${QIR_DEMO_DIR:-$root/demo}
"$root/scripts/build.sh" --target QIR_BANK qir_make_demo >/dev/null
# The generator writes the configuration last: without it there is no demo yet.
if [ ! -f "$demo/QIR.CFG" ]; then
  "$build/tools/qir_make_demo" "$demo" >/dev/null
fi
demo=$(cd "$demo" && pwd)
export QIR_PROGRAM_DIR="$demo/"
# QIR.CFG of the directory current at the start names the work directory.
cd "$demo"
exec "$build/QIR_BANK" "$@"
