#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real program in a real X server. It must show its window with its caption,
# take F4 and exit cleanly, leaving its settings written.
set -euo pipefail

program=$1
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

# A bare X server, no window manager: the program alone must show its window and take keys.
start_x_server "$work" 1280x1024 none

export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
"$program" >"$work/app.log" 2>&1 &
app_pid=$!

# Generous: a sanitizer build starts slowly.
find_window() {
    for _ in $(seq 300); do
        id=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

main_window=$(find_window '^VELDRA Tessival Duvuzizov$') || {
    echo "no main window"
    cat "$work/app.log" "$work/xvfb.log"
    exit 1
}
echo "main window $main_window"

# Keys go through the X server's test extension to the focused window, as a keyboard's would.
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    sleep 0.3
    xdotool key "$2"
}

# A key ends the title display; the quick-start window follows and Enter closes it.
press "$main_window" space
start_window=$(find_window '^Starting the Tessival Duvuzizov$') || { echo "no quick-start window"; exit 1; }
press "$start_window" Return
for _ in $(seq 50); do xdotool search --name '^Starting the Tessival' >/dev/null 2>&1 || break; sleep 0.1; done

press "$main_window" F4
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "program did not exit after F4"; exit 1; fi
wait "$app_pid"; status=$?
app_pid=""
[[ $status -eq 0 ]] || { echo "exit status $status"; cat "$work/app.log"; exit 1; }

settings=$work/config/VELDRA/veldra.ini
[[ -f $settings ]] || { echo "settings not written"; exit 1; }
grep -q 'OpenDir=' "$settings" && grep -q 'ShowStart=' "$settings" || { echo "settings incomplete"; cat "$settings"; exit 1; }
echo "started, closed with F4, settings written"
