#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside a fresh Debian root where the package was just installed with apt-get: the batch
# tool and the program from /usr/bin, then the program as an ordinary user (nobody), for whom
# /usr is read-only, alone and in one desktop scenario; nothing under /usr may change and no
# copy of the program may appear in the home folder.
#   InstalledRun.sh [X11.sh]   (without it the desktop scenario is left out)
set -euo pipefail

desktop=${1:-}
work=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
magic() { od -An -tx1 -N"$2" "$1" | tr -d ' \n'; }

[[ $(command -v veldra) == /usr/bin/veldra && $(command -v veldra-batch) == /usr/bin/veldra-batch ]] ||
    fail "the programs are not in /usr/bin"
[[ $(veldra-batch --version) == "veldra-batch 1.8" ]] || fail "veldra-batch --version"
[[ $(veldra --version) == "veldra 1.8" ]] || fail "veldra --version"

picture=/usr/share/veldra/Stencils/rings.jpg
veldra-batch apply 9 "$picture" "$work/offset.png" --seed 1 --width 64 --height 48 ||
    fail "apply with the installed stencils"
[[ $(magic "$work/offset.png" 4) == 89504e47 ]] || fail "apply wrote no PNG"
veldra-batch animate 4 "$picture" "$work/anim.webp" --frames 3 --seed 1 --width 64 --height 48 ||
    fail "animate"
[[ $(od -An -c -j8 -N4 "$work/anim.webp" | tr -d ' \n') == WEBP ]] || fail "animate wrote no WebP"
# The video module and the FFmpeg libraries the package pulls in.
veldra-batch animate scroll:L "$picture" "$work/scroll.mp4" --frames 3 --width 64 --height 48 ||
    fail "animate into a video"
[[ $(od -An -c -j4 -N4 "$work/scroll.mp4" | tr -d ' \n') == ftyp ]] || fail "animate wrote no MP4"
echo "veldra-batch apply and animate ran from /usr/bin"

# --- as an ordinary user ----------------------------------------------------------------------
home=$work/home runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
chown 65534:65534 "$home" "$runtime"
touch "$work/before"
sleep 1
asNobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${asNobody[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen veldra >"$work/veldra.log" 2>&1 &
app_pid=$!
for _ in $(seq 50); do
    [[ -d $runtime/veldra ]] && break
    sleep 0.1
done
sleep 1
kill -0 "$app_pid" 2>/dev/null || { cat "$work/veldra.log"; fail "the program ended"; }
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
[[ -d $runtime/veldra && -z $(ls -A "$runtime/veldra") ]] ||
    fail "the title picture did not pass through the runtime folder"
echo "veldra ran as nobody"

if [[ -n $desktop ]]; then
    mkdir -p -m 1777 /tmp/.X11-unix
    "${asNobody[@]}" env -i PATH=/usr/bin:/bin bash "$desktop" /usr/bin/veldra \
        picture_on_the_command_line || fail "the desktop scenario"
fi

written=$(find /usr -newer "$work/before")
[[ -z $written ]] || fail "written under /usr while running: $written"
copies=$(find "$home" -type f -size +1M)
[[ -z $copies ]] || fail "a copy of the program appeared in the home folder: $copies"
echo "nothing written under /usr; no copy of the program in the home folder"
