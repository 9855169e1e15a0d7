#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the batch tool's bash, zsh and fish completions as each shell does when Tab is pressed,
# in a folder of file names with spaces, and checks what they offer: whole file names,
# the strategy numbers with their names where the shell shows them, and the animations.
#   CompletionsOffer.sh <folder of veldra-batch.bash, _veldra-batch, veldra-batch.fish> <veldra-batch>
set -euo pipefail
docs=$(cd "$1" && pwd)
tool=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# fish loads a command's completion only for a command it finds on the PATH.
mkdir "$work/path"
ln -s "$tool" "$work/path/veldra-batch"
export PATH=$work/path:$PATH
mkdir "$work/pictures"
cd "$work/pictures"
touch "my picture.jpg" "my photo.png" plain.jpg
mkdir "my folder"

# What bash offers: LINE as typed, then the words bash parts it into, the last one the word
# being completed; the replies sorted, each in brackets.
bashOffers() {
    bash -c 'source "$1"; COMP_LINE=$2; shift 2; COMP_POINT=${#COMP_LINE}; COMP_WORDS=("$@")
             COMP_CWORD=$(($# - 1)); _veldra_batch
             printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | sed "s/.*/[&]/" | tr -d "\n"' \
        - "$docs/veldra-batch.bash" "$@"
}
bashCase() { # EXPECTED LINE WORDS...
    local expected=$1 got
    shift
    got=$(bashOffers "$@")
    [[ $got == "$expected" ]] || fail "bash offers '$got' for '$1', not '$expected'"
}
bash -n "$docs/veldra-batch.bash" || fail "veldra-batch.bash is no bash script"
stills='[1][10][11][12][14][2][3][5][6][7][8][9]'
files='[my folder][my photo.png][my picture.jpg][plain.jpg]'
bashCase "$stills" 'veldra-batch apply ' veldra-batch apply ''
bashCase "$stills" 'veldra-batch apply --seed 3 --outlines ' veldra-batch apply --seed 3 --outlines ''
bashCase '[1][10][11][12][14]' 'veldra-batch apply 1' veldra-batch apply 1
bashCase "$files" 'veldra-batch apply 7 ' veldra-batch apply 7 ''
bashCase '[my folder][my photo.png][my picture.jpg]' 'veldra-batch apply 7 my' veldra-batch apply 7 my
bashCase '[my photo.png][my picture.jpg]' 'veldra-batch apply 7 my\ p' veldra-batch apply 7 'my\ p'
bashCase '[my photo.png][my picture.jpg]' 'veldra-batch apply 7 "my p' veldra-batch apply 7 '"my p'
bashCase "[my picture.jpg]" "veldra-batch apply 7 'my pi" veldra-batch apply 7 "'my pi"
bashCase '[my folder]' 'veldra-batch apply --source my' veldra-batch apply --source my
bashCase '[13][4][fade:][scroll:D][scroll:L][scroll:R][scroll:U]' 'veldra-batch animate ' \
    veldra-batch animate ''
bashCase '[scroll:D][scroll:L][scroll:R][scroll:U]' 'veldra-batch animate s' veldra-batch animate s
# bash parts fade:PICTURE at the colon and keeps what comes before it.
bashCase '[:D][:L][:R][:U]' 'veldra-batch animate scroll:' veldra-batch animate scroll :
bashCase '[my picture.jpg]' 'veldra-batch animate fade:my pi' veldra-batch animate fade : 'my pi'
bashCase '[:my folder][:my photo.png][:my picture.jpg][:plain.jpg]' \
    'veldra-batch animate fade:' veldra-batch animate fade :
bashCase "$files" 'veldra-batch animate fade:x.jpg ' veldra-batch animate fade : x.jpg ''
bashCase "$files" 'veldra-batch auto ' veldra-batch auto ''

# What fish offers with the completion on its path, "word=description" parted by |.
fishCase() { # EXPECTED-PART LINE: the offers must hold the part
    local got
    got=\|$(fish --no-config -c "set -p fish_complete_path '$docs'; complete -C '$2'" | tr '\t\n' '=|')
    [[ $got == *"$1"* ]] || fail "fish offers '$got' for '$2', without '$1'"
}
fishNot() { # UNEXPECTED-PART LINE
    local got
    got=\|$(fish --no-config -c "set -p fish_complete_path '$docs'; complete -C '$2'" | tr '\t\n' '=|')
    [[ $got != *"$1"* ]] || fail "fish offers '$got' for '$2', with '$1'"
}
if command -v fish >/dev/null; then
    fish -n "$docs/veldra-batch.fish" || fail "veldra-batch.fish is no fish script"
    fishCase '|7=Infix|8=Outfix|' 'veldra-batch apply '
    fishCase '|7=Infix|' 'veldra-batch apply --seed 3 '
    fishNot '|4=' 'veldra-batch apply '
    fishNot 'Infix' 'veldra-batch apply 7 '
    fishCase '|my photo.png|my picture.jpg|' 'veldra-batch apply 7 my'
    fishCase '|4=Transmutation|13=Fragment|fade:=' 'veldra-batch animate '
    fishCase 'scroll:L=a mirror scroll left|' 'veldra-batch animate '
    fishCase '|fade:my photo.png|fade:my picture.jpg|' 'veldra-batch animate fade:my'
else
    echo "fish is not installed: its completion goes untried"
fi

# What zsh offers, "word = listed line" where it lists one, parted by |.
zshCase() { # EXPECTED-PART LINE
    local got
    got=$(zsh -f "$here/ZshOffers.zsh" "$docs" "$2" | LC_ALL=C sort | tr -s ' ' | tr '\n' '|')
    [[ "|$got" == *"$1"* ]] || fail "zsh offers '$got' for '$2', without '$1'"
}
if command -v zsh >/dev/null; then
    zsh -n "$docs/_veldra-batch" || fail "_veldra-batch is no zsh script"
    zshCase '|7 = 7 -- Infix|8 = 8 -- Outfix|' 'veldra-batch apply '
    zshCase '|14 = 14 -- Coarse Weave|' 'veldra-batch apply --width 30 --height 20 '
    zshCase '|my\ photo.png|my\ picture.jpg|' 'veldra-batch apply 7 my'
    zshCase '|4 = 4 -- Transmutation|' 'veldra-batch animate '
    zshCase '|scroll:L = scroll:L -- a mirror scroll left|' 'veldra-batch animate '
    zshCase '|fade:my\ photo.png|fade:my\ picture.jpg|' 'veldra-batch animate fade:my'
else
    echo "zsh is not installed: its completion goes untried"
fi

((failures == 0)) || exit 1
echo "the completions offer what they should"
