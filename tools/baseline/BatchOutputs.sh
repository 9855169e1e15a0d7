#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs veldra-batch over every strategy, animation and written format with fixed seeds and
# prints one checksum per output. Two builds that print the same list make the same files,
# so a change meant to keep behaviour is checked against a list made before it.
#   tools/baseline/BatchOutputs.sh BATCH SOURCE_DIR > sums.txt
set -euo pipefail
batch=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

title=$src/resources/Title.jpg
second=$src/resources/Seal.jpg
stencils=$src/resources/stencils
size=(--width 320 --height 240)

run() { "$batch" "$@" -q; }

for n in 01 02 03 05 06 07 08 09 10 11 12 14; do
  run apply "$n" "$title" "$work/apply-$n.png" --seed 7 "${size[@]}" --stencils "$stencils"
  run apply "$n" "$title" "$work/apply-$n-outlines.bmp" --seed 11 "${size[@]}" --outlines \
      --stencils "$stencils" --source "$stencils"
done
for anim in 4 13 fade:"$second" scroll:L scroll:R scroll:U scroll:D; do
  name=${anim%%:*}-$(basename "${anim#*:}" .jpg)
  run animate "$anim" "$title" "$work/animate-$name.webp" --seed 5 --frames 24 "${size[@]}"
  run animate "$anim" "$title" "$work/random-$name-%04d.ppm" --seed 9 --frames 12 --random "${size[@]}"
done
"$batch" auto "$title" "$work/auto.webp" --steps 6 --seed 3 --width 160 --height 120 \
    --stencils "$stencils" --source "$stencils" --log -q > "$work/auto.log"
for ext in jpg tif bmp png ppm tga j2k jp2 jpc ras webp; do
  run convert "$title" "$work/convert.$ext"
done
run convert "$title" "$work/convert-q60.jpg" --quality 60
run convert "$title" "$work/convert-lossy.webp" --quality 80

(cd "$work" && sha256sum -- * | sort -k2)
