#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The animation tick's CPU time in the real program: the executable full screen under Xvfb and
# openbox with a 16:9 picture of the screen's size, driven by real keys (Right starts a mirror
# scroll; T then F5 fades the picture in again). The process's CPU time (every thread's, from
# /proc/PID/task/*/schedstat, in nanoseconds) is read over a timed scroll and inside timed fades,
# and divided by the ticks of that time (one every 50 ms). The bound, measured in the same run
# just before each figure, is one memcpy of the bytes of one frame as the window shows it
# (32-bit pixels); the process's CPU while it shows a still picture is given beside.
#   TickCpu.sh PROGRAM [SECONDS] [WIDTHxHEIGHT ...]     (default: 10 s, 1920x1080 3840x2160)
set -euo pipefail

program=$(realpath "$1")
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
((${#sizes[@]})) || sizes=(1920x1080 3840x2160)
tick_s=0.05
work=$(mktemp -d)
xvfb_pid="" wm_pid="" app_pid=""

stop_desktop() {
    [[ -n $app_pid ]] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; } || true
    [[ -n $wm_pid ]] && { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; } || true
    [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    app_pid="" wm_pid="" xvfb_pid=""
}
cleanup() {
    stop_desktop
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "TickCpu: $*" >&2
    cat "$work/app.log" >&2 2>/dev/null || true
    exit 1
}

start_desktop() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start"
}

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

# CPU time of the program so far, in nanoseconds, all its threads.
cpu_ns() {
    local total=0 run _
    for f in /proc/"$app_pid"/task/*/schedstat; do
        read -r run _ <"$f" && total=$((total + run))
    done
    echo "$total"
}

# Milliseconds of one memcpy of a frame of 32-bit pixels: the median of 15, after a warm-up.
frame_copy_ms() {
    python3 - "$1" "$2" <<'EOF'
import statistics, sys, time
n = int(sys.argv[1]) * int(sys.argv[2]) * 4
src, dst = bytearray(b'\x5a' * n), bytearray(n)
dst[:] = src
times = []
for _ in range(15):
    t = time.thread_time_ns()
    dst[:] = src
    times.append(time.thread_time_ns() - t)
print(f"{statistics.median(times) / 1e6:.2f}")
EOF
}

# One result line: size, animation, ticks, CPU ms a tick, the bound, the ratio, idle ms a tick.
report() {
    local size=$1 what=$2 ns=$3 wall=$4 copy=$5 idle=$6
    python3 - "$size" "$what" "$ns" "$wall" "$copy" "$idle" "$tick_s" <<'EOF'
import sys
size, what, ns, wall, copy, idle, tick = sys.argv[1:]
ticks = float(wall) / float(tick)
per_tick = int(ns) / 1e6 / ticks
print(f"{size:>10} {what:>7} {ticks:7.0f} {per_tick:9.2f} {float(copy):9.2f} "
      f"{per_tick / float(copy):7.2f} {float(idle):9.2f}")
EOF
}

echo "      size    anim   ticks  ms/tick  copy_ms  ×copy  idle_ms/tick"
for size in "${sizes[@]}"; do
    width=${size%x*} height=${size#*x}
    start_desktop "$size"
    mkdir -p "$work/config" "$work/home/Pictures"
    picture=$work/wide-$size.png
    convert -size "$size" gradient:navy-orange -fill white \
        -draw "rectangle $((width / 8)),$((height / 4)) $((width / 3)),$((height * 3 / 4))" \
        -fill black -draw "circle $((width * 2 / 3)),$((height / 2)) $((width * 3 / 4)),$((height / 2))" \
        "$picture"
    XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=xcb \
        "$program" "$picture" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_name '^VELDRA Tessival Duvuzizov$'
    sleep 0.5
    keys space
    wait_for_name '^Starting the Tessival Duvuzizov$'
    keys Return
    wait_gone '^Starting the Tessival'
    sleep 0.5
    keys Escape
    sleep 2
    geometry=$(xdotool getactivewindow getwindowgeometry | sed -n 's/.*Geometry: //p')
    [[ $geometry == "$size" ]] || fail "the window is $geometry, not full screen $size"

    before=$(cpu_ns)
    sleep "$seconds"
    idle=$(python3 -c "print(($(cpu_ns) - $before) / 1e6 / ($seconds / $tick_s))")

    copy=$(frame_copy_ms "$width" "$height")
    keys Right
    sleep 1
    before=$(cpu_ns)
    sleep "$seconds"
    report "$size" scroll $(($(cpu_ns) - before)) "$seconds" "$copy" "$idle"
    # Esc twice stops the scroll and comes back to full screen.
    keys Escape Escape
    sleep 2

    # Each fade lasts 20 ticks; its CPU is read from its fourth tick to its seventeenth, clear of
    # the work that starts it and of the last frame, which makes the picture current.
    copy=$(frame_copy_ms "$width" "$height")
    keys t
    fades=$(python3 -c "print(max(1, round($seconds / 0.7)))")
    total=0
    for _ in $(seq "$fades"); do
        xdotool key F5
        sleep 0.15
        before=$(cpu_ns)
        sleep 0.7
        total=$((total + $(cpu_ns) - before))
        sleep 0.6
    done
    report "$size" fade "$total" "$(python3 -c "print($fades * 0.7)")" "$copy" "$idle"
    stop_desktop
done
