#!/usr/bin/env bash
# Runs every fuzz target of a built fuzz folder for SECONDS each, at most JOBS at a time, each
# with its seed corpora and dictionary (the folder's fuzz-targets.txt), and prints per target the
# executions, the executions a second once the seeds were loaded, the coverage reached and the
# findings. Inputs that add coverage are kept in
# fuzz-runs/<target>/corpus for the next run; findings (crash-, leak-, timeout-, oom- files) in
# fuzz-runs/<target>/findings, each a reproducer: run the target with the file as its argument.
# Inputs slower than 10 s (slow-unit- files, kept beside them) are counted apart: on a busy
# machine they are a hint, not a failure. Exit status 1 when any target has a finding.
#   tests/fuzz/run_all.sh BUILD_FOLDER SECONDS JOBS [TARGET...]
# For measurements: FUZZ_RUNS names another folder than fuzz-runs (emptied first), and
# FUZZ_BARE=1 runs without seeds and dictionaries, from an empty corpus.
set -uo pipefail

build=$1 seconds=$2 jobs=$3
shift 3
list="$build/fuzz-targets.txt"
[ -f "$list" ] || { echo "no $list: build the fuzz folder first" >&2; exit 2; }
runs="$build/fuzz-runs"
if [ -n "${FUZZ_RUNS:-}" ]; then
    runs="$build/$FUZZ_RUNS"
    rm -rf "$runs"
fi

seed_inputs() {  # seed_inputs SEEDS...: the files named by the list files among SEEDS, comma-separated
    local s out=""
    for s in "$@"; do
        [ -f "$s" ] && [ -s "$s" ] && out="${out:+$out,}$(cat "$s")"
    done
    printf '%s' "$out"
}

max_len_of() {  # max_len_of NAME: the longest input a target is given, where it has one
    case $1 in
    # The HWP 3.0 seeds are 1.4 to 7.7 KB but for four of 27 (11 to 93 KB, the largest a file
    # of several columns): mutants of those cost twice a small one's time, and with them the
    # rate fell from 350 to 250 a second over 600 s. Cut at 8 KB the seeds reach the same
    # edges, and a 600-second run beside one without the cut ran 483 a second against 279 and
    # reached more (9,225 edges against 9,110).
    fuzz_hwp3) echo 8192 ;;
    # fuzz_word_streams has no cut: its seeds are 2 to 10 KB but for four (18 to 30 KB), and a
    # cut at 24 KB, which takes the ends of three (their main text stream), reached fewer edges
    # in 600 s beside a run without it (12,765 against 13,243) and ran no faster (218 a second
    # against 244); cuts at 12 and 16 KB lost edges too.
    esac
}

run_one() {  # run_one NAME DICT SEEDS...
    local name=$1 dict=$2
    shift 2
    local dir="$runs/$name"
    mkdir -p "$dir/corpus" "$dir/findings"
    # -entropic=0: the rare-feature schedule counts every feature of every input, which for the
    # import targets (30,000 to 50,000 features an input) cost a quarter of the Word targets'
    # time for no more coverage in the same time. -reload=0: one process per corpus, nothing to
    # take from others; a reload only ran the inputs again that had added nothing.
    local seeds=() options=(-dict="$dict" -entropic=0 -reload=0)
    local max_len
    max_len=$(max_len_of "$name")
    [ -n "$max_len" ] && options+=(-max_len="$max_len")
    for s in "$@"; do [ -d "$s" ] && seeds+=("$s"); done
    # Seed files read in place (the list files of fuzz-targets.txt) go in as -seed_inputs.
    local inputs
    inputs=$(seed_inputs "$@")
    [ -n "$inputs" ] && options+=(-seed_inputs="$inputs")
    if [ "${FUZZ_BARE:-0}" = 1 ]; then
        seeds=()
        options=(-entropic=0 -reload=0)
    fi
    # A hang is a finding after 25 s on one input; more than 2 GB is an unjustified allocation.
    # Allocations keep no call stack (recording one for every allocation was a quarter of the
    # import targets' time): the log of a finding names where it failed, and running the target
    # on the finding's file (without these options) shows where its memory came from.
    # The moment the seed corpus is loaded (libFuzzer's INITED line) and the end are noted, for
    # the rate of the run proper (steady_rate).
    rm -f "$dir/inited"
    {
        QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:malloc_context_size=0 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
            -malloc_limit_mb=2048 -print_final_stats=1 "${options[@]}" -artifact_prefix="$dir/findings/" \
            "$dir/corpus" "${seeds[@]}" 2>&1
        echo $? >"$dir/status"
    } | while IFS= read -r line; do
        printf '%s\n' "$line"
        case $line in *INITED*) date +%s.%N >"$dir/inited" ;; esac
    done >"$dir/log.txt"
    date +%s.%N >"$dir/ended"
}

steady_rate() {  # steady_rate RUN_FOLDER EXECUTIONS: executions a second after the seeds were loaded
    local dir=$1 execs=$2 first
    [ -f "$dir/inited" ] && [ -f "$dir/ended" ] && [ -n "$execs" ] || { echo "?"; return; }
    first=$(grep -m1 -o '^#[0-9]*[[:space:]]*INITED' "$dir/log.txt" | grep -o '[0-9]*')
    awk -v n="$execs" -v n0="${first:-0}" -v t0="$(cat "$dir/inited")" -v t1="$(cat "$dir/ended")" \
        'BEGIN { if (t1 > t0) printf "%d", (n - n0) / (t1 - t0); else print "?" }'
}

count_findings() {  # count_findings RUN_FOLDER: the reproducers of crashes, leaks, timeouts, ...
    find "$1/findings" -type f ! -name 'slow-unit-*' | wc -l
}

report() {  # report NAME
    local dir="$runs/$1" log="$runs/$1/log.txt"
    local execs rate cov ft findings status
    execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    rate=$(steady_rate "$dir" "$execs")
    # The last status line that gives coverage; before any input was run there is none.
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    findings=$(count_findings "$dir")
    slow=$(find "$dir/findings" -type f -name 'slow-unit-*' | wc -l)
    status=$(cat "$dir/status" 2>/dev/null || echo "?")
    printf '%-26s %12s %7s %8s %8s %9s %5s %7s\n' "$1" "${execs:-?}" "$rate" "${cov:-?}" "${ft:-?}" "$findings" "$slow" "$status"
    if [ "$findings" -gt 0 ]; then
        find "$dir/findings" -type f ! -name 'slow-unit-*' -printf '    %p\n'
        grep -m1 -E 'ERROR: |runtime error|SUMMARY' "$log" | sed 's/^/    /'
    fi
}

names=()
pids=()
while read -r name dict seeds; do
    [ -n "$name" ] || continue
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
        continue
    fi
    [ -x "$build/tests/fuzz/$name" ] || { echo "skipped $name: not built" >&2; continue; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
    done
    # shellcheck disable=SC2086
    run_one "$name" "$dict" $seeds &
    names+=("$name")
done <"$list"
wait

printf '%-26s %12s %7s %8s %8s %9s %5s %7s\n' target executions exec/s coverage features findings slow status
total=0
for name in "${names[@]}"; do
    report "$name"
    total=$((total + $(count_findings "$runs/$name")))
done
echo "logs and corpora: $runs"
[ "$total" -eq 0 ]
