#!/usr/bin/env bash
# Runs the real program offscreen as a user would twice: a first start that stays, then later
# starts. A later plain start hands its file to the first and ends at once; --new-window and
# --screenshot runs stand alone beside it. Usage: HandOverSmoke.sh PROGRAM WORK
set -euo pipefail
program="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/config"
printf 'first\n' >"$work/a.log"
printf 'second\n' >"$work/b.log"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"
export SKIMTRAIL_INSTANCE_SOCKET="$work/instance.socket"

"$program" "$work/a.log" >"$work/first.out" 2>&1 &
first=$!
trap 'kill "$first" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -S "$SKIMTRAIL_INSTANCE_SOCKET" ] && break
    sleep 0.1
done
[ -S "$SKIMTRAIL_INSTANCE_SOCKET" ] || { echo "the first start made no socket"; exit 1; }
mode="$(stat -c %a "$SKIMTRAIL_INSTANCE_SOCKET")"
[ "$mode" = 700 ] || { echo "the socket is open to others: mode $mode"; exit 1; }

# Without a running program to take it, this start would stay until the timeout.
timeout 20 "$program" "$work/b.log" || { echo "a later start did not hand over and end"; exit 1; }
kill -0 "$first" || { echo "the first program ended"; exit 1; }

timeout 60 "$program" --new-window --screenshot="$work/alone.png" --screenshot-delay=200 \
    "$work/b.log" >/dev/null 2>&1
timeout 60 "$program" --screenshot="$work/shot.png" --screenshot-delay=200 >/dev/null 2>&1
for picture in alone.png shot.png; do
    [ -s "$work/$picture" ] || { echo "no picture $picture beside the running program"; exit 1; }
done
kill -0 "$first" || { echo "the first program ended"; exit 1; }
echo "handed over"
