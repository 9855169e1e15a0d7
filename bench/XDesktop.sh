# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that run the real program: an X screen of a given size with openbox
# (tests/support/XServer.sh), real keys from xdotool, and the program started on a picture past
# its title and quick-start window. Sets work (a temporary folder, removed at exit) and app_pid.

# shellcheck source=../tests/support/XServer.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/XServer.sh"

work=$(mktemp -d)
app_pid=""

stop_desktop() {
    [[ -n $app_pid ]] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; } || true
    app_pid=""
    stop_x_server
}
cleanup() {
    stop_desktop
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$(basename "$0"): $*" >&2
    cat "$work/app.log" >&2 2>/dev/null || true
    exit 1
}

# start_desktop WIDTHxHEIGHT
start_desktop() { start_x_server "$work" "$1" || fail "no X server with openbox"; }

wait_for_name() {
    for _ in $(seq 300); do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "no window named '$1'"
}

wait_gone() {
    for _ in $(seq 100); do
        xdotool search --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window '$1' did not close"
}

keys() { xdotool key --delay 120 "$@"; }

# make_picture WIDTH HEIGHT FILE: a 16:9 (or any) picture with gradients and sharp shapes.
make_picture() {
    local width=$1 height=$2
    convert -size "${width}x$height" gradient:navy-orange -fill white \
        -draw "rectangle $((width / 8)),$((height / 4)) $((width / 3)),$((height * 3 / 4))" \
        -fill black -draw "circle $((width * 2 / 3)),$((height / 2)) $((width * 3 / 4)),$((height / 2))" \
        "$3"
}

# start_program PROGRAM PICTURE: the program on the picture, its title display and quick-start
# window passed, with settings and home of its own.
start_program() {
    mkdir -p "$work/config" "$work/home/Pictures"
    XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=xcb \
        "$1" "$2" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_name '^VELDRA Tessival Duvuzizov$'
    sleep 0.5
    keys space
    wait_for_name '^Starting the Tessival Duvuzizov$'
    keys Return
    wait_gone '^Starting the Tessival'
    sleep 0.5
}
