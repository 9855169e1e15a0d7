#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's recipe for spreading a collection over machines with GNU parallel, taken from
# the README itself and run on two local slots instead of hosts: it must give the very bytes
# that one run of the several-inputs form on two worker threads gives.
#   ParallelRecipe.sh TOOL README
set -euo pipefail
tool=$1
readme=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/woven" "$work/one-run"
colours=(red-blue green-yellow white-black orange-purple cyan-magenta navy-gold)
for i in "${!colours[@]}"; do
    convert -size 64x48 "gradient:${colours[$i]}" "$work/photos/p$i.jpg"
done

# The recipe: the line that calls parallel and the lines that continue it.
recipe=$(awk '/\| parallel --sshlogin/ { on = 1 } on { print } on && !/\\$/ { exit }' "$readme")
[[ -n $recipe ]] || { echo "no parallel recipe in $readme" >&2; exit 1; }
recipe=${recipe//\/shared\/photos/$work/photos}
recipe=${recipe//\/shared\/woven/$work/woven}
recipe=${recipe//8\/host1,8\/host2,:/2\/:}
recipe=${recipe//veldra-batch/$tool}
echo "$recipe"
PARALLEL=--will-cite eval "$recipe"

"$tool" apply 12 "$work"/photos/*.jpg --out-dir "$work/one-run" --format png --seed 7 -j 2
diff -r "$work/woven" "$work/one-run"
count=$(find "$work/woven" -name '*.png' | wc -l)
[[ $count -eq ${#colours[@]} ]] || { echo "$count pictures of ${#colours[@]}" >&2; exit 1; }
echo "the recipe gave the same $count pictures as one run"
