#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target (or the ones named) for the given number of seconds each, two at a
# time, on a working copy of fuzz/corpus. Builds them first in $VELDRA_FUZZ_BUILD_DIR
# (default build-fuzz) with clang, set up from the fuzz preset.
#   fuzz/run.sh SECONDS [TARGET...]      e.g. fuzz/run.sh 180 Jpeg Png
# Prints one line per target (seconds, executions, findings) and exits 1 when any target found
# a crash, a leak, a timeout or an out-of-memory that its input brings about again; the inputs
# land in $work/findings/<target>.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELDRA_FUZZ_BUILD_DIR:-$here/build-fuzz}
work=${VELDRA_FUZZ_WORK_DIR:-$build/fuzz-work}
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(Jpeg Png Tiff Bmp Tga Pnm SunRaster Jp2 CodeStream Detect Exif Webp Heif Gif Jxl)

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$here" --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build" --target fuzzers -j2

# Runs a fuzz target with the options every run shares: the memory ceiling, the time limit per
# input, and leaks inside third-party codecs suppressed as in the sanitizer build.
fuzz_target() {
    local target=$1
    shift
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0 \
        "$build/fuzz/Fuzz$target" -rss_limit_mb=2048 -timeout=10 "$@"
}

run_one() {
    local target=$1 corpus=$work/corpus/$1 findings=$work/findings/$1 log=$work/logs/$1.log
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    cp -n "$here/fuzz/corpus/$target"/* "$corpus/" 2>/dev/null || true
    # A finding ends the run; start again (up to the time left) so one shallow bug does not
    # hide the rest.
    local left=$seconds start
    : >"$log"
    while ((left > 0)); do
        start=$SECONDS
        fuzz_target "$target" -max_total_time="$left" -artifact_prefix="$findings/" \
            -print_final_stats=1 "$corpus" >>"$log" 2>&1 || true
        left=$((left - (SECONDS - start) - 1))
    done
    # A finding counts when its input fails again on its own. One that does not (a race between
    # a library's threads, a unit slowed by a busy machine) moves to $work/unsteady/<target> and
    # is shown with its input, but does not fail the run.
    local input unsteady=$work/unsteady/$target
    mkdir -p "$unsteady"
    for input in "$findings"/*; do
        [[ -f $input ]] || continue
        if fuzz_target "$target" -runs=5 "$input" >>"$log.again" 2>&1; then
            mv "$input" "$unsteady/"
        fi
    done
    local runs found unsteadyCount
    runs=$(awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}' "$log")
    found=$(find "$findings" -type f | wc -l)
    unsteadyCount=$(find "$unsteady" -type f | wc -l)
    printf '%-11s %6s s %10s executions %3s findings' "$target" "$seconds" "$runs" "$found"
    ((unsteadyCount == 0)) || printf ' (%s more that did not recur)' "$unsteadyCount"
    printf '\n'
    # What each finding was, so the log of a run elsewhere (CI) says enough to reproduce it.
    if ((found + unsteadyCount)); then
        grep -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|^SUMMARY:|ALARM|out-of-memory|Slowest unit|Test unit written to|^    #[0-9]+ ' \
            "$log" | head -n 40 | sed 's/^/    /' || true
        for input in "$findings"/* "$unsteady"/*; do
            [[ -f $input ]] && (($(stat -c %s "$input") <= 4096)) || continue
            echo "    $(basename "$input") in base64: $(base64 -w0 "$input")"
        done
    fi
}

mkdir -p "$work"
failed=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    pids=()
    for t in "${targets[@]:i:2}"; do
        run_one "$t" >"$work/$t.summary" 2>&1 &
        pids+=($!)
    done
    wait "${pids[@]}"
    for t in "${targets[@]:i:2}"; do
        cat "$work/$t.summary"
        [[ -z $(find "$work/findings/$t" -type f) ]] || failed=1
    done
done
exit $failed
