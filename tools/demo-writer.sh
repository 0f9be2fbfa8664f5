#!/usr/bin/env bash
# Appends made-up service log lines to FILE at an uneven pace, as a running program would.
# Usage: demo-writer.sh FILE
set -euo pipefail
file="$1"

levels=(INFO INFO INFO INFO DEBUG DEBUG WARN ERROR)
sources=(http.server db.pool auth cache scheduler mailer)
messages=("GET /api/orders 200 in %d ms" "connection %d returned to the pool"
          "token refreshed for user %d" "cache holds %d entries" "job %d finished"
          "queue depth %d" "retrying request, attempt %d" "slow query took %d ms")

line() {
    local msg="${messages[RANDOM % ${#messages[@]}]}"
    printf '%s %-5s [%s] ' "$(date '+%Y-%m-%d %H:%M:%S.%3N')" \
        "${levels[RANDOM % ${#levels[@]}]}" "${sources[RANDOM % ${#sources[@]}]}"
    # shellcheck disable=SC2059
    printf "$msg\n" $((RANDOM % 500))
}

for _ in $(seq 40); do line; done >>"$file"
while true; do
    for _ in $(seq $((RANDOM % 3 + 1))); do line; done >>"$file"
    sleep "0.$((RANDOM % 9 + 1))"
done
