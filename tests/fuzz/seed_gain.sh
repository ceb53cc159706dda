#!/usr/bin/env bash
# What a target's seeds are worth: per target, one run with its seeds and dictionary and one
# from an empty corpus, side by side for SECONDS each (two fuzzers at a time), and the coverage
# edges each reached at the end with their ratio. Neither run touches the kept corpora.
#   tests/fuzz/seed_gain.sh BUILD_FOLDER SECONDS TARGET...
set -uo pipefail

build=$1 seconds=$2
shift 2
here=$(dirname "$0")

last_cov() {  # last_cov LOG: the coverage of the last status line
    grep -o 'cov: [0-9]*' "$1" | tail -1 | grep -o '[0-9]*$'
}

printf '%-26s %8s %8s %7s\n' target seeded empty ratio
for name in "$@"; do
    FUZZ_RUNS=gain-seeded/$name "$here/run_all.sh" "$build" "$seconds" 1 "$name" >/dev/null 2>&1 &
    FUZZ_RUNS=gain-empty/$name FUZZ_BARE=1 "$here/run_all.sh" "$build" "$seconds" 1 "$name" >/dev/null 2>&1 &
    wait
    seeded=$(last_cov "$build/gain-seeded/$name/$name/log.txt")
    empty=$(last_cov "$build/gain-empty/$name/$name/log.txt")
    ratio=$(awk -v s="${seeded:-0}" -v e="${empty:-0}" 'BEGIN { if (e > 0) printf "%.2f", s / e; else print "?" }')
    printf '%-26s %8s %8s %7s\n' "$name" "${seeded:-?}" "${empty:-?}" "$ratio"
done
