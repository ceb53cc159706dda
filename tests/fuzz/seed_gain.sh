#!/usr/bin/env bash
# What a target's seeds are worth: per target, one run with its seeds and dictionary and one
# from an empty corpus, side by side for SECONDS each (two fuzzers at a time), and the coverage
# edges each reached at the end with their ratio. Neither run touches the kept corpora.
# With SOURCES=REGEX the edges are also counted in the source files matching it alone (the
# reader's own, say), from the inputs each run kept (the seeded one with its seed folders): the
# start-up and display code any valid input reaches then no longer hides what the seeds add.
#   tests/fuzz/seed_gain.sh BUILD_FOLDER SECONDS TARGET...
set -uo pipefail

build=$1 seconds=$2
shift 2
here=$(dirname "$0")

last_cov() {  # last_cov LOG: the coverage of the last status line
    grep -o 'cov: [0-9]*' "$1" | tail -1 | grep -o '[0-9]*$'
}

# source_edges TARGET INPUT...: the edges the inputs reach in the files matching SOURCES.
source_edges() {
    local name=$1
    shift
    "$here/coverage.sh" "$build" "$name" "$@" 2>/dev/null |
        awk -v re="$SOURCES" '$4 ~ re { s += $1 } END { print s + 0 }'
}

if [ -n "${SOURCES:-}" ]; then
    printf '%-26s %8s %8s %7s %8s %8s %7s\n' target seeded empty ratio "seeded*" "empty*" "ratio*"
    echo "(* the edges in the files matching $SOURCES)"
else
    printf '%-26s %8s %8s %7s\n' target seeded empty ratio
fi
for name in "$@"; do
    FUZZ_RUNS=gain-seeded/$name "$here/run_all.sh" "$build" "$seconds" 1 "$name" >/dev/null 2>&1 &
    FUZZ_RUNS=gain-empty/$name FUZZ_BARE=1 "$here/run_all.sh" "$build" "$seconds" 1 "$name" >/dev/null 2>&1 &
    wait
    seeded=$(last_cov "$build/gain-seeded/$name/$name/log.txt")
    empty=$(last_cov "$build/gain-empty/$name/$name/log.txt")
    ratio=$(awk -v s="${seeded:-0}" -v e="${empty:-0}" 'BEGIN { if (e > 0) printf "%.2f", s / e; else print "?" }')
    if [ -z "${SOURCES:-}" ]; then
        printf '%-26s %8s %8s %7s\n' "$name" "${seeded:-?}" "${empty:-?}" "$ratio"
        continue
    fi
    seeds=()
    for s in $(awk -v n="$name" '$1 == n { for (i = 3; i <= NF; ++i) print $i }' "$build/fuzz-targets.txt"); do
        [ -d "$s" ] && seeds+=("$s")
    done
    seededSource=$(source_edges "$name" "$build/gain-seeded/$name/$name/corpus" "${seeds[@]}")
    emptySource=$(source_edges "$name" "$build/gain-empty/$name/$name/corpus")
    sourceRatio=$(awk -v s="$seededSource" -v e="$emptySource" 'BEGIN { if (e > 0) printf "%.2f", s / e; else print "?" }')
    printf '%-26s %8s %8s %7s %8s %8s %7s\n' "$name" "${seeded:-?}" "${empty:-?}" "$ratio" "$seededSource" \
        "$emptySource" "$sourceRatio"
done
