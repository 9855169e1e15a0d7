#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and then starts the program (run) or runs every test (test).
#   sanitize  builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
#             (leaks fail too) in $VELDRA_SANITIZE_BUILD_DIR (build-sanitize) and runs it
#   threads   builds the suites that run work on several threads (the row pool, loading while
#             placing, the batch tool's workers) with ThreadSanitizer in
#             $VELDRA_THREAD_BUILD_DIR (build-threads) and runs them; a data race fails
#   fuzz      builds the fuzz targets with clang and runs each a few seconds on its seeds
#             ($VELDRA_FUZZ_SECONDS, default 5)
# Each folder is set up from the configure preset of the same kind in CMakePresets.json (normal,
# sanitize, threads). Installs missing Debian packages when run as root; otherwise prints the
# apt-get line.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELDRA_BUILD_DIR:-$here/build}
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev libpng-dev libtiff-dev
          libopenjp2-7-dev libexif-dev libwebp-dev libheif-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth x11-utils xdotool openbox x11-xkb-utils fonts-dejavu-core
          desktop-file-utils appstream clang libclang-rt-14-dev imagemagick netpbm libtiff-tools webp
          libheif-examples parallel python3-pil man-db zsh fish x11-xserver-utils sway grim jq
          libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev qt6-wayland)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# cmake --preset takes another folder with -B, but cmake --build --preset and ctest --preset
# (cmake 3.25) only use the preset's own. So that VELDRA_*_BUILD_DIR can move a folder, builds
# and test runs name it and repeat what the build and test presets of its kind say.
build_normal() {
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$here" --preset normal -B "$build"
    fi
    cmake --build "$build"
}

sanitize() {
    local dir=${VELDRA_SANITIZE_BUILD_DIR:-$here/build-sanitize}
    if [[ ! -f $dir/CMakeCache.txt ]]; then
        cmake -S "$here" --preset sanitize -B "$dir"
    fi
    cmake --build "$dir"
    # Leaks fail the test that made them; the suppressions name only third-party libraries.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure -j2 --timeout 600
}

threads() {
    local dir=${VELDRA_THREAD_BUILD_DIR:-$here/build-threads}
    if [[ ! -f $dir/CMakeCache.txt ]]; then
        cmake -S "$here" --preset threads -B "$dir"
    fi
    local suites=(core_tests imagelib_tests animation_tests batch_tests)
    cmake --build "$dir" --target "${suites[@]}" veldra-batch
    # The batch tests run the sanitized veldra-batch too: a race there ends it with status 66.
    local suite
    for suite in "${suites[@]}"; do
        TSAN_OPTIONS=halt_on_error=1:exitcode=66 "$dir/bin/$suite" --gtest_brief=1
    done
}

case "${1:-run}" in
run) build_normal; exec "$build/bin/veldra" ;;
test) build_normal; ctest --test-dir "$build" --output-on-failure -j2 ;;
sanitize) sanitize ;;
threads) threads ;;
fuzz) bash "$here/fuzz/run.sh" "${VELDRA_FUZZ_SECONDS:-5}" ;;
*) echo "usage: $0 [run|test|sanitize|threads|fuzz]" >&2; exit 2 ;;
esac
