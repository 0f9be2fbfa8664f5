#!/usr/bin/env bash
# Reading a compressed rotation as the program does (archive_cat: the archive feed, the text
# thrown away) against each format's own tool decompressing to /dev/null, on the same
# page-cached archive, as whole processes in turn (farm-bench; quote the median ratio).
# The log (256 MiB unless told) is written once and compressed at each tool's default level.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mib="${1:-256}"
cat_binary="${2:-$top/build/release/bench/source/archive_cat}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

log="$work/app.log"
awk -v bytes="$((mib << 20))" 'BEGIN {
    srand(7);
    while (written < bytes) {
        line = sprintf("2026-12-25T10:%02d:%02d.%03dZ INFO  [worker-%d] request %d served in %d ms",
            int(n / 60000) % 60, int(n / 1000) % 60, n % 1000, n % 16, n, int(rand() * 900));
        print line;
        written += length(line) + 1;
        n++;
    }
}' > "$log"

declare -A tools=([zst]="zstd -q -dc" [xz]="xz -dc" [bz2]="bzip2 -dc" [gz]="gzip -dc")
declare -A packers=([zst]="zstd -q -c" [xz]="xz -T0 -c" [bz2]="bzip2 -c" [gz]="gzip -c")
for format in zst gz xz bz2; do
    tool=${tools[$format]%% *}
    if ! command -v "$tool" > /dev/null; then
        echo "$format: $tool is not installed; skipped"
        continue
    fi
    archive="$log.$format"
    ${packers[$format]} "$log" > "$archive"
    cat "$archive" > /dev/null
    echo "== .$format ($(du -h "$archive" | cut -f1) from $mib MiB): archive_cat / ${tools[$format]}"
    farm-bench -n 5 --timeout 600 --vs "sh -c '${tools[$format]} $archive > /dev/null'" -- \
        "$cat_binary" "$archive"
done
