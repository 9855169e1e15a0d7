#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a real desktop: Xvfb with the openbox window manager, driven only by real X
# events from xdotool (keys, held keys, clicks, typed text). Results are read from window names,
# files and screenshots. One scenario per run:
#   Desktop.sh PROGRAM SCENARIO [KEEP_DIR]
# On failure the scenario's screenshots and logs are kept in KEEP_DIR/SCENARIO.
set -euo pipefail

program=$1
scenario=$2
keep=${3:-}
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""

cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED $scenario: $*"
    shot failure >/dev/null 2>&1 || true
    if [[ -n $keep ]]; then
        mkdir -p "$keep/$scenario"
        cp "$work"/*.png "$work"/*.log "$keep/$scenario/" 2>/dev/null || true
        echo "screenshots and logs kept in $keep/$scenario"
    fi
    echo "--- program output"
    cat "$work/app.log" 2>/dev/null || true
    exit 1
}

# A display of our own among high numbers, with openbox managing it. A number another server
# holds (or one shutting down) shows as a server or window manager that does not answer: the
# next attempt takes another number.
start_desktop() {
    local display
    for _ in $(seq 10); do
        display=$((100 + RANDOM % 900))
        Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
            sleep 0.1
        done
        export DISPLAY=":$display"
        openbox >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            # openbox names its check window on the root once it manages the screen.
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
        wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
        wm_pid="" xvfb_pid=""
    done
    fail "no X server with a window manager could be started"
}

# Generous waits: a sanitizer build starts and draws slowly.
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

active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }

# Keys go through the X server's test extension to the focused window, as a keyboard's would.
keys() { xdotool key --delay 120 "$@"; }

# Screenshots are named by what they show; each name is used once in a scenario.
shot() {
    local file="$work/$1.png"
    import -window root "$file"
    echo "$file"
}

# The colour at a point of a screenshot as "r,g,b".
pixel() {
    convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# A fingerprint of the picture area (below the menu bar), to tell whether the screen changed.
screen_print() { convert "$1" -crop 1280x960+0+64 +repage -format '%#' info:; }

# Starts the program with the given arguments and waits until its title display is over and
# its quick-start window has been closed with Enter.
start_program() {
    export XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=xcb
    mkdir -p "$HOME/Pictures"
    "$program" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_name '^VELDRA Tessival Duvuzizov$'
    sleep 0.5
    keys space
    wait_for_name '^Starting the Tessival Duvuzizov$'
    keys Return
    wait_gone '^Starting the Tessival'
    sleep 0.5
}

# Opens a picture through File > Open... (the O key), typing its path into the name box.
open_with_key() {
    local key=$1 path=$2
    keys "$key"
    wait_for_name '^Open Image File$'
    sleep 0.5
    xdotool type --delay 20 "$path"
    sleep 0.3
    keys Return
}

# A caption that the screen must show within the time given, in tenths of a second.
expect_caption() {
    for _ in $(seq "${2:-100}"); do
        [[ $(active_name) == "$1" ]] && return 0
        sleep 0.1
    done
    fail "caption is '$(active_name)', expected '$1'"
}

# Presses the keys given and expects the screen to change within ten seconds.
expect_keys_change_screen() {
    local before label="$*"
    label=${label// /-}
    before=$(screen_print "$(shot "before-$label")")
    keys "$@"
    for _ in $(seq 20); do
        sleep 0.5
        [[ $(screen_print "$(shot "after-$label")") != "$before" ]] && return 0
    done
    fail "keys '$*' changed nothing on screen"
}

pictures=$work/pictures
make_pictures() {
    mkdir -p "$pictures"
    convert -size 800x600 gradient:red-blue "$pictures/four3.png"
    convert -size 900x500 gradient:green-yellow "$pictures/wide.png"
    printf '\x89PNG\r\n\x1a\nnot really a picture' >"$pictures/damaged.png"
}

# --- scenarios ---------------------------------------------------------------------------------

# After a 4:3 picture opened from the framed window (notice, then full screen) every key works,
# and so after Esc either way.
scenario_keys_after_four_three_open() {
    start_program
    open_with_key o "$pictures/four3.png"
    expect_caption 'VELDRA Tessival Duvuzizov - four3.png'
    sleep 1
    expect_keys_change_screen 0 1
    keys Escape
    sleep 1
    expect_keys_change_screen 0 5
    keys Escape
    sleep 1
    expect_keys_change_screen 1 2
}

# Keys reach the window again after every small window and box has closed, and after the
# window was minimised and restored, without a click on it.
scenario_keys_after_each_window() {
    start_program "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    expect_keys_change_screen 0 1
    # About, from the Help menu driven by keys.
    xdotool mousemove 281 27 click 1
    sleep 0.5
    shot help-menu >/dev/null
    keys Up Return
    wait_for_name '^About VELDRA$'
    keys Return
    wait_gone '^About VELDRA$'
    expect_keys_change_screen 0 2
    # The quick-start window, from the menu likewise.
    xdotool mousemove 281 27 click 1
    sleep 0.5
    keys Down Return
    wait_for_name '^Starting the Tessival Duvuzizov$'
    keys Return
    wait_gone '^Starting the Tessival'
    expect_keys_change_screen 0 3
    # A message box (the seal switch says whether it is on).
    keys ctrl+8
    wait_for_name '^VELDRA$'
    keys Return
    sleep 0.5
    expect_keys_change_screen 0 5
    # Minimised with the minus key, restored by the desktop.
    keys minus
    sleep 1
    xdotool windowactivate --sync "$(xdotool search --name '^VELDRA Tessival Duvuzizov - wide.png$' | head -n 1)"
    sleep 1
    expect_keys_change_screen 0 6
}

# Ctrl+O of a 4:3 picture from the framed window ends on the new picture, faded in over the
# one shown before, however late the window manager confirms the full-screen size.
scenario_open_with_transition_ends_on_the_picture() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    open_with_key ctrl+o "$pictures/four3.png"
    expect_caption 'VELDRA Tessival Duvuzizov - four3.png'
    sleep 6
    local colour
    colour=$(pixel "$(shot faded-in)" 640 512)
    [[ $colour == 127,0,128 || $colour == 128,0,127 ]] || fail "centre is $colour after the fade"
}

# While the right-button menu is open it gets the keys: arrows move in it, Esc closes only it.
scenario_menus_keep_their_keys() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    local before after
    before=$(screen_print "$(shot before-menu)")
    xdotool mousemove 400 400 click 3
    sleep 0.5
    keys Down Down Down Right
    sleep 0.3
    shot submenu-open >/dev/null
    keys Escape Escape
    sleep 1.5
    after=$(screen_print "$(shot after-menu)")
    [[ $before == "$after" ]] || fail "keys in the menu reached the picture"
    [[ $(pixel "$(shot menu-bar)" 20 30) != 0,0,0 ]] || fail "Esc left the framed state"
    # A menu of the menu bar, opened with the mouse, likewise.
    xdotool mousemove 20 30 click 1
    sleep 0.5
    keys Down Down Escape Escape
    sleep 1
    after=$(screen_print "$(shot after-menu-bar)")
    [[ $before == "$after" ]] || fail "keys in the File menu reached the picture"
    expect_keys_change_screen 0 3
}

# F10 starts the random slideshow once something is saved, framed and in full screen.
scenario_f10_after_a_save() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    keys s
    wait_for_name '^Save Image File'
    sleep 0.5
    keys ctrl+a
    xdotool type --delay 20 "$work/saved.png"
    keys Return
    for _ in $(seq 50); do [[ -f $work/saved.png ]] && break; sleep 0.1; done
    [[ -f $work/saved.png ]] || fail "Save As wrote nothing"
    sleep 0.5
    keys F10
    expect_caption 'VELDRA Tessival Duvuzizov - saved.png' 30
    keys Escape F5
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png' 30
    keys F10
    expect_caption 'VELDRA Tessival Duvuzizov - saved.png' 30
}

# Holding an arrow key keeps the mirror scroll moving at the tick's pace.
scenario_held_arrow_scrolls() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    # Two looks at the picture once the key repeats (after the server's repeat delay).
    local early late
    xdotool keydown Right
    sleep 1.2
    early=$(screen_print "$(shot held-early)")
    sleep 0.8
    late=$(screen_print "$(shot held-late)")
    xdotool keyup Right
    [[ $early != "$late" ]] || fail "the held key froze the picture"
}

# Shift with a digit, and the keypad, enter digits; so does the digit row of a French layout.
scenario_digits_by_physical_key() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    expect_keys_change_screen shift+0 shift+1
    expect_keys_change_screen KP_1 KP_2
    setxkbmap fr
    sleep 0.5
    expect_keys_change_screen agrave quotedbl
}

# A failed open leaves no trace: F5 returns to the picture that did open, under its name.
scenario_failed_open_then_revert() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    local opened
    opened=$(screen_print "$(shot opened)")
    keys 0 1
    sleep 1
    open_with_key o "$pictures/damaged.png"
    wait_for_name '^VELDRA$'
    keys Return
    sleep 0.5
    keys F5
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    [[ $(screen_print "$(shot reverted)") == "$opened" ]] || fail "F5 did not bring the picture back"
}

# A picture dragged from another program and dropped on the window opens.
scenario_dropped_picture() {
    start_program
    "${VELDRA_DRAG_SOURCE:?the drag source helper}" "$pictures/four3.png" >"$work/drag.log" 2>&1 &
    wait_for_name '^Drag source$'
    sleep 0.5
    xdotool mousemove 80 930 mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((80 + step * 90)) $((930 - step * 90))
        sleep 0.2
    done
    xdotool mouseup 1
    expect_caption 'VELDRA Tessival Duvuzizov - four3.png'
}

# "veldra PICTURE" opens the picture after the title display.
scenario_picture_on_the_command_line() {
    start_program "$pictures/four3.png"
    expect_caption 'VELDRA Tessival Duvuzizov - four3.png'
    sleep 1
    local colour
    colour=$(pixel "$(shot opened)" 640 512)
    [[ $colour == 127,0,128 || $colour == 128,0,127 ]] || fail "centre is $colour"
}

make_pictures
start_desktop
"scenario_$scenario"
echo "passed: $scenario"
