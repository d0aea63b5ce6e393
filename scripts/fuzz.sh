#!/bin/bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Runs the libFuzzer programs of a fuzz build, each for the given number of seconds:
#     scripts/fuzz.sh <fuzz build folder> <seconds> [target ...]
# Targets: csv xlsx xlsx_part labelfile functions labeldraw (all when none is named). Each one's corpus
# grows in <build>/fuzz-corpus/<target>, seeded from fuzz/corpus/<target>; inputs that crash,
# leak, time out (10 s) or pass 2 GB land in <build>/fuzz-findings/<target>/. Set FUZZ_JOBS to
# run the targets side by side. docs/fuzzing.md says how to configure the build and what to do
# with a finding.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 <fuzz build folder> <seconds> [target ...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=${*:-csv xlsx xlsx_part labelfile functions labeldraw}
jobs=${FUZZ_JOBS:-1}

run_one() {
    target=$1
    program=$build/bin/fuzz_$target
    if [ ! -x "$program" ]; then
        echo "$program is missing: cmake --build $build --target fuzzers" >&2
        return 1
    fi
    corpus=$build/fuzz-corpus/$target
    findings=$build/fuzz-findings/$target
    mkdir -p "$corpus" "$findings"
    echo "fuzz_$target: $seconds s, findings in $findings"
    if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$program" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "$source_dir/fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1; then
        echo "fuzz_$target: no finding, $(ls "$corpus" | wc -l) inputs in the corpus"
    else
        echo "fuzz_$target: FINDING, see $build/fuzz-$target.log and $findings" >&2
        return 1
    fi
}

status=0
running=0
for target in $targets; do
    if [ "$jobs" -gt 1 ]; then
        run_one "$target" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n 2>/dev/null || status=1
            running=$((running - 1))
        fi
    else
        run_one "$target" || status=1
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n 2>/dev/null || status=1
    running=$((running - 1))
done
exit $status
