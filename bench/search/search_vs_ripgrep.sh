#!/usr/bin/env bash
# The line scan against ripgrep on the same log, in the same run. The log (1 GiB unless told)
# is written once, then read through so that it is in the page cache. For each pattern:
#   ours: search_bench loads the log into a store (not timed) and times ScanLines over all of
#         its lines, on every core, in the process; best of the runs.
#   rg:   the whole `rg -c` process (start, reading the page-cached file, exit), by the wall
#         clock of this shell; best of the runs.
# Both must count the same matching lines. Prints each time and ours / rg; then what matching
# a poll's new 64 KiB costs at the end of the whole log against the same bytes alone.
set -euo pipefail

usage() {
    cat <<USAGE
Usage: $(basename "$0") [--mib N] [--runs N] [--threads N] [--log PATH] [BINARY]
  --mib N      size of the generated log in MiB (default 1024)
  --runs N     runs of each side; the best counts (default 5)
  --threads N  workers of the line scan (default: one per core)
  --log PATH   where the log is written (default: a temporary file, removed at the end)
  BINARY       search_bench (default: build/release/bench/search/search_bench)
USAGE
}

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mib=1024
runs=5
threads=0
log=""
binary="$top/build/release/bench/search/search_bench"
while [ $# -gt 0 ]; do
    case "$1" in
        --mib) mib="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --threads) threads="$2"; shift 2 ;;
        --log) log="$2"; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) binary="$1"; shift ;;
    esac
done
command -v rg >/dev/null || { echo "ripgrep (rg) is not installed: tools/install-deps.sh" >&2; exit 1; }
[ -x "$binary" ] || { echo "$binary not found: build with -DSKIMTRAIL_BUILD_BENCHMARKS=ON" >&2; exit 1; }

. "$top/bench/search/ripgrep_side.sh"
prepare_log "$binary"
compare() { # name, kind, pattern, rg arguments...
    local name="$1" kind="$2" pattern="$3"; shift 3
    local ours rg_time count seconds used
    ours="$("$binary" "$log" "$kind" "$pattern" --threads "$threads" --runs "$runs")"
    count="$(sed -nE 's/^lines=.* matching=([0-9]+).*/\1/p' <<<"$ours")"
    seconds="$(sed -nE 's/^lines=.* seconds=([0-9.]+).*/\1/p' <<<"$ours")"
    used="$(sed -nE 's/^lines=.* threads=([0-9]+).*/\1/p' <<<"$ours")"
    rg_time="$(best_rg "$@" "$pattern")"
    rg_count="$(rg "$@" "$pattern" "$log")"
    if [ "$count" != "$rg_count" ]; then
        echo "$name: ours counts $count matching lines, rg $rg_count" >&2
        exit 1
    fi
    printf '%s: %s lines; ours %.4f s on %s threads, rg %.4f s; ours / rg = %.2f\n' \
        "$name" "$count" "$seconds" "$used" "$rg_time" "$(echo "$seconds / $rg_time" | bc -l)"
    local poll appended alone
    poll="$(sed -nE 's/.*poll_bytes=([0-9]+).*/\1/p' <<<"$ours")"
    appended="$(sed -nE 's/.*appended_seconds=([0-9.]+).*/\1/p' <<<"$ours")"
    alone="$(sed -nE 's/.*alone_seconds=([0-9.]+).*/\1/p' <<<"$ours")"
    printf '  a poll of %s bytes after the whole log: %.1f us, in a store of its own: %.1f us; ratio %.2f\n' \
        "$poll" "$(echo "$appended * 1000000" | bc -l)" "$(echo "$alone * 1000000" | bc -l)" \
        "$(echo "$appended / $alone" | bc -l)"
}
compare "regex 'ERROR.*(queue|slow)'" regex 'ERROR.*(queue|slow)' -c
compare "literal 'slow query'" literal 'slow query' -c -F
