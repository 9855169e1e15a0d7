#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real program in a real X server. It must show its window with its caption,
# take F4 and exit cleanly, leaving its settings written.
set -euo pipefail

program=$1
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the server takes a free number itself and writes it once it listens,
# so no other server's display (or one shutting down) can be taken for ours.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        if [[ -s $work/display ]]; then
            export DISPLAY=":$(head -n 1 "$work/display")"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start"
    cat "$work/xvfb.log"
    return 1
}
start_xvfb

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
