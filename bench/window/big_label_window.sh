#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# A big label to an idle window, beside a bare Qt Quick window under the same X server.
#
#   bench/window/big_label_window.sh [build folder]     (default: ./build)
#
# The label has 500 data-aware text items, half of them connected, and 20 CSV sources with
# headers of 100 columns each (2,000 fields in all). Under one xvfb-run, first a bare Qt Quick
# window (bench_bare_window: a Window with one rectangle), then fieldmate-launcher on the label, are
# started; each is "idle" once its window is mapped and the process has used no CPU for
# 0.5 s. Printed: the time from the start to idle (without the idle wait) and the resident
# memory then (VmRSS), side by side.  Goal: the launcher within 2 times the bare window.
#
# Both programs draw as they would for a user, whatever the caller's shell set for headless
# tests (offscreen would never map a window): the bare window with Qt Quick's default,
# OpenGL, which a virtual X server provides through Mesa's llvmpipe; the launcher with what it
# chooses (there: Qt Quick's software renderer, see docs/launcher.md). A third row shows the
# launcher made to draw with OpenGL too (QT_QUICK_BACKEND set and empty).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build_folder=${1:-build}
. "$here/big_label_setup.sh"
bare="$build/bin/bench_bare_window"
[ -x "$bare" ] || { echo "no $bare: build the bench target first" >&2; exit 1; }

# measure (idle.sh) for each program in turn.
cat > "$work/measure.sh" <<'SH'
measure bare "$BARE"
measure launcher "$LAUNCHER" "$LABEL"
QT_QUICK_BACKEND= measure launcher-gl "$LAUNCHER" "$LABEL"
SH
results=$(BARE="$bare" LAUNCHER="$launcher" LABEL="$label" \
    xvfb-run -a -s '-screen 0 1400x900x24' sh -c ". '$here/idle.sh'; . '$work/measure.sh'")
echo "Big label (500 data-aware items, 2,000 fields in 20 CSV sources) to an idle window,"
echo "beside a bare Qt Quick window under the same X server:"
echo "$results" | awk '
    { t[$1] = $2; m[$1] = $3; c[$1] = $4 }
    END {
        printf "  %-9s %8s %8s %8s\n", "", "time", "CPU", "memory"
        printf "  %-9s %7.2fs %7.2fs %5d MB\n", "bare", t["bare"], c["bare"], m["bare"]
        printf "  %-9s %7.2fs %7.2fs %5d MB\n", "launcher", t["launcher"], c["launcher"], m["launcher"]
        printf "  ratio     %7.2fx          %7.2fx   (goal: at most 2x)\n",
               t["launcher"] / t["bare"], m["launcher"] / m["bare"]
        printf "  %-9s %7.2fs %7.2fs %5d MB   (drawn with OpenGL: %.2fx, %.2fx)\n", "launcher",
               t["launcher-gl"], c["launcher-gl"], m["launcher-gl"],
               t["launcher-gl"] / t["bare"], m["launcher-gl"] / m["bare"]
    }'
