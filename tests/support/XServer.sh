# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by every script that runs the program on X (the desktop suite, the start-and-close
# test, the benchmarks, the window shots): an Xvfb screen of our own, managed by openbox unless
# asked otherwise.
#   start_x_server LOG_DIR [WIDTHxHEIGHT [openbox|none]]   exports DISPLAY; 1280x1024, openbox
#   stop_x_server                                          ends both; harmless when none runs
# The server takes a free display number itself and writes it once it listens (-displayfd), so
# no other server's display, nor one shutting down, can be taken for ours.

x_server_pid="" x_manager_pid=""

start_x_server() {
    local logs=$1 size=${2:-1280x1024} manager=${3:-openbox} fd
    for _ in 1 2 3; do
        : >"$logs/display"
        exec {fd}>"$logs/display"
        Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp >"$logs/xvfb.log" 2>&1 &
        x_server_pid=$!
        exec {fd}>&-
        for _ in $(seq 100); do
            [[ -s $logs/display ]] && break
            kill -0 "$x_server_pid" 2>/dev/null || break
            sleep 0.1
        done
        if [[ -s $logs/display ]]; then
            export DISPLAY=":$(head -n 1 "$logs/display")"
            [[ $manager == none ]] && return 0
            openbox >"$logs/openbox.log" 2>&1 &
            x_manager_pid=$!
            for _ in $(seq 100); do
                # openbox names its check window on the root once it manages the screen.
                xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
                kill -0 "$x_manager_pid" 2>/dev/null || break
                sleep 0.1
            done
        fi
        stop_x_server
    done
    echo "no X server (window manager: $manager) could be started" >&2
    cat "$logs/xvfb.log" "$logs/openbox.log" >&2 2>/dev/null || true
    return 1
}

stop_x_server() {
    local pid
    for pid in $x_manager_pid $x_server_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    x_manager_pid="" x_server_pid=""
}
