#!/usr/bin/env bash
# The test suite (scripts/test.sh) built with AddressSanitizer, its leak
# check and UndefinedBehaviorSanitizer, in its own build folder. Records are
# packed byte layouts, so misaligned access (harmless on x86-64) is not
# reported. Line tables only (-g1) keep the stack traces readable at a
# third of the disk a full debug build takes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QIR_BUILD_DIR=${QIR_SANITIZE_BUILD_DIR:-$root/build-sanitized}
export QIR_BUILD_TYPE=None
export QIR_CXX_FLAGS="-O1 -g1 -fsanitize=address,undefined -fno-sanitize=alignment -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
export QIR_LINK_FLAGS="-fsanitize=address,undefined"
# The test programs only: the program, its tools and the benchmarks are built
# by the plain build.
export QIR_BUILD_TARGETS=qir_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
exec "$root/scripts/test.sh" "$@"
