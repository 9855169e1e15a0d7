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
# shellcheck source=XDesktop.sh
source "$(dirname "$0")/XDesktop.sh"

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
    make_picture "$width" "$height" "$picture"
    start_program "$program" "$picture"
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
