#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from the files git tracks, checks them with lintian, installs them
# into a fresh minimal Debian 12 root and runs the installed programs there from /usr/bin: first
# veldra-batch alone (tests/package/BatchAlone.sh: no desktop library may come with it), then
# the window and the video writers, the desktop scenario's tools (Xvfb, openbox, xdotool,
# ImageMagick) after them, and tests/package/InstalledRun.sh.
#   tools/package.sh [output folder]   (default: build-package/; the .deb files land there)
# VELDRA_ALLOW_DESKTOP_LIBS=1 reports desktop libraries pulled by veldra-batch instead of
# failing. Needs root (apt-get, mmdebstrap into a chroot) and Debian's package mirror.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$here/build-package}" && cd "${1:-$here/build-package}" && pwd)
if [[ $(id -u) -ne 0 ]]; then
    echo "tools/package.sh runs as root: it installs packages and makes a chroot" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends dpkg-dev debhelper lintian mmdebstrap >/dev/null
# The build dependencies named in debian/control.
apt-get build-dep -y -qq "$here" >/dev/null

# A copy of the files git tracks, as they are in the work tree: never a build folder or other
# leftovers.
rm -rf "$out/src" "$out/root"
rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.changes "$out"/*.buildinfo
mkdir -p "$out/src/veldra"
git -C "$here" ls-files -z | (cd "$here" && tar --null -T - -cf -) | tar -x -C "$out/src/veldra"

echo "--- dpkg-buildpackage"
(cd "$out/src/veldra" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b)
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out"/
for package in veldra veldra-batch veldra-video; do
    ls "$out/${package}"_*_amd64.deb "$out/${package}"-dbgsym_*_amd64.*deb >/dev/null
done
ls "$out"/veldra-data_*_all.deb >/dev/null

echo "--- lintian"
# Errors and warnings fail; what remains is overridden with its reason in debian/.
lintian --fail-on error,warning --display-info "$out"/veldra_*_amd64.changes

echo "--- a fresh Debian 12 root"
debs=()
for package in veldra veldra-batch veldra-video veldra-data; do
    debs+=("$(basename "$out/${package}"_*_*.deb)")
done
deb() { printf '/tmp/%s' "$(printf '%s\n' "${debs[@]}" | grep "^$1_")"; }
mmdebstrap --variant=minbase --quiet \
    --customize-hook="copy-in $(printf "'$out/%s' " "${debs[@]}") '$here/tests/package/BatchAlone.sh' /tmp" \
    --customize-hook='chroot "$1" env VELDRA_ALLOW_DESKTOP_LIBS='"${VELDRA_ALLOW_DESKTOP_LIBS:-0}"' \
        bash /tmp/BatchAlone.sh '"$(deb veldra-batch) $(deb veldra-data)" \
    --customize-hook='chroot "$1" apt-get install -y '"$(deb veldra) $(deb veldra-video)"' \
        >"$1/tmp/window.log" && echo "veldra and veldra-video then:" &&
        grep -E "^(Need to get|After this operation)" "$1/tmp/window.log"' \
    --customize-hook='chroot "$1" apt-get install -y -qq --no-install-recommends xvfb xauth \
        x11-utils xdotool openbox imagemagick' \
    --customize-hook='mkdir -p "$1/tmp/tests/e2e" "$1/tmp/tests/support"' \
    --customize-hook="copy-in '$here/tests/package/InstalledRun.sh' /tmp" \
    --customize-hook="copy-in '$here/tests/e2e/X11.sh' '$here/tests/e2e/Scenarios.sh' /tmp/tests/e2e" \
    --customize-hook="copy-in '$here/tests/support/XServer.sh' /tmp/tests/support" \
    --customize-hook='chroot "$1" bash /tmp/InstalledRun.sh /tmp/tests/e2e/X11.sh' \
    bookworm "$out/root" \
    "deb http://deb.debian.org/debian bookworm main" \
    "deb http://deb.debian.org/debian bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main"
# The build tree (some 500 MB) and the root are not needed once the package has passed.
rm -rf "$out/root" "$out/src"
echo "packages built, checked and run in a fresh root: $(printf "$out/%s " "${debs[@]}")"
