#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what lands where (the manual pages as
# man renders them, what the completions offer); then makes the prefix
# read-only and runs the installed batch tool and program from it as an ordinary user, checking
# that nothing under the prefix was written and no copy of the program appeared in the home.
#   InstallAndRun.sh <cmake> <build folder> <source folder>
set -euo pipefail

cmake=$1
build=$2
source=$3
work=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    chmod -R u+w "$work"
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix
data=$prefix/share/veldra

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install"; }

# --- what lands where ------------------------------------------------------------------------
for f in bin/veldra bin/veldra-batch; do
    [[ -f $prefix/$f && -x $prefix/$f ]] || fail "$f is not an installed program"
    # The programs themselves, not launchers in front of them.
    [[ $(od -An -c -N4 "$prefix/$f" | tr -d ' \n') == 177ELF ]] || fail "$f is no executable"
done
# The installed batch tool, as a server without a desktop runs it.
bash "$source/tests/batch/NoDesktopLibraries.sh" "$prefix/bin/veldra-batch" ||
    fail "the installed batch tool loads desktop libraries"
# lib/veldra holds the batch tool's video module alone, no program.
[[ $(ls "$prefix/lib/veldra") == veldra-video.so ]] ||
    fail "lib/veldra holds $(ls "$prefix/lib/veldra" | tr '\n' ' ')instead of the video module"
id=org.veldratessival.veldra
for f in share/veldra/Includes/help.html share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
    [[ -s $prefix/$f ]] || fail "$f is missing"
done
cmp -s "$build/bin/Includes/help.html" "$data/Includes/help.html" ||
    fail "help.html differs from the one the build wrote"
for picture in "$build"/bin/Includes/gallery/*; do
    cmp -s "$picture" "$data/Includes/gallery/$(basename "$picture")" ||
        fail "help picture $(basename "$picture") is not installed"
done
for stencil in "$source"/resources/stencils/*; do
    cmp -s "$stencil" "$data/Stencils/$(basename "$stencil")" ||
        fail "stencil $(basename "$stencil") is not installed"
done

# The icon at every size the hicolor theme has: a PNG (signature) of that width and height
# (the header chunk's first two numbers).
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    [[ -s $png ]] || fail "no $size x $size icon"
    [[ $(od -An -tx1 -N8 "$png" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is no PNG"
    [[ $(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //') == "$size $size" ]] ||
        fail "$png is not $size x $size"
done
[[ -z $(find "$prefix/share/icons" -name 'veldra*') ]] || fail "an icon not named by the id"

# One id everywhere: the entry's and the metainfo's file names, the icon's name, the
# component's id and its launchable (the program gives the same id to the window system).
desktop=$prefix/share/applications/$id.desktop
for line in "Name=VELDRA Tessival Duvuzizov" "Exec=veldra %f" "Icon=$id" \
    "Categories=Graphics;2DGraphics;RasterGraphics;"; do
    grep -qx "$line" "$desktop" || fail "$id.desktop lacks '$line'"
done
grep -q '^MimeType=.*image/jpeg;' "$desktop" || fail "$id.desktop names no picture types"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for line in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "<binary>veldra</binary>" "<binary>veldra-batch</binary>" "<release version=\"1.8\""; do
    grep -qF "$line" "$metainfo" || fail "$id.metainfo.xml lacks '$line'"
done
# Every picture type the entry opens is one the metainfo lists.
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
    grep -qF "<mediatype>$type</mediatype>" "$metainfo" || fail "metainfo lacks $type"
done
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
# With any note, even a pedantic one, the line goes on to count them.
grep -q 'Validation was successful\.$' "$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "appstreamcli validate has notes"; }

# --- manual pages and completions ------------------------------------------------------------
for page in veldra veldra-batch; do
    file=$prefix/share/man/man1/$page.1
    [[ -s $file ]] || fail "no manual page $page(1)"
    # man -l renders it as a reader sees it; groff's complaints fail.
    man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.warnings" || fail "man -l $page.1"
    [[ ! -s $work/$page.warnings ]] || { cat "$work/$page.warnings"; fail "$page.1 warns"; }
    # As lintian renders it: its complaints would be manpage-has-errors-from-man.
    lintian=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [[ -z $lintian ]] || { echo "$lintian"; fail "$page.1 warns as lintian renders it"; }
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES EXAMPLES; do
    grep -q "^$section\$" "$work/veldra.txt" || fail "veldra(1) has no $section"
done
for section in ENVIRONMENT EXAMPLES; do
    grep -q "^$section\$" "$work/veldra-batch.txt" || fail "veldra-batch(1) has no $section"
done
# Each page tells what its program's help tells, veldra(1) the keys of the key table.
grep -q -- '^ *print the version and exit$' "$work/veldra.txt" ||
    fail "veldra(1) lacks the program's --help"
grep -q -- '^ *Ctrl+O open a picture with a fade$' "$work/veldra.txt" ||
    fail "veldra(1) lacks the keys"
for command in convert apply animate auto; do
    grep -q "^   $command\$" "$work/veldra-batch.txt" || fail "veldra-batch(1) lacks $command"
done

bash_completion=$prefix/share/bash-completion/completions/veldra-batch
# site-functions, or vendor-completions in a Debian package.
zsh_completion=$(find "$prefix/share/zsh" -name _veldra-batch)
fish_completion=$prefix/share/fish/vendor_completions.d/veldra-batch.fish
for f in "$bash_completion" "$zsh_completion" "$fish_completion"; do
    [[ -s $f ]] || fail "$f is missing"
done
# What bash offers where the cursor stands: WORDS... ends with the word being completed.
bashOffers() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _veldra_batch
             printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' - "$bash_completion" "$@"
}
mkdir -p "$work/completing/pictures"
touch "$work/completing/picture.png"
cd "$work/completing"
[[ $(bashOffers veldra-batch "") == "--help --version -V -h animate apply auto convert " ]] ||
    fail "bash offers '$(bashOffers veldra-batch "")' for a command"
[[ $(bashOffers veldra-batch apply --s) == "--seed --source --stencils --strict " ]] ||
    fail "bash offers '$(bashOffers veldra-batch apply --s)' for apply --s"
[[ $(bashOffers veldra-batch apply 9 --stencils "") == "pictures " ]] ||
    fail "bash offers '$(bashOffers veldra-batch apply 9 --stencils "")' for a folder"
[[ $(bashOffers veldra-batch convert --format w) == "webp " ]] ||
    fail "bash offers '$(bashOffers veldra-batch convert --format w)' for a format"
[[ $(bashOffers veldra-batch animate x.jpg --format "") == "gif mp4 webm webp " ]] ||
    fail "bash offers '$(bashOffers veldra-batch animate x.jpg --format "")' for animate's format"
[[ $(bashOffers veldra-batch auto --codec "") == "av1 h264 vp9 " ]] ||
    fail "bash offers '$(bashOffers veldra-batch auto --codec "")' for a codec"
cd - >/dev/null
zsh -n "$zsh_completion" || fail "_veldra-batch is no zsh script"
fishOffers() {
    fish --no-config -c "source '$fish_completion'; complete -C '$1'" | cut -f1 | sort | tr '\n' ' '
}
[[ $(fishOffers 'veldra-batch ') == "animate apply auto convert " ]] ||
    fail "fish offers '$(fishOffers 'veldra-batch ')' for a command"
[[ $(fishOffers 'veldra-batch animate --f') == "--format --frames " ]] ||
    fail "fish offers '$(fishOffers 'veldra-batch animate --f')' for animate --f"

# --- running from a read-only prefix as an ordinary user -------------------------------------
home=$work/home
runtime=$work/runtime
out=$work/out
mkdir -p "$home" "$runtime" "$out"
chmod 700 "$runtime"
if ((EUID == 0)); then
    # Root may write anywhere: the programs run as the unprivileged user nobody.
    if ! command -v setpriv >/dev/null ||
        ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$prefix/bin/veldra"; then
        fail "cannot run as an unprivileged user here"
    fi
    chown 65534:65534 "$home" "$runtime" "$out"
    asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    asUser=()
fi
chmod -R a-w "$prefix"
touch "$work/before-runs"
sleep 1 # file times in whole seconds on some file systems
# Each step replaces the one before (setpriv, env, the program), so a process started through
# these words keeps its number and is the program itself.
user=("${asUser[@]}" env -i PATH="$work/path:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$runtime"
    QT_QPA_PLATFORM=offscreen)

# The batch tool through the PATH and a link, as a packaged one is reached: the offset strategy
# takes the installed stencils by default.
mkdir -p "$work/path"
ln -s "$prefix/bin/veldra-batch" "$work/path/veldra-batch"
picture=$data/Stencils/$(basename "$(ls "$source"/resources/stencils/* | head -n 1)")
"${user[@]}" veldra-batch convert "$picture" "$out/converted.png" || fail "installed convert"
[[ $(od -An -tx1 -N4 "$out/converted.png" | tr -d ' \n') == 89504e47 ]] ||
    fail "installed convert wrote no PNG"
"${user[@]}" veldra-batch apply 9 "$picture" "$out/offset.bmp" --seed 1 --width 64 --height 48 ||
    fail "installed apply with the installed stencils"
[[ -s $out/offset.bmp ]] || fail "installed apply wrote nothing"
# The same stencils in the build tree give the same picture.
"$build/bin/veldra-batch" apply 9 "$picture" "$work/expected.bmp" --seed 1 --width 64 --height 48
cmp -s "$out/offset.bmp" "$work/expected.bmp" || fail "installed apply did not use the installed stencils"
# A video through the installed module, as the build tree's tool writes it.
"${user[@]}" veldra-batch animate scroll:L "$picture" "$out/scroll.mp4" --frames 4 --width 64 \
    --height 48 -q || fail "installed animate could not write a video"
"$build/bin/veldra-batch" animate scroll:L "$picture" "$work/scroll.mp4" --frames 4 --width 64 \
    --height 48 -q
cmp -s "$out/scroll.mp4" "$work/scroll.mp4" || fail "the installed video differs from the build's"

# The program: started from the read-only prefix, it shows its title picture (written into the
# runtime folder, read and deleted there) and keeps running until stopped.
"${user[@]}" "$prefix/bin/veldra" >"$work/veldra.log" 2>&1 &
app_pid=$!
for _ in $(seq 50); do
    [[ -d $runtime/veldra ]] && break
    sleep 0.1
done
sleep 1
kill -0 "$app_pid" 2>/dev/null || { cat "$work/veldra.log"; fail "the installed program ended"; }
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
[[ -d $runtime/veldra ]] || fail "the program made no folder for its title picture in the runtime folder"
[[ -z $(ls -A "$runtime/veldra") ]] || fail "the title picture's file was left behind"

written=$(find "$prefix" -newer "$work/before-runs")
[[ -z $written ]] || fail "written under the install prefix at run time: $written"
copies=$(find "$home" -type f -size +1M)
[[ -z $copies ]] || fail "a copy of the program appeared in the home folder: $copies"
echo "installed, checked, batch tool and program run from a read-only prefix"
