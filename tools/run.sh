#!/usr/bin/env bash
# Builds Skimtrail if needed and starts it on the given files, or, with none, on a demo log
# that keeps growing. Without a display it saves a screenshot instead of opening a window.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/install-deps.sh"

build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target skimtrail -j "$(nproc)"

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
    demo_dir="$(mktemp -d)"
    demo_log="$demo_dir/demo.log"
    "$top/tools/demo-writer.sh" "$demo_log" &
    writer=$!
    trap 'kill $writer 2>/dev/null; rm -rf "$demo_dir"' EXIT
    sleep 0.3
    args=("$demo_log")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot="$PWD/skimtrail-screenshot.png"
    echo "No display found: saving a screenshot to $shot instead of opening a window."
    # A desktop-sized screen, so that the picture shows what a user would see.
    screen="$(mktemp)"
    echo '{ "screens": [ { "name": "screen", "x": 0, "y": 0, "width": 1600, "height": 1000,
           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }' >"$screen"
    QT_QPA_PLATFORM="offscreen:configfile=$screen" "$build/src/skimtrail" \
        --screenshot="$shot" --screenshot-delay=3000 "${args[@]}"
    rm -f "$screen"
else
    "$build/src/skimtrail" "${args[@]}"
fi
