#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch tool runs on machines without a desktop: the libraries it loads at start, as the
# dynamic loader resolves them, include no toolkit (Qt), graphics (GL, EGL), window system (X11,
# xcb, Wayland, xkbcommon) or D-Bus library. The video module, loaded only when a video is
# written, is not among them; nor are libheif, libjxl and ICU, loaded when first needed.
#   NoDesktopLibraries.sh PROGRAM
set -euo pipefail
program=$1

[[ -x $program ]] || { echo "FAIL: $program is no program" >&2; exit 1; }
libraries=$(ldd "$program") || { echo "FAIL: ldd $program" >&2; exit 1; }
# Sonames only: the paths on the right name no library of their own.
names=$(awk '{print $1}' <<<"$libraries")
desktop=$(grep -E '^lib(Qt[0-9]|GL|EGL|OpenGL|X11|X[a-z]|xcb|wayland|xkbcommon|dbus)' <<<"$names" || true)
if [[ -n $desktop ]]; then
    echo "FAIL: $program loads desktop libraries: $(tr '\n' ' ' <<<"$desktop")" >&2
    exit 1
fi
# Nor the libraries loaded when first needed, which cost most of the start-up when they were
# loaded at start (bench/README.md): libheif with its decoders, libjxl, and ICU.
deferred=$(grep -E '^lib(heif|de265|jxl|icu)' <<<"$names" || true)
if [[ -n $deferred ]]; then
    echo "FAIL: $program loads at start what it loads when needed: $(tr '\n' ' ' <<<"$deferred")" >&2
    exit 1
fi
# The loader resolved every library (a missing one would hide what it pulls in).
if grep -q 'not found' <<<"$libraries"; then
    echo "FAIL: $program needs libraries not found: $(grep 'not found' <<<"$libraries")" >&2
    exit 1
fi
echo "$program loads $(wc -l <<<"$names") libraries, none of a desktop"
