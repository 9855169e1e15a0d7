#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what lands where, that the batch tool
# works through its launcher from there, and that the program's launcher runs the program in
# place, or from a mirror in ~/.local/share/veldra for a user who cannot write its Includes/.
#   InstallAndRun.sh <cmake> <build folder> <source folder>
set -euo pipefail

cmake=$1
build=$2
source=$3
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
program=$prefix/lib/veldra
export XDG_CONFIG_HOME=$work/config

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install"; }

# --- what lands where ------------------------------------------------------------------------
for f in lib/veldra/veldra lib/veldra/veldra-batch bin/veldra bin/veldra-batch; do
    [[ -f $prefix/$f && -x $prefix/$f ]] || fail "$f is not an installed program"
done
for f in lib/veldra/Includes/help.html share/applications/veldra.desktop \
    share/icons/hicolor/256x256/apps/veldra.png share/icons/hicolor/scalable/apps/veldra.svg; do
    [[ -s $prefix/$f ]] || fail "$f is missing"
done
cmp -s "$build/bin/Includes/help.html" "$program/Includes/help.html" ||
    fail "help.html differs from the one the build wrote"
for picture in "$build"/bin/Includes/gallery/*; do
    cmp -s "$picture" "$program/Includes/gallery/$(basename "$picture")" ||
        fail "help picture $(basename "$picture") is not installed"
done
for stencil in "$source"/resources/stencils/*; do
    cmp -s "$stencil" "$program/Stencils/$(basename "$stencil")" ||
        fail "stencil $(basename "$stencil") is not installed"
done

# The PNG icon: signature, then width and height 256 in the header chunk.
png=$prefix/share/icons/hicolor/256x256/apps/veldra.png
[[ $(od -An -tx1 -N8 "$png" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "veldra.png is no PNG"
[[ $(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //') == "0 0 1 0 0 0 1 0" ]] ||
    fail "veldra.png is not 256 x 256"

desktop=$prefix/share/applications/veldra.desktop
for line in "Name=VELDRA Tessival Duvuzizov" "Exec=veldra %f" "Icon=veldra" \
    "Categories=Graphics;2DGraphics;RasterGraphics;"; do
    grep -qx "$line" "$desktop" || fail "veldra.desktop lacks '$line'"
done
grep -q '^MimeType=.*image/jpeg;' "$desktop" || fail "veldra.desktop names no picture types"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate not installed: desktop entry not validated"
fi

# --- the batch tool from the installed tree -----------------------------------------------
picture=$program/Stencils/$(basename "$(ls "$source"/resources/stencils/* | head -n 1)")
"$prefix/bin/veldra-batch" convert "$picture" "$work/converted.png" || fail "installed convert"
[[ $(od -An -tx1 -N4 "$work/converted.png" | tr -d ' \n') == 89504e47 ]] ||
    fail "installed convert wrote no PNG"
# Through the PATH and a link to the launcher; the offset strategy reads the installed stencils.
ln -s "$prefix/bin/veldra-batch" "$work/vb"
PATH="$work:$PATH" vb apply 9 "$picture" "$work/offset.bmp" --seed 1 --width 64 --height 48 ||
    fail "installed apply with the stencils beside the program"
[[ -s $work/offset.bmp ]] || fail "installed apply wrote nothing"

# --- the program launcher --------------------------------------------------------------------
# The real program opens a window and waits; a stand-in tells where it was started from.
standIn() {
    printf '#!/bin/sh\necho "%s $(dirname "$(readlink -f "$0")") $*"\n' "$1" >"$program/veldra"
}
standIn one
[[ $("$prefix/bin/veldra" a b) == "one $program a b" ]] || fail "launcher did not run in place"

home=$work/home
mkdir -p "$home"
if ((EUID == 0)); then
    # Root may write anywhere: the mirror is checked as the unprivileged user nobody.
    if ! command -v setpriv >/dev/null ||
        ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$prefix/bin/veldra"; then
        echo "cannot run as an unprivileged user here: mirror not checked"
        exit 0
    fi
    chown 65534:65534 "$home"
    asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod a-w "$program/Includes"
    asUser=()
fi
mirror=$home/.local/share/veldra
launch() {
    "${asUser[@]}" env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/veldra" "$@"
}
[[ $(launch x) == "one $mirror x" ]] || fail "launcher did not run the mirror"
cmp -s "$program/Includes/help.html" "$mirror/Includes/help.html" || fail "mirror lacks help.html"
[[ $(readlink -f "$mirror/Includes/gallery") == "$(readlink -f "$program/Includes/gallery")" ]] ||
    fail "mirror's help pictures do not lead to the installed ones"
[[ $(readlink -f "$mirror/Stencils") == "$(readlink -f "$program/Stencils")" ]] ||
    fail "mirror's Stencils do not lead to the installed ones"
[[ $(launch y) == "one $mirror y" ]] || fail "launcher did not rerun the mirror"
standIn two
[[ $(launch z) == "two $mirror z" ]] || fail "launcher kept an outdated program in the mirror"
echo "installed, checked, batch tool and launchers work"
