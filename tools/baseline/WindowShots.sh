#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of every window a user meets, to check that a change leaves them as they were:
#   tools/baseline/WindowShots.sh PROGRAM SCALE OUTDIR
# The program runs under Xvfb with openbox and QT_SCALE_FACTOR=SCALE, on a screen of 1280x1024
# logical pixels (so SCALE times that in device pixels), with settings of its own made afresh for
# every start. It is driven only by real X events from xdotool. Each shot is OUTDIR/NAME.png,
# taken once the screen holds still. tools/baseline/CompareShots.sh compares two such folders.
set -euo pipefail

program=$(realpath "$1")
scale=$2
out=$3
[[ $scale =~ ^[1-9]$ ]] || { echo "SCALE must be a whole number from 1 to 9" >&2; exit 2; }
mkdir -p "$out"

# The folder of the pictures and the home both show in the dialogs and message boxes, so they
# lie at the same place in every run; the lock keeps two runs from sharing it.
fixed=/tmp/veldra-window-shots
exec 9>"$fixed.lock"
flock 9
# shellcheck source=../../bench/XDesktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../bench/XDesktop.sh"
# A program stopped for a shot (below) takes no signal to end until it runs again.
trap '[[ -n $app_pid ]] && kill -CONT "$app_pid" 2>/dev/null; cleanup; rm -rf "$fixed"' EXIT

# What the screen showed when a step failed is kept beside the shots.
fail() {
    echo "$(basename "$0"): $*" >&2
    import -window root "$out/failed.png" 2>/dev/null || true
    cat "$work/app.log" >&2 2>/dev/null || true
    exit 1
}

width=$((1280 * scale))
height=$((1024 * scale))
pictures=$fixed/home/Pictures

# --- the screen ---------------------------------------------------------------------------------

frame_count=0
marked=""

# One look at the whole screen: sets frame (its file, raw RGB: the quickest to take and hash on
# a large screen) and print (a hash of it).
take_frame() {
    frame_count=$((frame_count + 1))
    frame=$work/frame-$frame_count.rgb
    import -window root -depth 8 "rgb:$frame"
    print=$(md5sum <"$frame")
}

# ImageMagick's arguments that read a frame.
raw() { echo "-size ${width}x$height -depth 8 rgb:$1"; }

# Remembers the screen as it is, before a key or click that must change it: the next shot waits
# for the change.
mark() {
    take_frame
    marked=$print
    rm -f "$frame"
}

# Saves the screen as OUTDIR/NAME.png once it holds still: three equal looks over at least a
# second. With "cursor", a text cursor blinks in a box that has the keys: the screen holds still
# once it takes turns between two looks only, and of those the darker one (the cursor shown) is
# kept, the same in every run.
shot() {
    local name=$1 cursor=${2:-} n=0 first
    local -a prints=() times=() frames=()
    for _ in $(seq 80); do
        take_frame
        if [[ $print == "$marked" ]]; then
            rm -f "$frame"
            sleep 0.1
            continue
        fi
        prints+=("$print") times+=("$(date +%s%3N)") frames+=("$frame")
        n=${#prints[@]}
        if ((n > 12)); then
            rm -f "${frames[0]}"
            prints=("${prints[@]:1}") times=("${times[@]:1}") frames=("${frames[@]:1}")
            n=12
        fi
        if [[ -z $cursor ]]; then
            first=$((n - 1))
            while ((first > 0)) && [[ ${prints[first - 1]} == "$print" ]]; do first=$((first - 1)); done
            if ((n - first >= 3 && times[n - 1] - times[first] >= 1000)); then
                save_frame "$frame" "$name"
                return 0
            fi
        else
            blinked "$name" && return 0
        fi
        sleep 0.1
    done
    ((n > 0)) || fail "nothing changed on screen ($name)"
    fail "the screen kept changing ($name)"
}

# Over the last eight looks, two taking turns, each at least twice, and nothing else: the darker
# is saved. Twelve equal looks mean that no cursor blinks.
blinked() {
    local name=$1 i darker="" darkest=2 mean turns=0
    local -A counts=() files=()
    if ((n == 12)) && [[ $(printf '%s\n' "${prints[@]}" | sort -u | wc -l) == 1 ]]; then
        save_frame "${frames[n - 1]}" "$name"
        return 0
    fi
    ((n >= 8)) || return 1
    for ((i = n - 8; i < n; i++)); do
        counts[${prints[i]}]=$((${counts[${prints[i]}]:-0} + 1))
        files[${prints[i]}]=${frames[i]}
        ((i > n - 8)) && [[ ${prints[i]} != "${prints[i - 1]}" ]] && turns=$((turns + 1))
    done
    ((${#counts[@]} == 2 && turns >= 3)) || return 1
    for i in "${!counts[@]}"; do
        ((counts[$i] >= 2)) || return 1
        # shellcheck disable=SC2046
        mean=$(convert $(raw "${files[$i]}") -colorspace gray -format '%[fx:mean]' info:)
        if awk -v a="$mean" -v b="$darkest" 'BEGIN { exit !(a < b) }'; then
            darkest=$mean darker=${files[$i]}
        fi
    done
    save_frame "$darker" "$name"
}

# Without time stamps in the file, so that equal screens give equal files.
save_frame() {
    # shellcheck disable=SC2046
    convert $(raw "$1") -strip -define png:exclude-chunk=date,time "$out/$2.png"
    rm -f "$work"/frame-*.rgb
    marked=""
    echo "shot $2"
}

# Two equal looks in a row: what a window drew has reached the screen.
wait_still() {
    local last=""
    for _ in $(seq 60); do
        take_frame
        rm -f "$frame"
        [[ $print == "$last" ]] && return 0
        last=$print
    done
    fail "the screen kept changing"
}

# What the program shows for a limited time (the title, the notice) is shot with the program
# stopped: it draws nothing more then, however long a look at a large screen takes. Between looks
# it runs on for a moment, until two looks in a row are equal and the check given (a command,
# run with the look's file) finds what the shot is for.
frozen_shot() {
    local name=$1 last=""
    shift
    for _ in $(seq 30); do
        kill -STOP "$app_pid"
        take_frame
        if [[ $print == "$last" ]] && "$@" "$frame"; then
            save_frame "$frame" "$name"
            kill -CONT "$app_pid"
            return 0
        fi
        rm -f "$frame"
        last=$print
        kill -CONT "$app_pid"
        sleep 0.2
    done
    fail "no still look for $name"
}

# The pointer rests in the bottom right corner, over the picture, where nothing shows a hint.
park_pointer() { xdotool mousemove $((width - 1)) $((height - 1)); }

type_text() { xdotool type --delay 20 "$1"; }

# Waits for a window on screen, or for it to go, by its name. A name must be on screen to count:
# the program keeps hidden windows named like its message boxes.
wait_shown() {
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "no window named '$1'"
}

wait_hidden() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window '$1' did not close"
}

# --- the program --------------------------------------------------------------------------------

main_name='^VELDRA Tessival Duvuzizov'
start_name='^Starting the Tessival Duvuzizov$'
message_name='^VELDRA$'

main_window() { xdotool search --onlyvisible --name "$main_name" | head -n 1; }

# Starts the program with fresh settings and the arguments given.
start_program() {
    rm -rf "${fixed:?}/home" "$fixed/config" "$fixed/runtime"
    mkdir -p "$fixed/config" "$pictures" "$fixed/runtime"
    chmod 700 "$fixed/runtime"
    make_pictures
    park_pointer
    # The dialogs show dates in the locale's form and the time zone.
    HOME=$fixed/home XDG_CONFIG_HOME=$fixed/config XDG_RUNTIME_DIR=$fixed/runtime \
        LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        "$program" "$@" >"$work/app.log" 2>&1 9>&- &
    app_pid=$!
}

# The title display once drawn: the middle of the screen is no longer black. It ends by itself
# four seconds after it started.
title_drawn() {
    xdotool search --onlyvisible --name "$start_name" >/dev/null 2>&1 &&
        fail "the title display ended before its shot"
    # shellcheck disable=SC2046
    [[ $(convert $(raw "$1") -gravity center -crop 64x64+0+0 -format '%[fx:maxima>0]' info:) == 1 ]]
}

# The notice a 4:3 picture brings: it shows once the window is in full screen, until the caption
# names the picture. Its text is its only yellow.
notice_drawn() {
    xdotool search --onlyvisible --name "$main_name - four3.png\$" >/dev/null 2>&1 &&
        fail "the notice went before its shot"
    xprop -id "$(main_window)" _NET_WM_STATE | grep -q FULLSCREEN || return 1
    # shellcheck disable=SC2046
    [[ $(convert $(raw "$1") -fuzz 10% -fill white -opaque 'rgb(249,207,120)' \
        -fill black +opaque white -format '%[fx:maxima>0]' info:) == 1 ]]
}

# Ends the title display with a key and the quick-start window with Enter.
pass_title_and_quick_start() {
    wait_shown "$main_name\$"
    keys space
    wait_shown "$start_name"
    keys Return
    wait_hidden "$start_name"
}

# F4 closes the program; it must end by itself.
close_program() {
    keys F4
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "F4 did not close the program"
    wait "$app_pid" || fail "the program ended with status $?"
    app_pid=""
}

# Pictures of fixed content and dates (the dialogs show the dates): one of 4:3, one wider, and
# one whose content is not a picture.
make_pictures() {
    make_picture 800 600 "$pictures/four3.png"
    make_picture 1000 560 "$pictures/wide.png"
    printf '\x89PNG\r\n\x1a\nnot really a picture' >"$pictures/damaged.png"
    touch -d '2024-03-01 12:00:00' "$pictures"/* "$pictures"
}

# Clicks the File menu's title at the left of the menu bar; the others follow with Right.
# xdotool counts the frame's title bar twice in a window's place; xwininfo does not.
open_file_menu() {
    local window x y
    window=$(main_window)
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
    xdotool mousemove $((x + 12 * scale)) $((y + 10 * scale)) click 1
}

# Right opens the next menu with its first item chosen: Quick Start Info..., with About... last.
open_help_menu() {
    open_file_menu
    keys Right Right Right
}

# Keys or a click that change the screen, then its shot.
shot_after() {
    local name=$1
    shift
    mark
    "$@"
    shot "$name"
}

# --- the windows --------------------------------------------------------------------------------

start_desktop "${width}x$height"

# First run without a picture: the title display, the quick-start window, the empty window.
start_program
wait_shown "$main_name\$"
frozen_shot 01-title title_drawn
keys space
wait_shown "$start_name"
shot 02-quick-start
keys Return
wait_hidden "$start_name"
shot 03-main-empty
shot_after 04-menu-file-empty open_file_menu
keys Escape Escape
close_program

# A picture wider than 4:3 from the command line stays in the framed window.
start_program "$pictures/wide.png"
pass_title_and_quick_start
wait_shown "$main_name - wide.png\$"
shot 10-main-wide
shot_after 11-menu-file open_file_menu
shot_after 12-menu-view keys Right
shot_after 13-menu-strategies keys Right
shot_after 14-menu-help keys Right
keys Escape Escape
shot_after 15-popup xdotool mousemove $((640 * scale)) $((512 * scale)) click 3
# Its File menu: Minimize, then File.
shot_after 16-popup-file keys Down Down Right
keys Escape Escape
park_pointer
open_help_menu
keys Up Return
wait_shown '^About VELDRA$'
park_pointer
shot 17-about
keys Return
wait_hidden '^About VELDRA$'
open_help_menu
keys Return
wait_shown "$start_name"
park_pointer
shot 18-quick-start-from-menu
keys Return
wait_hidden "$start_name"

keys o
wait_shown '^Open Image File$'
shot 20-open-dialog cursor
keys Escape
wait_hidden '^Open Image File$'

# Save As proposes a name made of the date and time: a fixed name is typed over it.
keys s
wait_shown '^Save Image File'
keys ctrl+a
type_text shot.png
shot 21-save-as-dialog cursor
keys Escape
wait_hidden '^Save Image File'

keys o
wait_shown '^Open Image File$'
type_text "$pictures/damaged.png"
keys Return
wait_shown "$message_name"
shot 22-message-damaged
keys Return
wait_hidden "$message_name"

keys ctrl+8
wait_shown "$message_name"
shot 23-message-seal
keys Return
wait_hidden "$message_name"

keys F9
wait_shown "$message_name"
shot 24-message-no-slideshow
keys Return
wait_hidden "$message_name"

# Distort and Fine Weave draw no random numbers; Serialization cuts its tiles at random places,
# different in every run.
shot_after 30-strategy-05 keys 0 5
shot_after 31-strategy-12 keys 1 2
shot_after 32-strategy-01-random keys 0 1
keys F5
wait_still
shot_after 33-full-screen-wide keys Escape
shot_after 34-framed-again keys Escape
close_program

# A 4:3 picture from the command line: the notice, then full screen. The notice shows while the
# window is already in full screen and the caption does not name the picture yet.
start_program "$pictures/four3.png"
pass_title_and_quick_start
for _ in $(seq 100); do
    xprop -id "$(main_window)" _NET_WM_STATE | grep -q FULLSCREEN && break
    sleep 0.05
done
frozen_shot 40-notice-four3 notice_drawn
wait_shown "$main_name - four3.png\$"
shot 41-full-screen-four3
shot_after 42-framed-four3 keys Escape
close_program
