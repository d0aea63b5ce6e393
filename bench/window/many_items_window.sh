#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# Many linked items to an idle window, beside a bare Qt Quick window under the same X server.
#
#   [RUNS=3] bench/window/many_items_window.sh [build folder] [counts...]
#                                     (default: ./build, 4096 16384 65536)
#
# For each count, a label of that many text items, every one connected to the one field of a
# text list (make_many_items_label.py), in a grid on the largest canvas, and the same count
# spread so that no two items share an x. Under one xvfb-run, the bare window
# (bench_bare_window) is measured, and the bare window holding as many empty items as the
# largest label (made by a Repeater from a number: the floor of one Qt Quick item per item),
# then fieldmate-launcher on each label; each is "idle" once
# its window is mapped and it has used no CPU for 0.5 s (idle.sh). Printed: the time from the
# start to idle, the CPU time and the resident memory then (VmRSS), each the median of RUNS
# runs, the programs taken in turn (so a busy spell of the machine falls on all of them).
# Goals: 65,536 items idle in under 2.5 s and 600 MB; 16,384 -> 65,536 at most 4.5x the time.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build_folder=${1:-build}
[ $# -gt 0 ] && shift
counts=${*:-4096 16384 65536}
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QMLSCENE_DEVICE QSG_RENDER_LOOP
build=$(cd "$build_folder" && pwd)
launcher="$build/bin/fieldmate-launcher"
bare="$build/bin/bench_bare_window"
for program in "$launcher" "$bare"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
labels=""
for count in $counts; do
    for layout in grid spread; do
        /usr/bin/python3 "$here/make_many_items_label.py" "$work" "$count" "$layout"
        suffix=$([ "$layout" = spread ] && echo "-spread" || true)
        labels="$labels $count-$layout:$work/many-items-$count$suffix.json"
    done
done

# measure (idle.sh) for each program in turn.
cat > "$work/measure.sh" <<'SH'
run=0
while [ $run -lt "$RUNS" ]; do
    measure bare "$BARE"
    measure "bare+$MOST" "$BARE" "$MOST"
    for entry in $LABELS; do
        measure "${entry%%:*}" "$LAUNCHER" "${entry#*:}"
    done
    run=$((run + 1))
done
SH
most=0
for count in $counts; do [ "$count" -gt "$most" ] && most=$count; done
results=$(RUNS="${RUNS:-3}" MOST="$most" BARE="$bare" LAUNCHER="$launcher" LABELS="$labels" \
    xvfb-run -a -s '-screen 0 1400x900x24' sh -c ". '$here/idle.sh'; . '$work/measure.sh'")
echo "Linked items to an idle window, beside a bare Qt Quick window under the same X server:"
echo "$results" | awk '
    function median(list,    n, v, i, j, x) {
        n = split(list, v, " ")
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    !($1 in seen) { seen[$1] = 1; name[++count] = $1 }
    { ts[$1] = ts[$1] " " $2; ms[$1] = ms[$1] " " $3; cs[$1] = cs[$1] " " $4 }
    END {
        for (i = 1; i <= count; ++i) {
            k = name[i]; t[k] = median(ts[k]); m[k] = median(ms[k]); c[k] = median(cs[k])
        }
        printf "  %-14s %8s %8s %8s\n", "", "time", "CPU", "memory"
        for (i = 1; i <= count; ++i)
            printf "  %-14s %7.2fs %7.2fs %5d MB\n", name[i], t[name[i]], c[name[i]], m[name[i]]
        if (t["16384-grid"] > 0 && t["65536-grid"] > 0)
            printf "  16,384 -> 65,536: %.2fx the time (grid), %.2fx (spread); goal at most 4.5x\n",
                   t["65536-grid"] / t["16384-grid"], t["65536-spread"] / t["16384-spread"]
    }'
