#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts VELDRA Tessival Duvuzizov from its program folder, lib/veldra beside this launcher's bin
# folder. The program writes temporary pictures into Includes/ beside itself, so it must run
# from a folder its user can write. A per-user install (cmake --install --prefix ~/.local) runs
# in place. From a shared prefix whose Includes/ the user cannot write, the program is mirrored
# into ~/.local/share/veldra (XDG_DATA_HOME/veldra) and started from there: the executable is
# copied (it finds its folder through its own resolved path, so a link would not do), help.html
# is copied, Stencils/ and the help page's gallery/ are linked. Each start refreshes what the shared install has changed.
set -eu

here=$(dirname "$(readlink -f "$0")")
installed=$(cd "$here/../lib/veldra" && pwd)
if [ -w "$installed/Includes" ]; then
    exec "$installed/veldra" "$@"
fi

mirror=${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}/veldra
mkdir -p "$mirror/Includes"
if ! cmp -s "$installed/veldra" "$mirror/veldra"; then
    # Copy beside, then rename: a running copy is never overwritten in place.
    cp "$installed/veldra" "$mirror/veldra.new.$$"
    mv -f "$mirror/veldra.new.$$" "$mirror/veldra"
fi
if ! cmp -s "$installed/Includes/help.html" "$mirror/Includes/help.html"; then
    cp "$installed/Includes/help.html" "$mirror/Includes/help.html"
fi
# The help page's pictures are read only: linked, like the stencils.
if [ -L "$mirror/Includes/gallery" ] || [ ! -e "$mirror/Includes/gallery" ]; then
    ln -sfn "$installed/Includes/gallery" "$mirror/Includes/gallery"
fi
# A Stencils folder of the user's own in the mirror is left alone.
if [ -L "$mirror/Stencils" ] || [ ! -e "$mirror/Stencils" ]; then
    ln -sfn "$installed/Stencils" "$mirror/Stencils"
fi
exec "$mirror/veldra" "$@"
