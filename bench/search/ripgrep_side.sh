# Sourced by the scripts that compare with ripgrep: the log they share and rg's time on it.
# They set $log (empty: a temporary file, removed at exit), $mib and $runs first.

# Writes the log with search_bench (the path given) unless it is there, and reads it through
# so that it is in the page cache; prints what the comparison runs on.
prepare_log() { # search_bench
    if [ -z "$log" ]; then
        log="$(mktemp --suffix=.log)"
        trap 'rm -f "$log"' EXIT
        "$1" --make-log "$log" "$mib"
    elif [ ! -s "$log" ]; then
        "$1" --make-log "$log" "$mib"
    fi
    cat "$log" >/dev/null
    local rg_version
    rg_version="$(rg --version)"
    echo "log: $(du -h "$log" | cut -f1), $(nproc) cores, ${rg_version%%$'\n'*}"
}

# The best wall-clock time of the whole rg process over $runs runs.
best_rg() { # rg arguments...
    local best="" start end t
    for _ in $(seq "$runs"); do
        start=$EPOCHREALTIME
        rg "$@" "$log" >/dev/null
        end=$EPOCHREALTIME
        t="$(echo "$end - $start" | bc -l)"
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best="$t"; fi
    done
    echo "$best"
}
