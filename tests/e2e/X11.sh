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
app_pid=""

# shellcheck source=../support/XServer.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XServer.sh"

cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

qt_platform=xcb
# Below openbox's title bar, on the menu titles.
menu_bar_y=27

# A display of our own, 1280 x 1024, with openbox managing it.
start_desktop() {
    start_x_server "$work" || fail "no X server with a window manager could be started"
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
