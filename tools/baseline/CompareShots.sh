#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares two folders made by WindowShots.sh, shot by shot, pixel for pixel:
#   tools/baseline/CompareShots.sh DIR_A DIR_B [DIFF_DIR]
# Prints per shot "same" or how many pixels differ, and exits 1 when any shot that should be the
# same in every run differs or is missing on one side. With DIFF_DIR, each differing shot's
# differences are drawn there in red over a faded copy of DIR_A's shot.
set -euo pipefail

a=$1
b=$2
diffs=${3:-}
[[ -n $diffs ]] && mkdir -p "$diffs"

# Shots that differ from run to run by design, so not compared: Serialization cuts its tiles at
# places drawn from a generator seeded with the clock.
varies=(32-strategy-01-random)

status=0
for name in $( (cd "$a" && ls -- *.png; cd "$b" && ls -- *.png) 2>/dev/null | sort -u); do
    shot=${name%.png}
    if [[ " ${varies[*]} " == *" $shot "* ]]; then
        echo "$shot varies by design, not compared"
        continue
    fi
    if [[ ! -f $a/$name || ! -f $b/$name ]]; then
        echo "$shot missing in $([[ -f $a/$name ]] && echo "$b" || echo "$a")"
        status=1
        continue
    fi
    size_a=$(identify -format '%wx%h' "$a/$name")
    size_b=$(identify -format '%wx%h' "$b/$name")
    if [[ $size_a != "$size_b" ]]; then
        echo "$shot sizes differ: $size_a and $size_b"
        status=1
        continue
    fi
    drawn=null:
    [[ -n $diffs ]] && drawn=$diffs/$name
    # compare prints the count on stderr and exits 1 when the pictures differ.
    count=$(compare -metric AE "$a/$name" "$b/$name" "$drawn" 2>&1 || true)
    if [[ $count == 0 ]]; then
        echo "$shot same"
        [[ -n $diffs ]] && rm -f "$diffs/$name"
    else
        echo "$shot $count pixels differ"
        status=1
    fi
done
exit "$status"
