#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What veldra answers on its command line without a display: help, version and mistakes end the
# run at once with their status and text, before any window system is asked for.
#   CommandLine.sh PROGRAM
set -uo pipefail

program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE
# English unless a case names its language.
export LC_ALL=C
failures=0

# expect STATUS STREAM PATTERN ARGUMENTS...: the run ends with STATUS and STREAM (out or err)
# holds a line matching PATTERN.
environment=()
expect() {
    local status=$1 stream=$2 pattern=$3
    shift 3
    local out err code
    out=$(mktemp) err=$(mktemp)
    timeout 20 env "${environment[@]}" "$program" "$@" >"$out" 2>"$err"
    code=$?
    local text=$out
    [[ $stream == err ]] && text=$err
    if [[ $code != "$status" ]] || ! grep -q -- "$pattern" "$text"; then
        echo "FAILED: ${environment[*]} veldra $* ended with $code (expected $status), $stream:"
        cat "$text"
        failures=$((failures + 1))
    fi
    rm -f "$out" "$err"
}

# expect_in "VARIABLE=VALUE..." STATUS STREAM PATTERN ARGUMENTS...: expect, run with those
# variables.
expect_in() {
    read -ra environment <<<"$1"
    shift
    expect "$@"
    environment=()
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

# The session's language: its own texts where the program has them, English for C, for a
# language it has none of, and where the list of languages names English first.
expect_in "LC_ALL=de_DE.UTF-8" 0 out '^Aufruf: veldra \[BILD' --help
expect_in "LC_ALL=fr_FR.UTF-8" 2 err 'option inconnue .*--bogus' --bogus
expect_in "LC_ALL=fr_FR.UTF-8" 1 err 'ni DISPLAY ni WAYLAND_DISPLAY'
expect_in "LC_ALL=C LANGUAGE=de" 0 out '^Usage: veldra' --help
expect_in "LC_ALL=sv_SE.UTF-8" 0 out '^Usage: veldra' --help
expect_in "LC_ALL=en_GB.UTF-8 LANGUAGE=en:fr" 0 out '^Usage: veldra' --help
expect_in "LC_ALL=en_GB.UTF-8 LANGUAGE=fr:en" 0 out '^Utilisation' --help

((failures == 0)) && echo "passed: command line" || exit 1
