#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and runs every test twice,
# once in an ordinary build and once under AddressSanitizer and UndefinedBehaviorSanitizer,
# both with warnings as errors, checks the formatting of every C++ file, and checks that no
# library includes the headers of one it does not link and that no new member carries a type
# prefix.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/install-deps.sh"

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_suite() { # name, extra cmake options...
    local dir="$top/build/$1"; shift
    cmake -S "$top" -B "$dir" -G Ninja -DSKIMTRAIL_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

echo "== ordinary build"
run_suite release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKIMTRAIL_BUILD_BENCHMARKS=ON
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DSKIMTRAIL_SANITIZE=ON
echo "== formatting"
"$top/tools/check-format.sh"
echo "== includes and names"
"$top/tools/check-includes.sh"
"$top/tools/check-names.sh"
