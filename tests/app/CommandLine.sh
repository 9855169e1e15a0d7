#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What veldra answers on its command line without a display: help, version and mistakes end the
# run at once with their status and text, before any window system is asked for.
#   CommandLine.sh PROGRAM
set -uo pipefail

program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0

# expect STATUS STREAM PATTERN ARGUMENTS...: the run ends with STATUS and STREAM (out or err)
# holds a line matching PATTERN.
expect() {
    local status=$1 stream=$2 pattern=$3
    shift 3
    local out err code
    out=$(mktemp) err=$(mktemp)
    timeout 20 "$program" "$@" >"$out" 2>"$err"
    code=$?
    local text=$out
    [[ $stream == err ]] && text=$err
    if [[ $code != "$status" ]] || ! grep -q -- "$pattern" "$text"; then
        echo "FAILED: veldra $* ended with $code (expected $status), $stream:"
        cat "$text"
        failures=$((failures + 1))
    fi
    rm -f "$out" "$err"
}

expect 0 out '^Usage: veldra' --help
expect 0 out '^Usage: veldra' -h
expect 0 out '^veldra [0-9]' --version
expect 0 out '^Usage: veldra' picture.jpg --help
expect 2 err "unknown option '--bogus'" --bogus
expect 2 err "unknown option '-x'" -x picture.jpg
expect 2 err 'not a local file: https://example.org/a.jpg' https://example.org/a.jpg
expect 2 err 'not a local file: file://otherhost/a.jpg' file://otherhost/a.jpg
expect 1 err 'no display to show the window on' picture.jpg
expect 1 err 'no display to show the window on'
expect 0 out '^veldra [0-9]' -platform offscreen --version
expect 0 out '^Usage: veldra' --style Fusion -reverse --help

((failures == 0)) && echo "passed: command line" || exit 1
