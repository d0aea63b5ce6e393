#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# The CPU a drag costs on the big label (see make_big_label.py), under a virtual X server:
#
#   bench/window/big_label_drag.sh [build folder]     (default: ./build)
#
# fieldmate-launcher opens the label; once it is idle, the first field row's handle is
# pressed and the pointer moves across the picture in 60 steps of about 16 ms, as a hand
# drags, then lets go. Printed: the wall time of the drag and the CPU time the launcher used
# meanwhile, for the launcher's own choice of renderer (the software renderer here, see
# docs/launcher.md) and drawn with OpenGL (QT_QUICK_BACKEND set and empty: Mesa's llvmpipe).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build_folder=${1:-build}
. "$here/big_label_setup.sh"

cat > "$work/drag.sh" <<'SH'
# drag NAME: prints "NAME wall-seconds cpu-seconds"
drag() {
    "$LAUNCHER" "$LABEL" >/dev/null 2>&1 & pid=$!
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    wait_idle "$pid" "$(date +%s.%N)"
    before=$(ticks "$pid"); start=$(date +%s.%N)
    xdotool mousemove --window "$wid" 277 173 mousedown 1 sleep 0.3
    i=1
    while [ $i -le 60 ]; do
        xdotool mousemove --window "$wid" $((320 + i * 10)) $((100 + i * 5)); sleep 0.016
        i=$((i + 1))
    done
    xdotool mouseup 1; sleep 0.5
    after=$(ticks "$pid"); end=$(date +%s.%N)
    awk -v n="$1" -v a="$start" -v b="$end" -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
        'BEGIN {printf "  %-22s %6.2fs %6.2fs\n", n, b - a, t / hz}'
    kill "$pid"; wait "$pid" 2>/dev/null || true
}
echo "  renderer                 wall     CPU"
drag "launcher's own choice"
QT_QUICK_BACKEND= drag "OpenGL"
SH
echo "A field dragged across the big label's picture (500 items, 2,000 fields):"
LAUNCHER="$launcher" LABEL="$label" \
    xvfb-run -a -s '-screen 0 1400x900x24' sh -c ". '$here/idle.sh'; . '$work/drag.sh'"
