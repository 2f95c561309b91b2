#!/usr/bin/env bash
# Installs what is missing, builds the program, creates the demo installation
# under ./demo when there is none (or under $QIR_DEMO_DIR) and starts QIR_BANK
# on it, saying what it does at each step. The arguments go to QIR_BANK:
# password, station, "/U..." parameter.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QIR_BUILD_DIR:-$root/build}
demo=${QIR_DEMO_DIR:-$root/demo}

# A step's heading, and its further lines indented.
say() {
  printf '\n== %s\n' "$1"
  shift
  [ $# -eq 0 ] || printf '   %s\n' "$@"
}

# The build's output, with ninja's "[done/total]" lines folded into one
# progress line (rewritten in place on a terminal, every tenth part
# otherwise); every other line (compiler errors and warnings, CMake's
# messages) is shown as it comes.
progress() {
  local line done total percent shown=-1 open=0
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      done=${BASH_REMATCH[1]}
      total=${BASH_REMATCH[2]}
      percent=$((done * 100 / total))
      if [ -t 1 ]; then
        printf '\r   compiled %d of %d steps (%d %%)' "$done" "$total" "$percent"
        open=1
      elif [ $((percent / 10)) -ne "$shown" ]; then
        shown=$((percent / 10))
        printf '   compiled %d of %d steps (%d %%)\n' "$done" "$total" "$percent"
      fi
    else
      [ "$open" -eq 1 ] && printf '\n' && open=0
      printf '%s\n' "$line"
    fi
  done
  [ "$open" -eq 1 ] && printf '\n'
  return 0
}

say "1/4 Debian packages: installing those that the build and the program need and that are missing" \
  "(apt-get, through sudo when not run as root)."
"$root/scripts/install-deps.sh"

say "2/4 Building QIR_BANK, its print program and the demo generator in $build." \
  "The first build compiles about 300 files: 10 to 20 minutes on a typical 4-core machine." \
  "Later runs build only what changed."
export NINJA_STATUS='[%f/%t] '
if ! "$root/scripts/build.sh" --target QIR_BANK qir_make_demo 2>&1 | progress; then
  say "The build failed; the compiler's messages stand above."
  exit 1
fi

# The generator writes the configuration last: without it there is no demo yet.
if [ ! -f "$demo/QIR.CFG" ]; then
  say "3/4 Creating the demo installation in $demo (program, data and user files, sample code lists," \
    "statements and print forms)."
  "$build/tools/qir_make_demo" "$demo" >/dev/null
else
  say "3/4 The demo installation in $demo is there already (delete the folder to have it made anew)."
fi
demo=$(cd "$demo" && pwd)
export QIR_PROGRAM_DIR="$demo/"

say "4/4 Starting QIR_BANK on $demo." \
  "Demo users: SPRAVCE with password spravce; UCETNI with ucetni; the supervisor password is SUPERV." \
  "In dialogs Enter moves to the next field, F2 (or the underlined letter with Alt) confirms, Esc leaves."
# QIR.CFG of the directory current at the start names the work directory.
cd "$demo"
exec "$build/QIR_BANK" "$@"
