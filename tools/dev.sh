#!/usr/bin/env bash
# Sets up, builds and then starts the program (run) or runs every test (test).
# Installs missing Debian packages when run as root; otherwise prints the apt-get line.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELDRA_BUILD_DIR:-$here/build}
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev libpng-dev libtiff-dev
          libopenjp2-7-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils
          xdotool fonts-dejavu-core desktop-file-utils)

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

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"

case "${1:-run}" in
run) exec "$build/bin/veldra" ;;
test) ctest --test-dir "$build" --output-on-failure -j2 ;;
*) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
