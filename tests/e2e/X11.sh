#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop scenarios (Scenarios.sh) on X11: Xvfb with the openbox window manager, driven only
# by real X events from xdotool (keys, held keys, clicks, typed text). Results are read from
# window names, files and screenshots. One scenario per run:
#   X11.sh PROGRAM SCENARIO [KEEP_DIR]
# On failure the scenario's screenshots and logs are kept in KEEP_DIR/SCENARIO.
set -euo pipefail

program=$1
scenario=$2
keep=${3:-}
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""

cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

qt_platform=xcb
# Below openbox's title bar, on the menu titles.
menu_bar_y=27

# A display of our own among high numbers, with openbox managing it. A number another server
# holds (or one shutting down) shows as a server or window manager that does not answer: the
# next attempt takes another number.
start_desktop() {
    local display
    for _ in $(seq 10); do
        display=$((100 + RANDOM % 900))
        Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
            sleep 0.1
        done
        export DISPLAY=":$display"
        openbox >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            # openbox names its check window on the root once it manages the screen.
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
        wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
        wm_pid="" xvfb_pid=""
    done
    fail "no X server with a window manager could be started"
}

window_exists() { xdotool search --name "$1" >/dev/null 2>&1; }

active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }

activate_window() { xdotool windowactivate --sync "$(xdotool search --name "$1" | head -n 1)"; }

# Keys go through the X server's test extension to the focused window, as a keyboard's would.
keys() { xdotool key --delay 120 "$@"; }
key_down() { xdotool keydown "$1"; }
key_up() { xdotool keyup "$1"; }
type_text() { xdotool type --delay 20 "$1"; }
click_at() { xdotool mousemove "$1" "$2" click "$3"; }
set_layout() { setxkbmap "$1"; }
remap_key() { xmodmap -e "keycode $1 = $2"; }
set_output_scale() { fail "an X screen has no scale"; }

# Screenshots are named by what they show; each name is used once in a scenario.
shot() {
    local file="$work/$1.png"
    import -window root "$file"
    echo "$file"
}

source "$(dirname "${BASH_SOURCE[0]}")/Scenarios.sh"
run_scenario x11
