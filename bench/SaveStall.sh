#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the window stops answering while it saves, in the real program: full screen under
# Xvfb and openbox (a 16:9 picture of the screen's size), S opens Save As, a name is typed and
# Enter pressed, then S saves once more under a time-stamped name. While each write runs,
# ui_stall_probe pings the window (the window manager's _NET_WM_PING, answered on the
# user-interface thread) and reports the longest answer; beside it, when the file was whole,
# counted from the key (which is what the window waited for when it wrote on its own thread).
#   SaveStall.sh PROGRAM PROBE [WIDTHxHEIGHT] [EXTENSION ...]
#   (default: 3840x2160 and every format the window writes)
set -euo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
size=${3:-3840x2160}
shift $(($# < 3 ? $# : 3))
formats=("$@")
((${#formats[@]})) || formats=(bmp jpg tif png ppm jp2 jpc ras tga)
width=${size%x*} height=${size#*x}
lead_ms=300
# shellcheck source=XDesktop.sh
source "$(dirname "$0")/XDesktop.sh"

# probe_write KEYS...: pings the window while the keys start a save into $out, prints
# "longest_ms whole_ms".
probe_write() {
    local window result
    window=$(xdotool search --name '^VELDRA Tessival Duvuzizov - ' | head -n 1)
    "$probe" "$window" "$out" 120 >"$work/probe.out" &
    local probe_pid=$!
    sleep "$(python3 -c "print($lead_ms / 1000)")"
    xdotool key "$@"
    wait "$probe_pid" || fail "the probe saw no file written (status $?)"
    read -r longest appeared _ <"$work/probe.out"
    echo "$longest $(python3 -c "print(round($appeared - $lead_ms))")"
}

picture=$work/wide.png
make_picture "$width" "$height" "$picture"
echo "size $size; ms: the longest the window did not answer, and when the file was whole"
printf '%6s %14s %14s %14s %14s\n' format "Save As stall" "Save As whole" "S stall" "S whole"
start_desktop "$size"
for ext in "${formats[@]}"; do
    out=$work/out-$ext
    mkdir -p "$out"
    start_program "$program" "$picture"
    keys Escape
    sleep 2
    keys s
    wait_for_name '^Save Image File'
    sleep 0.5
    keys ctrl+a
    xdotool type --delay 10 "$out/asked.$ext"
    sleep 0.3
    read -r as_stall as_whole < <(probe_write Return)
    sleep 1
    read -r s_stall s_whole < <(probe_write s)
    printf '%6s %14s %14s %14s %14s\n' "$ext" "$as_stall" "$as_whole" "$s_stall" "$s_whole"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
done
