#!/usr/bin/env bash
# Runs the real program offscreen and stops it with each of SIGTERM, SIGHUP and SIGINT, as a
# session's end or a terminal does: each must close as a window manager's close does, saving the
# open logs as the last session and taking its socket away. Usage: StopSignalSmoke.sh PROGRAM WORK
set -euo pipefail
program="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
printf 'first\n' >"$work/a.log"
printf 'second\n' >"$work/b.log"
export QT_QPA_PLATFORM=offscreen

for signal in TERM HUP INT; do
    export XDG_CONFIG_HOME="$work/config-$signal"
    export SKIMTRAIL_INSTANCE_SOCKET="$work/instance-$signal.socket"
    mkdir -p "$XDG_CONFIG_HOME"
    "$program" "$work/a.log" "$work/b.log" >"$work/$signal.out" 2>&1 &
    running=$!
    for _ in $(seq 100); do
        [ -S "$SKIMTRAIL_INSTANCE_SOCKET" ] && break
        sleep 0.1
    done
    [ -S "$SKIMTRAIL_INSTANCE_SOCKET" ] || { kill "$running"; echo "SIG$signal: no socket"; exit 1; }
    kill -"$signal" "$running"
    status=0
    for _ in $(seq 100); do
        kill -0 "$running" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$running" 2>/dev/null; then
        kill -KILL "$running"
        echo "SIG$signal: the program did not end"
        exit 1
    fi
    wait "$running" || status=$?
    [ "$status" = 0 ] || { echo "SIG$signal: ended with status $status"; exit 1; }
    [ ! -e "$SKIMTRAIL_INSTANCE_SOCKET" ] || { echo "SIG$signal: the socket was left behind"; exit 1; }
    # The recent files name the logs too: only the session's own section counts.
    session="$(awk '/^\[/ { inside = ($0 == "[Last%20Session]") } inside' \
        "$XDG_CONFIG_HOME/Orvane/Skimtrail.ini" 2>/dev/null)"
    for log in a.log b.log; do
        grep -q "$log" <<<"$session" \
            || { echo "SIG$signal: $log is not in the saved session"; exit 1; }
    done
done
echo "stopped and saved"
