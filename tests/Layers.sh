#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every include of the program's own headers names its layer and points down the
# stack (a layer includes its own headers and those of the layers below it), and that Qt stays
# in the layers allowed to use it.
#   tests/Layers.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2

# Each layer and the layers it may include.
declare -A below=(
    [platform]="platform"
    [imagelib]="imagelib platform"
    [animation]="animation imagelib platform"
    [strategies]="strategies animation imagelib platform"
    [session]="session strategies animation imagelib platform"
    [resources]="resources"
    [batch]="batch session strategies animation imagelib platform"
    [app]="app session strategies animation imagelib platform resources"
)
# Where Qt may stand: the window, the resources, and inside the platform's desktop services alone
# (the window's settings and the desktop's opener), which the batch tool does not link.
qt_allowed='^(app/|resources/|platform/(SettingsStore|Shell)\.cpp$)'

failures=0
for layer in "${!below[@]}"; do
    for file in "$layer"/*.cpp "$layer"/*.h; do
        [[ -e $file ]] || continue
        while IFS= read -r line; do
            header=${line#*\"}
            header=${header%%\"*}
            if [[ $header != */* ]]; then
                echo "$file: \"$header\" does not name its layer"
                failures=$((failures + 1))
                continue
            fi
            target=${header%%/*}
            if [[ " ${below[$layer]} " != *" $target "* ]]; then
                echo "$file: includes $header from a layer above or beside it"
                failures=$((failures + 1))
            fi
        done < <(grep -E '^#include "' "$file")
        if grep -qE '^#include <Q' "$file" && ! [[ $file =~ $qt_allowed ]]; then
            echo "$file: includes Qt"
            failures=$((failures + 1))
        fi
    done
done
((failures == 0)) || exit 1
echo "every include names its layer and points down"
