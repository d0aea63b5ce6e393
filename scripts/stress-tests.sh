#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Runs the whole test suite N times in a row while every core is kept busy, and tells which
# tests failed in which run. A test that fails only now and then shows here.
#   scripts/stress-tests.sh [N]          (N defaults to 10)
# The build folder is FIELDMATE_BUILD_DIR or build/; it must be built already. The load is
# stress-ng --cpu 0 (one worker per core); without stress-ng, one busy shell loop per core.
# Extra ctest arguments may be given in CTEST_ARGS (for instance "-R qml_window").
# Exit status: 0 when every run passed, 1 when any failed, 2 when the suite could not run.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FIELDMATE_BUILD_DIR:-$here/build}"
runs="${1:-10}"
case "$runs" in
    '' | *[!0-9]* | 0) echo "usage: $0 [N]   (N: number of runs, 1 or more)" >&2; exit 2 ;;
esac
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "No built test suite in $build (build first: scripts/setup.sh build)" >&2
    exit 2
fi
cores="$(nproc)"

work="$(mktemp -d)"
load_pids=()
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    load_pids=()
}
cleanup() {
    stop_load
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if command -v stress-ng >/dev/null 2>&1; then
    stress-ng --cpu 0 --quiet >/dev/null 2>&1 &
    load_pids+=("$!")
    echo "Load: stress-ng --cpu 0 ($cores cores)"
else
    for _ in $(seq "$cores"); do
        bash -c 'while :; do :; done' &
        load_pids+=("$!")
    done
    echo "Load: $cores busy loops (stress-ng is not installed)"
fi

export QT_QPA_PLATFORM=offscreen
export QT_QUICK_BACKEND=software
passed=0
failing_runs=()
for run in $(seq "$runs"); do
    # Each run gets its own runtime folder, as scripts/setup.sh test makes one.
    runtime="$(mktemp -d -p "$work")"
    chmod 700 "$runtime"
    log="$work/run-$run.log"
    # shellcheck disable=SC2086 # CTEST_ARGS is split on purpose
    (cd "$build" && XDG_RUNTIME_DIR="$runtime" ctest -j"$cores" --timeout 600 \
        ${CTEST_ARGS:-} >"$log" 2>&1)
    status=$?
    # ctest lists each failed test after "The following tests FAILED:".
    failed="$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' |
        sed -E 's/^\s+[0-9]+ - //')"
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "run $run of $runs: passed ($(grep -E 'tests passed' "$log" | tail -n 1))"
    else
        failing_runs+=("$run")
        echo "run $run of $runs: FAILED"
        if [ -n "$failed" ]; then
            while IFS= read -r line; do
                echo "    $line"
            done <<<"$failed"
        else
            tail -n 5 "$log" | sed 's/^/    /'
        fi
        cp "$log" "$build/stress-run-$run.log" 2>/dev/null &&
            echo "    (the run's output: $build/stress-run-$run.log)"
    fi
done
stop_load

echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
