#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside a fresh minimal Debian root before anything of the program is there: installs the
# batch tool's package alone (with its data package, as apt resolves it, Recommends included),
# fails if that pulls any desktop library (Qt Gui, mesa, X11, xcb, Wayland), prints what apt
# fetched and installed and how much, and runs apply, animate and auto from /usr/bin.
#   BatchAlone.sh BATCH.deb DATA.deb
# VELDRA_ALLOW_DESKTOP_LIBS=1 reports desktop libraries instead of failing on them (for a branch
# whose batch tool still links them).
set -euo pipefail

batch=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
installed() { dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }

installed >"$work/before"
apt-get install -y "$batch" "$data" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
installed >"$work/after"
comm -13 "$work/before" "$work/after" >"$work/pulled"

echo "veldra-batch alone pulled $(wc -l <"$work/pulled") packages:"
paste -sd ' ' "$work/pulled" | fold -s -w 100
grep -E '^(Need to get|After this operation)' "$work/apt.log" || true

# Qt Gui, mesa's drivers, and the X11, xcb and Wayland client libraries.
desktop=$(grep -E '^(libqt6gui6|libgl1-mesa-dri|libglx-mesa0|libegl-mesa0|libx11-6|libxcb1|libwayland-.*)$' \
    "$work/pulled" || true)
if [[ -n $desktop ]]; then
    if [[ ${VELDRA_ALLOW_DESKTOP_LIBS:-0} == 1 ]]; then
        echo "desktop libraries pulled (allowed by VELDRA_ALLOW_DESKTOP_LIBS): $(paste -sd ' ' <<<"$desktop")"
    else
        fail "installing veldra-batch pulled desktop libraries: $(paste -sd ' ' <<<"$desktop")"
    fi
fi
[[ ! -e /usr/bin/veldra ]] || fail "the window came with the batch tool"

[[ $(command -v veldra-batch) == /usr/bin/veldra-batch ]] || fail "veldra-batch is not in /usr/bin"
mkdir "$work/pictures"
cp /usr/share/veldra/Stencils/rings.jpg /usr/share/veldra/Stencils/lettering.jpg "$work/pictures/"
picture=$work/pictures/rings.jpg
# 8 masks the picture through one of the installed stencils.
veldra-batch apply 8 "$picture" "$work/masked.png" --seed 1 --width 64 --height 48 || fail "apply"
[[ $(od -An -tx1 -N4 "$work/masked.png" | tr -d ' \n') == 89504e47 ]] || fail "apply wrote no PNG"
veldra-batch animate 4 "$picture" "$work/anim.webp" --frames 3 --seed 1 --width 64 --height 48 ||
    fail "animate"
[[ $(od -An -c -j8 -N4 "$work/anim.webp" | tr -d ' \n') == WEBP ]] || fail "animate wrote no WebP"
veldra-batch auto "$picture" "$work/auto.webp" --steps 2 --seed 1 --width 64 --height 48 ||
    fail "auto"
[[ $(od -An -c -j8 -N4 "$work/auto.webp" | tr -d ' \n') == WEBP ]] || fail "auto wrote no WebP"
echo "veldra-batch apply, animate and auto ran alone from /usr/bin"
