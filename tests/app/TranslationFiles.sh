#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The translations are complete and current: lrelease finds no unfinished or untranslated entry
# in any .ts file, and lupdate, run on a copy over the program's sources as the build's
# update_translations target runs it, finds no text the file lacks and none it holds in vain.
#   TranslationFiles.sh LUPDATE LRELEASE TS_FILE... -- SOURCE...
set -uo pipefail

lupdate=$1 lrelease=$2
shift 2
ts_files=()
while (($#)) && [[ $1 != -- ]]; do
    ts_files+=("$1")
    shift
done
shift
sources=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

for ts in "${ts_files[@]}"; do
    name=$(basename "$ts")
    report=$("$lrelease" "$ts" -qm "$work/${name%.ts}.qm" 2>&1)
    if ! grep -q 'Generated [0-9]* translation(s) ([0-9]* finished and 0 unfinished)' <<<"$report" ||
        grep -q 'untranslated' <<<"$report"; then
        echo "FAILED: $name is not complete:"
        echo "$report"
        failures=$((failures + 1))
    fi
    cp "$ts" "$work/$name"
    report=$("$lupdate" -tr-function-alias QT_TRANSLATE_NOOP+=VD_TEXT -locations none \
        "${sources[@]}" -ts "$work/$name" 2>&1)
    if ! grep -q 'Found [0-9]* source text(s) (0 new and [0-9]* already existing)' <<<"$report" ||
        grep -q 'obsolete' <<<"$report"; then
        echo "FAILED: $name does not hold the sources' texts as they stand (run the target" \
            "update_translations and translate what it adds):"
        grep -v 'undeclared qualified class' <<<"$report"
        failures=$((failures + 1))
    fi
done

((failures == 0)) && echo "passed: ${#ts_files[@]} translations complete and current" || exit 1
