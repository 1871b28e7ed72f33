#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Quillary developer entry point.
#   ./dev.sh run    install what is missing, build the program, start it
#   ./dev.sh test   install what is missing, build the tests, run every test
#   ./dev.sh build  install what is missing and build everything, the
#                   benchmarks included
#   ./dev.sh package  build the Debian package into build/
#   ./dev.sh lint   check every file's licence metadata (reuse lint), build
#                   the Debian package and check it (lintian)
#   ./dev.sh sanitize build into build-sanitize with the address and
#                     undefined-behaviour sanitizers, run every test there
#   ./dev.sh fuzz [SECONDS]  build the fuzz targets with clang into
#                     build-fuzz, run each for SECONDS (60 by default) and
#                     print the inputs each ran
# Works as root or through sudo on Debian; safe to run again.
set -euo pipefail
cd "$(dirname "$0")"

# libcsv-dev reads imported statements; libzip-dev (found through pkgconf)
# writes the tax package, and the tests check each package with unzip;
# libofx-dev (found through pkgconf) reads OFX and QFX statements in the
# quillary-ofx helper; libxxhash-dev fingerprints a data file for its
# deleted records; Qt Charts draws the summary's charts (its CMake files
# need Qt OpenGL's, which Debian's qt6-charts-dev does not pull in) and Qt
# SVG saves them as SVG. Tesseract with its English and orientation data and
# Poppler's Qt 6 library read receipts in the quillary-receipt helper. Ninja and the mold linker make the builds quicker:
# ninja keeps both cores busy across targets, and mold links the test
# programs in a fraction of GNU ld's time.
PACKAGES=(build-essential cmake ninja-build mold qt6-base-dev libgl-dev xvfb xauth poppler-utils
          fonts-liberation2 desktop-file-utils appstream shared-mime-info file dpkg-dev python3
          libcsv-dev libzip-dev pkgconf unzip libofx-dev libxxhash-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
          libtesseract-dev tesseract-ocr-eng tesseract-ocr-osd libpoppler-qt6-dev zlib1g-dev)
# Only the fuzz command needs these: clang and its libFuzzer runtime, and
# llvm-symbolizer for readable stack traces.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)
# Only the lint command needs these.
LINT_PACKAGES=(reuse lintian)
BUILD_DIR=${BUILD_DIR:-build}
SANITIZE_DIR=${SANITIZE_DIR:-build-sanitize}
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}

install_missing() {
    local missing=() status
    for p in "${PACKAGES[@]}" "$@"; do
        # Captured rather than piped into grep -q, which under pipefail can
        # count an installed package as missing.
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}. Run this as root or install sudo." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    # Passed through env: sudo drops the caller's environment.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

# Runs a step of the command and says how long it took; with QUILLARY_TIMES
# naming a file (as CI does), adds the step and its seconds to it.
step() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "== $name: $((SECONDS - start)) s" >&2
    if [ -n "${QUILLARY_TIMES:-}" ]; then
        printf '%s\t%d\n' "$name" "$((SECONDS - start))" >>"$QUILLARY_TIMES"
    fi
}

# Configures a build folder for Ninja: one configured by another tool
# before (make) is configured anew, as CMake refuses to change the tool of
# a folder.
configure() {
    local dir=$1
    shift
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
        echo "$dir was configured for another build tool: configuring it anew for Ninja." >&2
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S . -B "$dir" -G Ninja "$@"
}

# Builds the targets named, or everything.
build() {
    configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    if [ $# -gt 0 ]; then
        cmake --build "$BUILD_DIR" -j2 --target "$@"
    else
        cmake --build "$BUILD_DIR" -j2
    fi
}

# The Debian package, into the build folder in place of any built before.
package() {
    build
    rm -f "$BUILD_DIR"/quillary_*.deb
    (cd "$BUILD_DIR" && cpack -G DEB)
    ls "$BUILD_DIR"/quillary_*.deb
}

# The sanitizers stop at their first finding (no recovery), with the whole
# stack; leaks count as findings.
sanitizer_environment() {
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}

sanitize_build() {
    # A debug build (Qt's own checks in its headers on), lightly optimised
    # so that the whole suite stays quick; line tables are all a finding's
    # stack needs.
    local flags="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    configure "$SANITIZE_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build "$SANITIZE_DIR" -j2 --target quillary_tests
}

run_tests() {
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
}

sanitize_run() {
    sanitizer_environment
    run_tests "$SANITIZE_DIR"
}

fuzz_build() {
    # Optimised a little, as libFuzzer advises: at -O0 a target ran three to
    # five times fewer inputs in its time.
    configure "$FUZZ_DIR" -DQUILLARY_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
    cmake --build "$FUZZ_DIR" -j2
}

# One target, its result as one line in $FUZZ_DIR/results/NAME.
fuzz_one() {
    local seconds=$1 target=$2 name options log runs rate
    name=${target##*/fuzz_}
    mkdir -p "$FUZZ_DIR/found/$name" "$FUZZ_DIR/artifacts"
    options=()
    [ -f "tests/fuzz/fuzz_$name.options" ] && read -r -a options < "tests/fuzz/fuzz_$name.options"
    log="$FUZZ_DIR/fuzz_$name.log"
    if "$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/artifacts/$name-" \
            "${options[@]}" "$FUZZ_DIR/found/$name" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        printf 'fuzz_%-14s %10s inputs %7s a second   nothing found\n' \
            "$name" "${runs:-?}" "${rate:-?}" >"$FUZZ_DIR/results/$name"
    else
        printf 'fuzz_%-14s FAILED (see %s and %s/artifacts/)\n' "$name" "$log" "$FUZZ_DIR" \
            >"$FUZZ_DIR/results/$name"
    fi
}

# Each fuzz target runs for the given time on its seeds, as many at a time
# as there are cores; what it finds on the way is kept in the build folder,
# never in the sources. A crash, a leak, a sanitizer finding or one input
# taking over a second fails it.
fuzz_run() {
    local seconds=$1 jobs target name failed=()
    jobs=$(nproc 2>/dev/null || echo 1)
    rm -rf "$FUZZ_DIR/results"
    mkdir -p "$FUZZ_DIR/results"
    # The sanitizers stop at the first finding, leaks included, as in the
    # tests; but a fuzz run keeps two frames of where memory was allocated,
    # not thirty: recording the deep stacks took half the time of some
    # targets. Run an artifact again (build-fuzz/tests/fuzz/fuzz_NAME FILE)
    # for the whole stack.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:malloc_context_size=2}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/bin/llvm-symbolizer-14}
    local targets=()
    for target in "$FUZZ_DIR"/tests/fuzz/fuzz_*; do
        [ -x "$target" ] && [ -f "$target" ] || continue
        name=${target##*/fuzz_}
        [ -d "tests/fuzz/corpus/$name" ] || { echo "fuzz_$name has no seeds in tests/fuzz/corpus/$name/" >&2; exit 1; }
        targets+=("$target")
    done
    echo "Fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
    for target in "${targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
            wait -n || true
        done
        echo "== fuzz_${target##*/fuzz_} for ${seconds}s"
        fuzz_one "$seconds" "$target" &
    done
    wait
    for target in "${targets[@]}"; do
        name=${target##*/fuzz_}
        if [ ! -f "$FUZZ_DIR/results/$name" ]; then
            echo "fuzz_$name: no result" >"$FUZZ_DIR/results/$name"
        fi
        if grep -q 'FAILED\|no result' "$FUZZ_DIR/results/$name"; then
            tail -n 60 "$FUZZ_DIR/fuzz_$name.log" >&2 || true
            failed+=("fuzz_$name")
        fi
    done
    for target in "${targets[@]}"; do
        cat "$FUZZ_DIR/results/${target##*/fuzz_}"
    done
    [ ${#failed[@]} -eq 0 ] || { echo "Fuzzing found faults in: ${failed[*]}" >&2; exit 1; }
}

case "${1:-run}" in
run)
    step install install_missing
    # The program and its OFX reader only: the tests wait for ./dev.sh test.
    step build build quillary quillary-ofx
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: starting under Xvfb." >&2
        exec xvfb-run -a "$BUILD_DIR/src/quillary"
    fi
    exec "$BUILD_DIR/src/quillary"
    ;;
test)
    step install install_missing
    step build build quillary_tests
    step tests run_tests "$BUILD_DIR"
    ;;
build)
    install_missing
    build
    ;;
package)
    install_missing
    package
    ;;
lint)
    step "lint install" install_missing "${LINT_PACKAGES[@]}"
    # The whole build: the benchmarks too, so that none goes unbuilt.
    step "lint package" package
    step "lint checks" tests/package/check-package.sh "$BUILD_DIR"/quillary_*.deb
    ;;
sanitize)
    step "sanitizer install" install_missing
    step "sanitizer build" sanitize_build
    step "sanitizer tests" sanitize_run
    ;;
fuzz)
    seconds=${2:-60}
    case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 fuzz [SECONDS]" >&2; exit 2 ;;
    esac
    step "fuzz install" install_missing "${FUZZ_PACKAGES[@]}"
    step "fuzz build" fuzz_build
    step "fuzz run" fuzz_run "$seconds"
    ;;
*)
    echo "usage: $0 [run|test|build|package|lint|sanitize|fuzz [SECONDS]]" >&2
    exit 2
    ;;
esac
