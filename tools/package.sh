#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the files git tracks, checks it with lintian, installs it into
# a fresh minimal Debian 12 root and runs the installed programs there from /usr/bin.
#   tools/package.sh [output folder]   (default: build-package/; the .deb files land there)
# The root gets what the desktop scenario needs (Xvfb, openbox, xdotool, ImageMagick) after
# the package. Needs root (apt-get, mmdebstrap into a chroot) and Debian's package mirror.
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
ls "$out"/veldra_*_amd64.deb "$out"/veldra-dbgsym_*_amd64.*deb >/dev/null

echo "--- lintian"
# Errors and warnings fail; what remains is overridden with its reason in debian/.
lintian --fail-on error,warning --display-info "$out"/veldra_*_amd64.changes

echo "--- a fresh Debian 12 root"
deb=$(basename "$out"/veldra_*_amd64.deb)
mmdebstrap --variant=minbase --quiet \
    --customize-hook="copy-in '$out/$deb' /tmp" \
    --customize-hook='chroot "$1" apt-get install -y -qq /tmp/'"$deb" \
    --customize-hook='chroot "$1" apt-get install -y -qq --no-install-recommends xvfb xauth \
        x11-utils xdotool openbox imagemagick' \
    --customize-hook="copy-in '$here/tests/package/InstalledRun.sh' '$here/tests/e2e/X11.sh' '$here/tests/e2e/Scenarios.sh' /tmp" \
    --customize-hook='chroot "$1" bash /tmp/InstalledRun.sh /tmp/X11.sh' \
    bookworm "$out/root" \
    "deb http://deb.debian.org/debian bookworm main" \
    "deb http://deb.debian.org/debian bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main"
# The build tree (some 500 MB) and the root are not needed once the package has passed.
rm -rf "$out/root" "$out/src"
echo "package built, checked and run in a fresh root: $out/$deb"
