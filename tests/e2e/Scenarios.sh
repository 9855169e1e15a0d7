# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop scenarios, written once for every window system. X11.sh and Wayland.sh source
# this file after defining the desktop's verbs:
#   start_desktop                 a desktop of our own, ready for a program
#   keys COMBO...                 xdotool-style key combinations, 120 ms apart
#   key_down NAME, key_up NAME    hold a key, release it
#   type_text TEXT                text typed character by character
#   click_at X Y BUTTON           a click at that pixel of the screen
#   set_layout NAME               the keyboard layout (us, fr)
#   remap_key CODE KEYSYM         the key at that X key code types KEYSYM
#   set_output_scale N            the screen's scale (where the window system has one)
#   shot NAME                     a screenshot of the whole screen; prints its file
#   active_title                  the title of the window with the keyboard focus
#   window_exists REGEX           whether a window's title matches
#   activate_window REGEX         the desktop hands the keyboard to that window
#   menu_bar_y                    the height on screen where the main window's menu titles lie
#   qt_platform                   the value of QT_QPA_PLATFORM
# Each also sets `work` (a temporary folder, removed on exit) and `program`, `scenario`, `keep`.
#
# The table below says which window systems each scenario runs on; tests/CMakeLists.txt reads
# it to register Desktop.<scenario> (X11) and Wayland.<scenario>.

declare -A runs_on
scenario() { runs_on[$1]="${*:2}"; }

scenario title_and_quick_start x11 wayland
scenario keys_after_four_three_open x11 wayland
scenario keys_after_each_window x11
scenario open_with_transition_ends_on_the_picture x11 wayland
scenario menus_keep_their_keys x11 wayland
scenario strategy_undo_revert x11 wayland
scenario f10_after_a_save x11 wayland
scenario save_from_full_screen x11 wayland
scenario quick_save x11 wayland
scenario keys_after_a_dialog_closes x11 wayland
scenario held_arrow_scrolls x11 wayland
scenario digits_by_physical_key x11 wayland
scenario french_letters x11 wayland
scenario remapped_key_code x11 wayland
scenario failed_open_then_revert x11 wayland
scenario stencil_strategy_without_a_readable_stencil x11 wayland
scenario picture_on_the_command_line x11 wayland
scenario uri_and_several_pictures_on_the_command_line x11 wayland
scenario notice_centred_on_the_screen x11 wayland
scenario dropped_picture x11
scenario window_in_german x11 wayland
scenario window_in_french x11 wayland
scenario scale_two_stays_sharp wayland
scenario accessibility_tree x11 wayland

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

# Generous waits: a sanitizer build starts and draws slowly.
wait_for_title() {
    for _ in $(seq 300); do
        window_exists "$1" && return 0
        sleep 0.1
    done
    fail "no window named '$1'"
}

wait_title_gone() {
    for _ in $(seq 100); do
        window_exists "$1" || return 0
        sleep 0.1
    done
    fail "window '$1' did not close"
}

# The colour at a point of a screenshot as "r,g,b".
pixel() {
    convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# The middle of the screen shows the middle of four3.png, half red and half blue.
expect_four_three_in_the_middle() {
    local colour
    colour=$(pixel "$(shot "$1")" 640 512)
    [[ $colour == 127,0,128 || $colour == 128,0,127 ]] || fail "the middle is $colour ($1)"
}

# A fingerprint of the picture area (below the menu bar), to tell whether the screen changed.
screen_print() { convert "$1" -crop 1280x960+0+64 +repage -format '%#' info:; }

# The fingerprint once the screen has stopped changing (a fade or a strategy's drawing ended).
settled_print() {
    local label=$1 last now
    last=$(screen_print "$(shot "$label-0")")
    for step in $(seq 20); do
        sleep 0.5
        now=$(screen_print "$(shot "$label-$step")")
        [[ $now == "$last" ]] && { echo "$now"; return 0; }
        last=$now
    done
    fail "the screen kept changing ($label)"
}

# Starts the program with the given arguments and waits until its title display is over and
# its quick-start window has been closed with Enter.
start_program() {
    export XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=$qt_platform
    mkdir -p "$HOME/Pictures"
    "$program" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_title '^VELDRA Tessival Duvuzizov$'
    sleep 0.5
    keys space
    wait_for_title '^Starting the Tessival Duvuzizov$'
    keys Return
    wait_title_gone '^Starting the Tessival'
    sleep 0.5
}

# Opens a picture through File > Open... (the O key), typing its path into the name box.
open_with_key() {
    local key=$1 path=$2
    keys "$key"
    wait_for_title '^Open Image File$'
    sleep 0.5
    type_text "$path"
    sleep 0.3
    keys Return
}

# Saves through the Save As dialog the S key opens, typing the path over the proposed name.
save_as_with_key() {
    local path=$1
    keys s
    wait_for_title '^Save Image File'
    sleep 0.5
    keys ctrl+a
    type_text "$path"
    keys Return
    for _ in $(seq 50); do [[ -f $path ]] && break; sleep 0.1; done
    [[ -f $path ]] || fail "Save As wrote nothing"
    wait_title_gone '^Save Image File'
    sleep 0.5
}

# A caption that the screen must show within the time given, in tenths of a second.
expect_caption() {
    for _ in $(seq "${2:-100}"); do
        [[ $(active_title) == "$1" ]] && return 0
        sleep 0.1
    done
    fail "caption is '$(active_title)', expected '$1'"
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

# Whether the window shows its menu bar (framed) rather than the picture over the whole screen:
# the menu titles' text is light, the band above a 4:3 or wide picture in full screen black.
is_framed() {
    local brightest
    brightest=$(convert "$(shot "$1")" -crop 300x10+0+$((menu_bar_y - 5)) +repage -colorspace gray \
        -format '%[fx:int(255*maxima)]' info:)
    ((brightest > 128))
}

pictures=$work/pictures
make_pictures() {
    mkdir -p "$pictures"
    convert -size 800x600 gradient:red-blue "$pictures/four3.png"
    convert -size 900x500 gradient:green-yellow "$pictures/wide.png"
    # One-pixel black and white squares: any resampling of the screen greys them.
    convert -size 300x200 pattern:gray50 "$pictures/checker.png"
    printf '\x89PNG\r\n\x1a\nnot really a picture' >"$pictures/damaged.png"
}

# --- scenarios ---------------------------------------------------------------------------------

# The title picture shows under its caption until a key; the quick-start window then has the
# keys, and once Enter closed it the main window has them.
scenario_title_and_quick_start() {
    export XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=$qt_platform
    mkdir -p "$HOME/Pictures"
    "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_title '^VELDRA Tessival Duvuzizov$'
    sleep 1
    [[ $(pixel "$(shot title)" 640 512) != 0,0,0 ]] || fail "the title picture is not shown"
    keys space
    wait_for_title '^Starting the Tessival Duvuzizov$'
    expect_caption 'Starting the Tessival Duvuzizov'
    keys Return
    wait_title_gone '^Starting the Tessival'
    expect_caption 'VELDRA Tessival Duvuzizov'
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
}

# After a 4:3 picture opened from the framed window (notice, then full screen) every key works,
# and so after Esc either way.
scenario_keys_after_four_three_open() {
    start_program
    open_with_key o "$pictures/four3.png"
    expect_caption 'VELDRA Tessival Duvuzizov - four3.png'
    sleep 1
    is_framed full-screen && fail "the 4:3 picture did not go to full screen"
    expect_keys_change_screen 0 1
    keys Escape
    sleep 1
    is_framed framed || fail "Esc did not frame the window"
    expect_keys_change_screen 0 5
    keys Escape
    sleep 1
    is_framed full-screen-again && fail "Esc did not return to full screen"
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
    click_at 281 "$menu_bar_y" 1
    sleep 0.5
    shot help-menu >/dev/null
    keys Up Return
    wait_for_title '^About VELDRA$'
    keys Return
    wait_title_gone '^About VELDRA$'
    expect_keys_change_screen 0 2
    # The quick-start window, from the menu likewise.
    click_at 281 "$menu_bar_y" 1
    sleep 0.5
    keys Down Return
    wait_for_title '^Starting the Tessival Duvuzizov$'
    keys Return
    wait_title_gone '^Starting the Tessival'
    expect_keys_change_screen 0 3
    # A message box (the seal switch says whether it is on).
    keys ctrl+8
    wait_for_title '^VELDRA$'
    keys Return
    sleep 0.5
    expect_keys_change_screen 0 5
    # Minimised with the minus key, restored by the desktop.
    keys minus
    sleep 1
    activate_window '^VELDRA Tessival Duvuzizov - wide.png$'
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
    expect_four_three_in_the_middle faded-in
}

# While the right-button menu is open it gets the keys: arrows move in it, Esc closes only it.
scenario_menus_keep_their_keys() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    local before after
    before=$(screen_print "$(shot before-menu)")
    click_at 400 400 3
    sleep 0.5
    keys Down Down Down Right
    sleep 0.3
    shot submenu-open >/dev/null
    keys Escape Escape
    sleep 1.5
    after=$(screen_print "$(shot after-menu)")
    [[ $before == "$after" ]] || fail "keys in the menu reached the picture"
    is_framed menu-bar || fail "Esc left the framed state"
    # A menu of the menu bar, opened with the mouse, likewise.
    click_at 20 "$menu_bar_y" 1
    sleep 0.5
    keys Down Down Escape Escape
    sleep 1
    after=$(screen_print "$(shot after-menu-bar)")
    [[ $before == "$after" ]] || fail "keys in the File menu reached the picture"
    expect_keys_change_screen 0 3
}

# Two-digit strategies change the picture, U takes back the last one and F5 returns to the
# picture as opened.
scenario_strategy_undo_revert() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    local opened first second
    opened=$(settled_print opened)
    keys 0 1
    first=$(settled_print first)
    [[ $first != "$opened" ]] || fail "strategy 01 changed nothing"
    keys 0 5
    second=$(settled_print second)
    [[ $second != "$first" ]] || fail "strategy 05 changed nothing"
    keys u
    [[ $(settled_print undone) == "$first" ]] || fail "U did not bring back the picture before 05"
    keys F5
    [[ $(settled_print reverted) == "$opened" ]] || fail "F5 did not bring back the opened picture"
}

# F10 starts the random slideshow once something is saved, framed and in full screen.
scenario_f10_after_a_save() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    save_as_with_key "$work/saved.png"
    keys F10
    expect_caption 'VELDRA Tessival Duvuzizov - saved.png' 30
    keys Escape F5
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png' 30
    keys F10
    expect_caption 'VELDRA Tessival Duvuzizov - saved.png' 30
}

# S over a picture in full screen asks where to save; the name typed goes into the dialog.
scenario_save_from_full_screen() {
    start_program
    open_with_key o "$pictures/four3.png"
    expect_caption 'VELDRA Tessival Duvuzizov - four3.png'
    sleep 1
    is_framed full-screen && fail "the 4:3 picture did not go to full screen"
    save_as_with_key "$work/from-full-screen.png"
    expect_keys_change_screen 0 1
}

# After the first save, S writes VD + date and time into the same folder at once, never over an
# earlier save.
scenario_quick_save() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    mkdir -p "$work/saves"
    save_as_with_key "$work/saves/first.png"
    local count
    for expected in 2 3; do
        keys 0 1
        settled_print "changed-$expected" >/dev/null
        keys s
        for _ in $(seq 50); do
            count=$(find "$work/saves" -name '*.png' | wc -l)
            ((count == expected)) && break
            sleep 0.1
        done
        ((count == expected)) || fail "$count pictures saved, expected $expected"
    done
    [[ $(find "$work/saves" -name 'VD*.png' | wc -l) -eq 2 ]] || fail "quick saves not named VD..."
    window_exists '^Save Image File' && fail "a quick save asked where to save"
    return 0
}

# Once a dialog has closed, keys reach the main window without a click on it: after Save As
# wrote its file, and after the open dialog was cancelled.
scenario_keys_after_a_dialog_closes() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    save_as_with_key "$work/saved.png"
    expect_keys_change_screen 0 1
    keys o
    wait_for_title '^Open Image File$'
    sleep 0.5
    keys Escape
    wait_title_gone '^Open Image File$'
    sleep 0.5
    expect_keys_change_screen 0 5
}

# Holding an arrow key keeps the mirror scroll moving at the tick's pace.
scenario_held_arrow_scrolls() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    # Two looks at the picture once the key repeats (after the repeat delay).
    local early late
    key_down Right
    sleep 1.2
    early=$(screen_print "$(shot held-early)")
    sleep 0.8
    late=$(screen_print "$(shot held-late)")
    key_up Right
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
    set_layout fr
    sleep 0.5
    expect_keys_change_screen agrave quotedbl
}

# Letters follow what the key types: on a French layout the key that types "a" starts the
# automatic mode, as "a" does on a US one, and the key that types "q" (where a US board has "a")
# does not. Automatic mode shows itself by changing the picture with no further key; Q with no
# strategy chosen yet changes nothing, which is why no strategy runs before.
scenario_french_letters() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    set_layout fr
    sleep 0.5
    local opened
    opened=$(settled_print opened)
    keys q
    sleep 4
    [[ $(screen_print "$(shot after-q)") == "$opened" ]] ||
        fail "the key that types q changed the picture"
    expect_keys_change_screen a
}

# A key keeps its meaning when the layout puts it on another key code: F5 on the code of Esc
# reverts the picture and leaves the window framed.
scenario_remapped_key_code() {
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    local opened
    opened=$(settled_print opened)
    remap_key 9 F5
    remap_key 71 Escape
    sleep 0.5
    keys 0 1
    [[ $(settled_print changed) != "$opened" ]] || fail "strategy 01 changed nothing"
    keys F5
    [[ $(settled_print reverted) == "$opened" ]] || fail "F5 did not bring back the opened picture"
    is_framed still-framed || fail "F5 acted as Esc"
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
    wait_for_title '^VELDRA$'
    keys Return
    sleep 0.5
    keys F5
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    sleep 1
    [[ $(screen_print "$(shot reverted)") == "$opened" ]] || fail "F5 did not bring the picture back"
}

# With no stencil it can read, 07 says so once and leaves the picture; 08 later says nothing more.
# A copy of the program finds no installed stencils beside it; the user's one is damaged.
scenario_stencil_strategy_without_a_readable_stencil() {
    mkdir -p "$work/bare" "$work/home/.local/share/veldra/Stencils"
    cp "$program" "$work/bare/veldra"
    program=$work/bare/veldra
    cp "$pictures/damaged.png" "$work/home/.local/share/veldra/Stencils/"
    export XDG_DATA_HOME=$work/home/.local/share
    start_program
    open_with_key o "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    local opened
    opened=$(settled_print opened)
    keys 0 7
    expect_caption VELDRA
    shot message >/dev/null
    keys Return
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    [[ $(settled_print after-07) == "$opened" ]] || fail "07 changed the picture"
    keys 0 8
    sleep 2
    [[ $(active_title) == 'VELDRA Tessival Duvuzizov - wide.png' ]] || fail "08 said it again"
    [[ $(settled_print after-08) == "$opened" ]] || fail "08 changed the picture"
}

# A picture dragged from another program and dropped on the window opens. X11 only: xdotool
# carries the pointer with the button held.
scenario_dropped_picture() {
    start_program
    "${VELDRA_DRAG_SOURCE:?the drag source helper}" "$pictures/four3.png" >"$work/drag.log" 2>&1 &
    wait_for_title '^Drag source$'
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
    expect_four_three_in_the_middle opened
}

# What a file manager passes: a file: URI with an escaped space; of several pictures the first
# opens and the program says on stderr that one opens at a time.
scenario_uri_and_several_pictures_on_the_command_line() {
    cp "$pictures/four3.png" "$pictures/two words.png"
    start_program "file://$pictures/two%20words.png" "$pictures/wide.png"
    expect_caption 'VELDRA Tessival Duvuzizov - two words.png'
    grep -q 'one picture opens at a time' "$work/app.log" || fail "no word about the second picture"
}

# The notice a 4:3 picture brings up in the framed window stands in the middle of the screen,
# though it is placed before the window manager has made the window full screen.
scenario_notice_centred_on_the_screen() {
    start_program
    open_with_key o "$pictures/four3.png"
    local box="" seen=""
    for step in $(seq 30); do
        # The notice's text is its only yellow: the box around it, below the pointer's corner.
        box=$(convert "$(shot "notice-$step")" -crop 1280x960+0+64 +repage \
            -fuzz 12% -fill white -opaque 'rgb(249,207,120)' \
            -fill black +opaque white -trim -format '%w %h %X %Y' info: 2>/dev/null || true)
        [[ $box =~ ^[0-9]+\ [0-9]+\ \+[0-9]+\ \+[0-9]+$ && ${box%% *} -gt 100 ]] || box=""
        # Where it stands once the compositor's full-screen size has arrived: two shots agree.
        [[ -n $box && $box == "$seen" ]] && break
        seen=$box
        box=""
        sleep 0.1
    done
    [[ -n $box ]] || fail "no notice seen"
    # The text starts 11 pixels into the 222-pixel notice and stands in the middle of its height.
    read -r _ height x y <<<"${box//+/}"
    local dx=$((x - 11 + 111 - 640)) dy=$((y + 64 + height / 2 - 512))
    ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4)) ||
        fail "the notice stands ($dx, $dy) pixels from the screen's middle"
}

# On a screen of scale 2 the window draws in device pixels: a picture of one-pixel squares
# reaches the screen square for square, not doubled or blurred.
scenario_scale_two_stays_sharp() {
    set_output_scale 2
    start_program "$pictures/checker.png"
    expect_caption 'VELDRA Tessival Duvuzizov - checker.png'
    sleep 1
    # The middle of the screen lies inside the picture: it must match the squares exactly, in
    # one phase or the other.
    local middle=$work/middle.png differing
    convert "$(shot checker)" -gravity center -crop 80x80+0+0 +repage -colorspace gray "$middle"
    for roll in +0+0 +1+0; do
        differing=$(convert -size 80x80 pattern:gray50 -roll "$roll" "$middle" -metric AE \
            -compare -format '%[distortion]' info:)
        [[ $differing == 0 ]] && return 0
    done
    fail "the picture is not drawn pixel for pixel"
}

# Runs the scenario named on the command line on this desktop.
# A session bus of the scenario's own with the accessibility bus on it, as a desktop with a
# screen reader has, and the program told to serve it.
start_accessibility_bus() {
    local answer
    answer=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        --address="unix:path=$work/session-bus") || fail "no session bus"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$answer")
    session_bus_pid=$(sed -n 2p <<<"$answer")
    export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/libexec/at-spi-bus-launcher >"$work/at-spi.log" 2>&1 &
    at_spi_pid=$!
    trap 'kill "$at_spi_pid" "$session_bus_pid" 2>/dev/null || true; cleanup' EXIT
}

# The accessibility tree shows what the screen shows ($1 and $2: AccessibilityTree.py's view
# and picture).
expect_tree() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/AccessibilityTree.py" "$@" \
        >"$work/tree-$1.log" 2>&1 || { cat "$work/tree-$1.log"; fail "the accessibility tree of $1"; }
}

# A screen reader finds every window of the program by its name and role, with its controls
# named: the quick-start window (which Esc closes), the main window and both menus, the pop-up
# while it is open, the open dialog's panel and the About window (Esc again).
scenario_accessibility_tree() {
    start_accessibility_bus
    export XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=$qt_platform
    mkdir -p "$HOME/Pictures"
    "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_title '^VELDRA Tessival Duvuzizov$'
    sleep 0.5
    keys space
    wait_for_title '^Starting the Tessival Duvuzizov$'
    expect_tree quick-start
    keys Escape
    wait_title_gone '^Starting the Tessival'
    expect_caption 'VELDRA Tessival Duvuzizov'
    expect_tree main
    keys o
    wait_for_title '^Open Image File$'
    expect_tree open-dialog
    sleep 0.5
    type_text "$pictures/wide.png"
    sleep 0.3
    keys Return
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
    expect_tree main wide.png
    keys Menu
    expect_tree popup wide.png
    keys Escape
    sleep 0.5
    click_at 281 "$menu_bar_y" 1
    sleep 0.5
    keys Up Return
    wait_for_title '^About VELDRA$'
    expect_tree about
    keys Escape
    wait_title_gone '^About VELDRA$'
    expect_caption 'VELDRA Tessival Duvuzizov - wide.png'
}

run_scenario() {
    [[ -n ${runs_on[$scenario]:-} ]] || { echo "no scenario $scenario"; exit 2; }
    [[ " ${runs_on[$scenario]} " == *" $1 "* ]] || { echo "$scenario does not run on $1"; exit 2; }
    make_pictures
    start_desktop
    "scenario_$scenario"
    echo "passed: $scenario"
}

# A title's pattern for a window search: every run of other than printable ASCII matches anything.
title_pattern() { printf '^%s$' "$(LC_ALL=C sed 's/[^ -~]\{1,\}/.*/g' <<<"$1")"; }

# The window in the language of the session's LANG: the quick-start window's, About's, the open
# dialog's and an image library's error box's (a damaged picture's preview) titles; Alt with a menu title's mnemonic opens the menu and the item's own mnemonic picks About
# in it; a letter typed after Alt alone is still the window's command. Arguments: LANG, the four titles, the Help menu's and About's mnemonics.
# A window is looked for by its title's ASCII letters (a window system may hand the others to a
# search in another encoding), and the caption then compared whole.
window_in_language() {
    local start=$2 about=$3 open=$4 targa=$5 help_mnemonic=$6 about_mnemonic=$7
    unset LC_ALL LC_MESSAGES LANGUAGE
    export LANG=$1 XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=$qt_platform
    mkdir -p "$HOME/Pictures"
    printf 'not a Targa picture' >"$pictures/damaged.tga"
    "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_title '^VELDRA Tessival Duvuzizov$'
    sleep 0.5
    keys space
    wait_for_title "$(title_pattern "$start")"
    expect_caption "$start"
    keys Return
    wait_title_gone "$(title_pattern "$start")"
    sleep 0.5
    keys "alt+$help_mnemonic"
    sleep 0.5
    shot help-menu >/dev/null
    keys "$about_mnemonic"
    wait_for_title "$(title_pattern "$about")"
    expect_caption "$about"
    keys Return
    wait_title_gone "$(title_pattern "$about")"
    sleep 0.5
    keys Alt_L
    sleep 0.3
    keys o
    wait_for_title "$(title_pattern "$open")"
    expect_caption "$open"
    sleep 0.5
    # The preview reads the file as soon as its name is typed.
    type_text "$pictures/damaged.tga"
    wait_for_title "$(title_pattern "$targa")"
    expect_caption "$targa"
    keys Return
    wait_title_gone "$(title_pattern "$targa")"
    sleep 0.5
    keys Escape
    wait_title_gone "$(title_pattern "$open")"
}

scenario_window_in_german() {
    window_in_language de_DE.UTF-8 'Start mit Tessival Duvuzizov' 'Über VELDRA' 'Bilddatei öffnen' \
        'Fehler in Targa-Datei' h b
}

scenario_window_in_french() {
    window_in_language fr_FR.UTF-8 'Lancer Tessival Duvuzizov' 'À propos de VELDRA' \
        'Ouvrir un fichier image' 'Erreur de fichier Targa' e p
}
