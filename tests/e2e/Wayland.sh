#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop scenarios (Scenarios.sh) on Wayland: the sway compositor on a headless output of
# 1280x1024, the program on Qt's wayland platform, driven by keys and pointer from the virtual
# input client ($VELDRA_VIRTUAL_INPUT, e2e_virtual_input), one connection for the whole run.
# Results are read from sway's window tree, files and screenshots (grim). One scenario per run:
#   Wayland.sh PROGRAM SCENARIO [KEEP_DIR]
# On failure the scenario's screenshots and logs are kept in KEEP_DIR/SCENARIO.
set -euo pipefail

program=$1
scenario=$2
keep=${3:-}
input_client=${VELDRA_VIRTUAL_INPUT:?the virtual input client}
work=$(mktemp -d)
sway_pid=""
app_pid=""
runtime=""

cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    # Closing its input ends the input client.
    [[ -n ${input_fd_in:-} ]] && exec {input_fd_in}>&- || true
    [[ -n ${INPUT_PID:-} ]] && kill "$INPUT_PID" 2>/dev/null || true
    [[ -n $sway_pid ]] && { kill "$sway_pid" 2>/dev/null; wait "$sway_pid" 2>/dev/null; } || true
    [[ -n $runtime ]] && rm -rf "$runtime"
    rm -rf "$work"
}
trap cleanup EXIT

qt_platform=wayland
# No borders: the window's menu titles lie at the top of the screen.
menu_bar_y=8
output=HEADLESS-1

# sway will not run as root: it runs as nobody, in a runtime folder of its own, and this script
# (root) reaches its sockets by their full paths.
# sway gives a window that opens over a full-screen one no keyboard by itself, and hands it over
# on the program's activation request only when its policy says so: "smart" (or "focus"), not
# its default "urgent", under which a dialog over a full-screen picture stays without keys.
start_desktop() {
    cat >"$work/sway.config" <<EOF
output $output mode 1280x1024 scale 1
default_border none
default_floating_border normal
xwayland disable
focus_on_window_activation smart
EOF
    chmod 755 "$work"
    chmod 644 "$work/sway.config"
    local attempt
    for attempt in 1 2 3; do
        runtime=$(mktemp -d /tmp/veldra-sway.XXXXXX)
        chown nobody:nogroup "$runtime"
        chmod 700 "$runtime"
        env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
            WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
            setpriv --reuid=nobody --regid=nogroup --clear-groups \
            sway -c "$work/sway.config" >"$work/sway-$attempt.log" 2>&1 &
        sway_pid=$!
        for _ in $(seq 100); do
            local display ipc
            display=$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s | head -n 1)
            ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -type s | head -n 1)
            if [[ -n $display && -n $ipc ]] &&
                SWAYSOCK=$ipc swaymsg -t get_outputs >/dev/null 2>&1; then
                export WAYLAND_DISPLAY=$display SWAYSOCK=$ipc
                start_input
                return 0
            fi
            kill -0 "$sway_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$sway_pid" 2>/dev/null || true
        wait "$sway_pid" 2>/dev/null || true
        sway_pid=""
        rm -rf "$runtime"
        runtime=""
    done
    cat "$work"/sway-*.log
    fail "sway did not start"
}

# The input client reads a command a line and answers each once the compositor has it.
start_input() {
    coproc INPUT { exec "$input_client" 2>"$work/input.log"; }
    input_fd_in=${INPUT[1]}
    input_fd_out=${INPUT[0]}
    # The compositor draws the pointer into every screenshot: it waits in the empty right end
    # of the menu bar, outside the part of the screen the scenarios compare.
    park_pointer
}

park_pointer() { input move 1275 4; }

input() {
    local answer
    echo "$*" >&"$input_fd_in"
    read -r -t 60 answer <&"$input_fd_out" || fail "the input client did not answer '$*'"
    [[ $answer == ok ]] || fail "input '$*': $answer"
}

# The window tree's nodes that are windows, as "focused<TAB>title" lines.
windows() {
    swaymsg -t get_tree | jq -r '.. | objects | select(.type? == "con" or .type? == "floating_con")
        | select(.name != null) | "\(.focused)\t\(.name)"'
}

window_exists() { windows | cut -f2- | grep -qE -- "$1"; }

active_title() { windows | sed -n 's/^true\t//p' | head -n 1; }

activate_window() {
    local title=$1
    swaymsg "[title=\"$title\"] focus" >/dev/null
}

keys() { input key "$@"; }
key_down() { input keydown "$1"; }
key_up() { input keyup "$1"; }
type_text() { input type "$1"; }
click_at() {
    input move "$1" "$2"
    input click "$3"
    park_pointer
}
set_layout() { input layout "$1"; }
remap_key() { input remap "$1" "$2"; }
set_output_scale() {
    swaymsg output "$output" scale "$1" >/dev/null
    [[ $(swaymsg -t get_outputs | jq ".[] | select(.name == \"$output\") | .scale | floor") == "$1" ]] ||
        fail "the output did not take scale $1"
}

# Screenshots are named by what they show; each name is used once in a scenario.
shot() {
    local file="$work/$1.png"
    grim "$file"
    echo "$file"
}

source "$(dirname "${BASH_SOURCE[0]}")/Scenarios.sh"
run_scenario wayland
