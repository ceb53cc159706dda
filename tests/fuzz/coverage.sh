#!/usr/bin/env bash
# Prints, per source file of the project, the coverage edges a fuzz target's inputs reach out of
# the edges the file has in the target: the check that a target gets past a format's signature
# into its record readers. The inputs are only run, not mutated.
#   tests/fuzz/coverage.sh BUILD_FOLDER TARGET [INPUT_FOLDER...]
# Without input folders the target's kept corpus (fuzz-runs/TARGET/corpus) and its seed folders
# (fuzz-targets.txt) are run. Files the inputs never reach are left out. With FUNCTIONS=REGEX,
# the functions whose names match it are listed instead, each with its edges reached.
set -uo pipefail

build=$1 name=$2
shift 2
inputs=("$@")
options=()
if [ ${#inputs[@]} -eq 0 ]; then
    [ -d "$build/fuzz-runs/$name/corpus" ] && inputs+=("$build/fuzz-runs/$name/corpus")
    listed=""
    for s in $(awk -v n="$name" '$1 == n { for (i = 3; i <= NF; ++i) print $i }' "$build/fuzz-targets.txt"); do
        [ -d "$s" ] && inputs+=("$s")
        # A list file names seed files read in place.
        [ -f "$s" ] && [ -s "$s" ] && listed="${listed:+$listed,}$(cat "$s")"
    done
    [ -n "$listed" ] && options+=(-seed_inputs="$listed")
fi
[ ${#inputs[@]} -gt 0 ] || [ ${#options[@]} -gt 0 ] || { echo "no inputs for $name" >&2; exit 2; }
source_root=$(cd "$(dirname "$0")/../.." && pwd)

QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$build/tests/fuzz/$name" -runs=0 -print_coverage=1 -timeout=25 "${options[@]}" "${inputs[@]}" 2>&1 |
    awk -v root="$source_root/" -v functions="${FUNCTIONS:-}" '
        /INITED/ { inited = $0 }
        /^(COVERED|UNCOVERED)_FUNC/ {
            match($0, /edges: [0-9]+\/[0-9]+/)
            split(substr($0, RSTART + 7, RLENGTH - 7), e, "/")
            file = $NF
            sub(/:[0-9]+$/, "", file)
            if (index(file, root) != 1)
                next
            file = substr(file, length(root) + 1)
            covered[file] += e[1]
            total[file] += e[2]
            if (functions != "") {
                name = substr($0, RSTART + RLENGTH + 1)
                sub(/ [^ ]+$/, "", name)
                if (name ~ functions)
                    listed[name " (" file ")"] = sprintf("%7d / %-7d", e[1], e[2])
            }
        }
        END {
            if (functions != "") {
                for (f in listed)
                    print listed[f] " " f
                exit
            }
            for (f in covered)
                if (covered[f] > 0)
                    printf "%7d / %-7d %s\n", covered[f], total[f], f
            if (inited != "")
                print inited > "/dev/stderr"
        }' | sort -b -k4
