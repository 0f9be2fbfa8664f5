#!/usr/bin/env bash
# Applying a new filter stack against ripgrep on the same log, in the same run. The log (1 GiB
# unless told, written by search_bench) is read through once so that it is in the page cache.
# For each rule:
#   ours: filter_stack_bench loads the log into a store (not timed) and times SetRules until
#         the workers are done and the rows are made; best of the runs.
#   rg:   the whole `rg -c` process for the rule's pattern, by the wall clock of this shell;
#         best of the runs.
# Both must count the same matching lines. Prints each time and ours / rg.
set -euo pipefail

usage() {
    cat <<USAGE
Usage: $(basename "$0") [--mib N] [--runs N] [--log PATH] [BUILD]
  --mib N      size of the generated log in MiB (default 1024)
  --runs N     runs of each side; the best counts (default 5)
  --log PATH   where the log is written (default: a temporary file, removed at the end)
  BUILD        the build folder (default: build/release)
USAGE
}

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mib=1024
runs=5
log=""
build="$top/build/release"
while [ $# -gt 0 ]; do
    case "$1" in
        --mib) mib="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --log) log="$2"; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) build="$1"; shift ;;
    esac
done
stack="$build/bench/search/filter_stack_bench"
maker="$build/bench/search/search_bench"
command -v rg >/dev/null || { echo "ripgrep (rg) is not installed: tools/install-deps.sh" >&2; exit 1; }
for binary in "$stack" "$maker"; do
    [ -x "$binary" ] || { echo "$binary not found: build with -DSKIMTRAIL_BUILD_BENCHMARKS=ON" >&2; exit 1; }
done

. "$top/bench/search/ripgrep_side.sh"
prepare_log "$maker"
compare() { # name, action, kind, pattern, rg arguments...
    local name="$1" action="$2" kind="$3" pattern="$4"; shift 4
    local ours count rows seconds call_ms rg_time rg_count
    ours="$("$stack" "$log" "$action" "$kind" "$pattern" --runs "$runs")"
    count="$(sed -nE 's/^lines=.* matching=([0-9]+).*/\1/p' <<<"$ours")"
    rows="$(sed -nE 's/^lines=.* rows=([0-9]+).*/\1/p' <<<"$ours")"
    seconds="$(sed -nE 's/^lines=.* seconds=([0-9.]+).*/\1/p' <<<"$ours")"
    call_ms="$(sed -nE 's/^lines=.* call_ms=([0-9.]+).*/\1/p' <<<"$ours")"
    rg_time="$(best_rg "$@" "$pattern")"
    rg_count="$(rg "$@" "$pattern" "$log")"
    if [ "$count" != "$rg_count" ]; then
        echo "$name: ours counts $count matching lines, rg $rg_count" >&2
        exit 1
    fi
    printf '%s: %s matching, %s rows; ours %.4f s, rg -c %.4f s; ours / rg = %.2f; the window held %.2f ms at most\n' \
        "$name" "$count" "$rows" "$seconds" "$rg_time" "$(echo "$seconds / $rg_time" | bc -l)" "$call_ms"
}
compare "hide literal 'heartbeat'" hide literal 'heartbeat' -c -F
compare "show only regex 'ERROR.*(queue|slow)'" show-only regex 'ERROR.*(queue|slow)' -c
