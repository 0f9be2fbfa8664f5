#!/usr/bin/env bash
# What the running viewer costs in CPU while the user only watches: with no log open, with
# many logs open and still, and with the same logs each growing by a line a second. Each case
# is a fresh process; its CPU time is read from /proc at the start and the end of a window
# and given as a share of one core, and as a ratio to the case with no log.
#
# A log that is opened is shown wholly as new text that fades for 9.9 s, so every case first
# waits out that fade; what the fade costs is measured on its own, in the window just before.
set -euo pipefail

usage() {
    cat <<EOF
Usage: $(basename "$0") [--seconds N] [--logs N] [--settle N] [--screen WxH] [BINARY]
  --seconds N  length of each measured window in seconds (default 10)
  --logs N     number of logs opened in the second and third case (default 20)
  --settle N   seconds allowed for start-up and the first read, not measured (default 3)
  --screen WxH size of the offscreen screen (default 1920x1080); the main window takes
               three quarters of it, and on a small screen the tabs of many logs leave
               no room for the logs themselves, so nothing would be painted
  BINARY       the program (default: build/release/src/skimtrail under the source tree)
Runs on the offscreen platform, with settings kept in a temporary folder.
EOF
}

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds=10
logs=20
settle=3
screen=1920x1080
binary="$top/build/release/src/skimtrail"
fade_end=11 # the first read's fade lasts 99 ticks of 100 ms; a second more for start-up
log_bytes=1000000

while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --logs) logs="${2:?--logs needs a number}"; shift 2 ;;
    --settle) settle="${2:?--settle needs a number}"; shift 2 ;;
    --screen) screen="${2:?--screen needs WxH}"; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *) binary="$1"; shift ;;
    esac
done
for n in "$seconds" "$logs" "$settle"; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "not a whole number: $n" >&2; exit 2; }
done
[[ "$screen" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "not a screen size: $screen" >&2; exit 2; }
screen_width="${BASH_REMATCH[1]}"
screen_height="${BASH_REMATCH[2]}"
[ "$seconds" -ge 1 ] || { echo "--seconds must be 1 or more" >&2; exit 2; }
[ "$settle" -lt "$fade_end" ] || fade_end=$((settle + 1))
[ -x "$binary" ] || { echo "no program at $binary (build the skimtrail target first)" >&2; exit 1; }

work="$(mktemp -d)"
pids=() # the processes of the case that runs now
sleeper="" # the pause now running, so that a signal need not wait for its end
pause() { # seconds
    sleep "$1" &
    sleeper=$!
    wait "$sleeper"
    sleeper=""
}
cleanup_case() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}
cleanup() {
    [ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null
    cleanup_case
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Service log lines of uneven length: timestamps that move on, levels, sources, request lines,
# now and then a long one with a stack of frames joined in.
make_log() { # path, seed
    awk -v bytes="$log_bytes" -v seed="$2" 'BEGIN {
        srand(seed)
        split("INFO INFO INFO INFO DEBUG DEBUG WARN ERROR", level, " ")
        split("http.server db.pool auth cache scheduler mailer billing search", source, " ")
        split("GET /api/orders/%d 200 in %d ms|connection %d returned to the pool after %d ms|" \
              "token refreshed for user %d, expires in %d s|cache holds %d entries, %d evicted|" \
              "job %d finished in %d ms|queue depth %d, %d consumers|" \
              "retrying request %d, attempt %d|slow query took %d ms on shard %d", message, "|")
        clock_ms = 1700000000000; total = 0
        while (total < bytes) {
            clock_ms += int(rand() * 400)
            line = sprintf("%s.%03d %-5s [%s] ", strftime("%Y-%m-%d %H:%M:%S", int(clock_ms / 1000), 1),
                           clock_ms % 1000,
                           level[1 + int(rand() * 8)], source[1 + int(rand() * 8)])
            line = line sprintf(message[1 + int(rand() * 8)], int(rand() * 100000), int(rand() * 900))
            if (rand() < 0.02)
                for (f = 0; f < 6; f++)
                    line = line sprintf(" | at com.example.service.Handler%d.process(Handler.java:%d)",
                                        f, int(rand() * 400))
            print line
            total += length(line) + 1
        }
    }' >"$1"
}

# Appends one line a second to each log, as a quiet service would.
grow_logs() { # paths...
    local n=0 path sleeper=""
    trap '[ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null; exit 0' TERM
    while true; do
        n=$((n + 1))
        for path in "$@"; do
            printf '%(%Y-%m-%d %H:%M:%S)T INFO  [heartbeat] still alive, beat %d\n' -1 "$n" >>"$path"
        done
        pause 1
    done
}

# utime + stime of the whole process in clock ticks, fields 14 and 15 of its stat line; the
# command name in field 2 may hold spaces, so count from the closing parenthesis.
cpu_ticks() { # pid
    local stat fields
    stat="$(<"/proc/$1/stat")"
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# Time on the CPU of every thread now alive, in nanoseconds: a finer clock than the ticks.
cpu_nanoseconds() { # pid
    local total=0 task run _
    for task in /proc/"$1"/task/*/schedstat; do
        read -r run _ 2>/dev/null <"$task" || continue
        total=$((total + run))
    done
    echo "$total"
}

now_ns() { echo $((10#${EPOCHREALTIME//[!0-9]/} * 1000)); } # microseconds, any decimal mark

require_alive() { # pid, case name
    kill -0 "$1" 2>/dev/null && return 0
    echo "the program ended early in case '$2'; its output:" >&2
    cat "$work/program.log" >&2
    exit 1
}

# Adds "name ticks nanoseconds wall_ns", spent by pid over the next `seconds`, to the results.
measure() { # pid, seconds, name
    local t0 n0 w0 t1 n1 w1
    t0="$(cpu_ticks "$1")"; n0="$(cpu_nanoseconds "$1")"; w0="$(now_ns)"
    pause "$2"
    require_alive "$1" "$3"
    t1="$(cpu_ticks "$1")"; n1="$(cpu_nanoseconds "$1")"; w1="$(now_ns)"
    results+=("$3 $((t1 - t0)) $((n1 - n0)) $((w1 - w0))")
}

cat >"$work/screen.json" <<EOF
{ "screens": [ { "name": "bench", "x": 0, "y": 0, "width": $screen_width, "height": $screen_height,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
EOF
platform="offscreen:configfile=$work/screen.json"

tick_hz="$(getconf CLK_TCK)"
results=()

run_case() { # name, grow (0/1), files...
    local name="$1" grow="$2" pid
    shift 2
    mkdir -p "$work/config"
    if [ "$grow" -eq 1 ]; then
        grow_logs "$@" &
        pids+=("$!")
    fi
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM="$platform" "$binary" --new-window "$@" >"$work/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    pause "$settle"
    require_alive "$pid" "$name"
    measure "$pid" $((fade_end - settle)) "$name (first fade)"
    measure "$pid" "$seconds" "$name"
    cleanup_case
    rm -rf "$work/config"
}

echo "Making $logs logs of about $((log_bytes / 1000)) kB each in $work ..."
files=()
for i in $(seq "$logs"); do
    files+=("$work/service-$i.log")
    make_log "${files[-1]}" "$i"
done

echo "Measuring $seconds s per case after $fade_end s of start-up and first fade ($binary, screen $screen)."
run_case "no log" 0
run_case "$logs logs, idle" 0 "${files[@]}"
run_case "$logs logs, 1 line/s each" 1 "${files[@]}"

# Share of one core from the ticks (as top shows it) and from the thread clocks; ratios use
# the thread clocks, which do not round a quiet baseline down to zero.
printf '%s\n' "${results[@]}" | awk -v hz="$tick_hz" '
    {
        wall = $NF / 1e9; ns = $(NF - 1); ticks = $(NF - 2)
        name = $1; for (i = 2; i <= NF - 3; i++) name = name " " $i
        tick_pct = 100 * ticks / hz / wall
        ns_pct = 100 * ns / 1e9 / wall
        if (NR == 2) base = ns_pct
        rows[NR] = sprintf("%-38s %7.1f %9.2f %9.3f", name, wall, tick_pct, ns_pct)
        pct[NR] = ns_pct
    }
    END {
        printf "%-38s %7s %9s %9s %12s\n", "case", "wall s", "cpu% tick", "cpu% ns", "x no log"
        for (i = 1; i <= NR; i++) {
            ratio = base > 0 ? sprintf("%12.1f", pct[i] / base) : sprintf("%12s", "n/a")
            print rows[i] ratio
        }
    }'
