#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and then starts the program (run) or runs every test (test).
#   sanitize  builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
#             (leaks fail too) in build-sanitize and runs it
#   threads   builds the suites that run work on several threads (the row pool, loading while
#             placing, the batch tool's workers) with ThreadSanitizer in build-threads and runs
#             them; a data race fails
#   fuzz      builds the fuzz targets with clang and runs each a few seconds on its seeds
#             ($VELDRA_FUZZ_SECONDS, default 5)
# Each folder is set up from the configure preset of the same kind in CMakePresets.json (normal,
# sanitize, threads); the sanitizers' test settings are its sanitize test preset. Installs
# missing Debian packages when run as root; otherwise prints the apt-get line.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELDRA_BUILD_DIR:-$here/build}
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools
          qt6-translations-l10n libjpeg62-turbo-dev libpng-dev libtiff-dev
          libopenjp2-7-dev libexif-dev libwebp-dev libheif-dev libicu-dev libgtest-dev libgmock-dev
          liblcms2-dev liblcms2-utils icc-profiles-free colord-data libgs-common
          libbenchmark-dev xvfb xauth x11-utils xdotool openbox x11-xkb-utils fonts-dejavu-core
          desktop-file-utils appstream clang libclang-rt-14-dev imagemagick netpbm libtiff-tools webp
          libheif-examples parallel python3-pil man-db zsh fish x11-xserver-utils sway grim jq
          libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev qt6-wayland
          libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev ffmpeg
          xdg-utils libfile-mimeinfo-perl libglib2.0-bin shared-mime-info
          at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-daemon
          libgif-dev giflib-tools libjxl-dev libjxl-tools)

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

# The normal build may lie elsewhere (VELDRA_BUILD_DIR): cmake --build --preset and ctest --preset
# of cmake 3.25 only know the preset's own folder, so that one build and test run names it.
build_normal() {
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$here" --preset normal -B "$build"
    fi
    cmake --build "$build"
}

sanitize() {
    cd "$here"
    [[ -f build-sanitize/CMakeCache.txt ]] || cmake --preset sanitize
    cmake --build --preset sanitize
    ctest --preset sanitize
}

threads() {
    local dir=$here/build-threads
    [[ -f $dir/CMakeCache.txt ]] || (cd "$here" && cmake --preset threads)
    local suites=(core_tests imagelib_tests animation_tests batch_tests)
    cmake --build "$dir" --target "${suites[@]}" veldra-batch
    # The batch tests run the sanitized veldra-batch too: a race there ends it with status 66.
    local suite
    for suite in "${suites[@]}"; do
        TSAN_OPTIONS=halt_on_error=1:exitcode=66:suppressions=$here/tests/tsan.supp \
            "$dir/bin/$suite" --gtest_brief=1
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
