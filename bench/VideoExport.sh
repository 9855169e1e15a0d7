#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch tool's video export on two cores, against the ffmpeg program coding the same frames
# with the same settings, and against the animation's own length; then the export's peak memory
# for a short and a long run.
#   VideoExport.sh BATCH [ROUNDS] [CORES] [SCRATCH]
#   (default: 5 rounds on cores 2,3; SCRATCH is where the GIFs' frames wait, a folder on disk)
# Every timed run is held to the same two cores (taskset). Within a round the tool and the
# ffmpeg program take turns, so that a change of load hits both.
set -euo pipefail

batch=$(realpath "$1")
rounds=${2:-5}
cores=${3:-2,3}
scratch=${4:-$(dirname "$batch")}
source_picture=$(realpath "$(dirname "$0")/../resources/Title.jpg")
width=1920 height=1080 steps=2 seed=100000
gif_steps=${VIDEO_EXPORT_GIF_STEPS:-30}

work=$(mktemp -d -p /dev/shm video-export.XXXXXX)
gif_work=$(mktemp -d -p "$scratch" video-export-gif.XXXXXX)
trap 'rm -rf "$work" "$gif_work"' EXIT

# timed LOG COMMAND...: runs the command on the chosen cores, appends
# "wall_s cpu_s peak_KiB user_s system_s".
timed() {
    local log=$1
    shift
    /usr/bin/time -o "$work/time.out" -f '%e %U %S %M' taskset -c "$cores" "$@" >/dev/null
    read -r wall user sys peak <"$work/time.out"
    echo "$wall $(awk "BEGIN { print $user + $sys }") $peak $user $sys" >>"$log"
}

# The tool's export: ours OUT OPTION...
ours=("$batch" auto "$source_picture")
size=(--steps "$steps" --width "$width" --height "$height" --seed "$seed" -q)
# The bound: the same frames as one raw BGR stream, converted to BT.709 limited range and coded
# as the tool codes them: bound ENCODER-OPTION... OUT
bound=(ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgr24 -s "${width}x$height"
    -framerate 20 -i "$work/frames.bgr"
    -vf scale=in_range=pc:out_range=tv:out_color_matrix=bt709:flags=bilinear+accurate_rnd
    -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv
    -fflags +bitexact)
x264=(-c:v libx264 -preset veryfast -crf 20 -movflags +faststart)
x264_superfast=(-c:v libx264 -preset superfast -crf 20 -movflags +faststart)
vp9=(-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 -b:v 0 -crf 25)

packets() { ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
# summary NAME COLUMN FILE...: "NAME median (range)" of one column of the logs, or of the
# ratio of the first log's column to the second's, round by round.
summary() {
    local name=$1 column=$2
    shift 2
    local values
    if (($# == 1)); then
        values=$(awk -v c="$column" '{ print $c }' "$1")
    else
        values=$(paste -d ' ' "$1" "$2" | awk -v c="$column" '{ printf "%.3f\n", $c / $(c + NF / 2) }')
    fi
    printf '%-44s %8s  (%s)\n' "$name" "$(median <<<"$values")" "$(range <<<"$values")"
}

echo "uptime at the start:$(uptime)"
mkdir "$work/f"
"${ours[@]}" "$work/f/%04d.ppm" "${size[@]}"
frames=$(find "$work/f" -name '*.ppm' | wc -l)
ffmpeg -hide_banner -loglevel error -f image2 -framerate 20 -i "$work/f/%04d.ppm" \
    -f rawvideo -pix_fmt bgr24 "$work/frames.bgr"
rm -r "$work/f"
length_s=$(awk "BEGIN { print $frames * 0.05 }")
echo "$frames frames of ${width}x$height ($length_s s of animation), cores $cores, $rounds rounds"

for ((round = 1; round <= rounds; round++)); do
    timed "$work/ours-mp4" "${ours[@]}" "$work/ours.mp4" "${size[@]}"
    timed "$work/bound-mp4" "${bound[@]}" "${x264[@]}" "$work/bound.mp4"
    timed "$work/ours-webm" "${ours[@]}" "$work/ours.webm" "${size[@]}"
    timed "$work/bound-webm" "${bound[@]}" "${vp9[@]}" "$work/bound.webm"
    mkdir "$work/f"
    timed "$work/frames" "${ours[@]}" "$work/f/%04d.ppm" "${size[@]}"
    rm -r "$work/f"
    timed "$work/bound-superfast" "${bound[@]}" "${x264_superfast[@]}" "$work/superfast.mp4"
    echo "round $round: mp4 $(tail -n 1 "$work/ours-mp4") against $(tail -n 1 "$work/bound-mp4");" \
        "webm $(tail -n 1 "$work/ours-webm") against $(tail -n 1 "$work/bound-webm");" \
        "frames $(tail -n 1 "$work/frames"); superfast $(tail -n 1 "$work/bound-superfast")" \
        "(s, CPU s, KiB, user s, system s)"
done
for name in ours.mp4 bound.mp4 ours.webm bound.webm superfast.mp4; do
    echo "$name: $(stat -c %s "$work/$name") bytes," \
        "$(packets "$work/$name") frames"
done
echo "uptime after the timing:$(uptime)"

echo "seconds (median, range) and ratios:"
summary "mp4 export, wall s" 1 "$work/ours-mp4"
summary "ffmpeg x264 veryfast, wall s" 1 "$work/bound-mp4"
summary "mp4 export / ffmpeg (goal <= 1.1)" 1 "$work/ours-mp4" "$work/bound-mp4"
summary "mp4 export / ffmpeg, CPU" 2 "$work/ours-mp4" "$work/bound-mp4"
summary "webm export, wall s" 1 "$work/ours-webm"
summary "ffmpeg VP9 realtime, wall s" 1 "$work/bound-webm"
summary "webm export / ffmpeg (goal <= 1.1)" 1 "$work/ours-webm" "$work/bound-webm"
summary "webm export / ffmpeg, CPU" 2 "$work/ours-webm" "$work/bound-webm"
summary "frames alone (%04d.ppm), wall s" 1 "$work/frames"
summary "frames alone, CPU s" 2 "$work/frames"
summary "frames alone, user s" 4 "$work/frames"
summary "ffmpeg x264 superfast, wall s" 1 "$work/bound-superfast"
awk -v l="$length_s" '{ printf "%.3f\n", $1 / l }' "$work/ours-mp4" >"$work/length-ratio"
summary "mp4 export / animation length (goal <= 1)" 1 "$work/length-ratio"

# Peak memory at the default screen size: a short run against a long one should be flat.
echo "peak resident memory at the default size, KiB (steps: short, long, ratio):"
peak() { # peak EXTENSION STEPS FOLDER
    timed "$work/peak-$1-$2" "${ours[@]}" "$3/peak.$1" --steps "$2" --seed "$seed" -q
    packets "$3/peak.$1" >"$work/peak-$1-$2.frames"
    rm -f "$3/peak.$1"
    cut -d ' ' -f 3 "$work/peak-$1-$2"
}
for case in "mp4 10 100 $work" "webm 10 100 $work" "gif 10 $gif_steps $gif_work"; do
    read -r ext short long folder <<<"$case"
    short_peak=$(peak "$ext" "$short" "$folder")
    long_peak=$(peak "$ext" "$long" "$folder")
    echo "$ext: $short steps $short_peak, $long steps $long_peak," \
        "ratio $(awk "BEGIN { printf \"%.3f\", $long_peak / $short_peak }")" \
        "(goal about 1); $short steps $(cat "$work/peak-$ext-$short.frames") frames," \
        "$long steps $(cat "$work/peak-$ext-$long.frames") frames in $(cut -d ' ' -f 1 "$work/peak-$ext-$long") s"
done
echo "uptime at the end:$(uptime)"
