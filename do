#!/usr/bin/env bash
# The one entry point: installs what the project needs, configures, builds, and then runs the
# word processor (./do run [FILE]) or the tests (./do test).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    cmake ninja-build g++ lld pkg-config ccache
    qt6-base-dev libgl-dev zlib1g-dev libjpeg62-turbo-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libhangul-dev libhangul-data fonts-nanum fonts-nanum-coding fontconfig libfontconfig-dev libfreetype-dev
    python3 python3-olefile python3-pil libgsf-bin ncompress antiword
    imagemagick libjpeg-turbo-progs icoutils
    python3-roman
    xdg-utils
    libreoffice-writer catdoc poppler-utils
    xvfb xauth xdotool openbox x11-utils ibus ibus-hangul libglib2.0-bin
)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The compiler cache keys sources by their path inside the checkout, so that another checkout
# of the same commit (a clean clone, a worktree) finds what this one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-30G}

jobs() { nproc 2>/dev/null || echo 2; }

build() {  # build <dir> <cmake args...>
    local dir=$1; shift
    mkdir -p "$dir"
    # Two builds in one folder at once would corrupt it: the second waits for the first.
    exec 9>"$dir/.lock"
    flock 9
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$(jobs)"
}

case "${1:-}" in
test)
    ensure_packages
    build build/test -DCMAKE_BUILD_TYPE=Debug -DMELVAR_SANITIZE=ON -DMELVAR_TESTS=ON
    cd build/test
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(jobs)"
    ;;
run)
    ensure_packages
    build build/release -DCMAKE_BUILD_TYPE=Release -DMELVAR_TESTS=OFF
    shift
    if [ -x build/release/app/melvar-adept ]; then
        exec build/release/app/melvar-adept "$@"
    fi
    echo "Built everything in build/release; the word processor itself is not built yet."
    ;;
bench)
    ensure_packages
    build build/bench -DCMAKE_BUILD_TYPE=Release -DMELVAR_TESTS=OFF -DMELVAR_BENCH=ON
    # Headless: the benchmarks paint into images. A failing program does not stop the others,
    # and the run ends with the failure.
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    status=0
    for b in build/bench/bench/bench_*; do
        if [ -f "$b" ] && [ -x "$b" ]; then "$b" || status=1; fi
    done
    exit $status
    ;;
fuzz)
    # The libFuzzer targets with their seed corpora, each for SECONDS (default 60), as many at a
    # time as FUZZ_JOBS says (default: every core). Not part of the tests.
    PACKAGES+=(clang)
    ensure_packages
    seconds=${2:-60}
    mkdir -p build/fuzz
    exec 9>build/fuzz/.lock
    flock 9
    cmake -S . -B build/fuzz -G Ninja -DMELVAR_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build build/fuzz --target fuzz_all -j "${FUZZ_JOBS:-$(jobs)}"
    tests/fuzz/run_all.sh build/fuzz "$seconds" "${FUZZ_JOBS:-$(jobs)}"
    ;;
soak)
    # A random-use run of the whole program under the sanitizers for MINUTES (default 60) from
    # SEED (default: the time); a finding stays in build/test/soak-findings/seed-SEED.
    ensure_packages
    minutes=${2:-60}
    seed=${3:-$(date +%s)}
    build build/test -DCMAKE_BUILD_TYPE=Debug -DMELVAR_SANITIZE=ON -DMELVAR_TESTS=ON
    cd build/test
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        exec tests/soak/melvar-soak --minutes "$minutes" --seed "$seed" --out soak-findings
    ;;
*)
    echo "usage: ./do run [FILE] | ./do test | ./do bench | ./do fuzz [SECONDS] | ./do soak [MINUTES] [SEED]" >&2
    exit 2
    ;;
esac
