#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real batch tool converts each hostile file of the tests' table under a limit on its
# address space: each must end, within the time allowed, as its row says (refused with exit
# status 1 and its reason, or converted), never killed by the limit nor by the clock. A reader
# whose library allocates what a few header bytes claim fails to allocate under the limit and
# gives another reason, or is killed.
#   HostileFilesUnderALimit.sh TOOL WRITE_HOSTILE_FILES [limit|none]
# With none (a sanitized tool, whose sanitizer reserves terabytes of address space) each row is
# checked without the limit.
set -euo pipefail
tool=$1
writer=$2
mode=${3:-limit}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
"$writer" "$work/in" > "$work/table"

# 384 MiB, and the 8 MiB of stack each core's worker thread reserves. Measured on 15 cores: an
# ordinary convert of a small picture needs 200 to 240 MiB of address space (19 MB resident),
# the file of the table that loads a 96 MiB picture 300 to 350 MiB, while the animation decoder's
# two canvases (268 MiB more) would not fit. glibc gives each thread an arena of its own that
# reserves 64 MiB of address space it may never use, which would make the need vary with the
# number of threads and their timing: two arenas are enough for the tool.
limit=$(( (384 + 8 * $(nproc)) << 20 ))
export MALLOC_ARENA_MAX=2
limited=(prlimit --as="$limit")
[[ $mode == none ]] && limited=()
failures=0
while IFS=$'\t' read -r name reason; do
    status=0
    timeout 60 "${limited[@]}" "$tool" convert "$work/in/$name" "$work/out/$name.png" \
        > "$work/log" 2>&1 || status=$?
    # The tool's words with the file's path left out, which may hold any of the reasons' words.
    said=$(tr '\n' ' ' < "$work/log")
    said=${said//"$work/in/$name"/FILE}
    if [[ -z $reason ]]; then
        if [[ $status -ne 0 ]]; then
            echo "FAIL $name: expected to convert, ended with status $status: $said"
            failures=$((failures + 1))
            continue
        fi
    elif [[ $status -ne 1 || $said != *"$reason"* ]]; then
        echo "FAIL $name: expected status 1 and \"$reason\", got status $status: $said"
        failures=$((failures + 1))
        continue
    fi
    echo "ok   $name (status $status)"
done < "$work/table"
[[ $failures -eq 0 ]]
