#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# Shows the connector on the example label in a virtual X server and writes a picture of the
# screen to docs/screenshot.png.
#   scripts/screenshot.sh [build folder]      (default: build)
# Needs xvfb-run, xdotool and ImageMagick's import (see scripts/debian-packages.txt).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
launcher=$build/bin/fieldmate-launcher
label=$root/examples/product-label.json
out=$root/docs/screenshot.png

for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "screenshot.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$launcher" ] || { echo "screenshot.sh: no launcher at $launcher; build it first" >&2; exit 1; }

# Inside a virtual server of 1400 x 900: start the launcher, wait for its window, make it as large
# as the screen (the grown layout), give it time to draw, take the picture of the screen, then
# stop it (the launcher shuts down in order on SIGTERM). The example label's connections show.
inner='
    unset QT_QPA_PLATFORM
    "$LAUNCHER" "$LABEL" & pid=$!
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    if [ -z "$wid" ]; then kill "$pid"; exit 1; fi
    sleep 1
    xdotool windowmove "$wid" 0 0 windowsize "$wid" 1400 900
    sleep 2
    import -window root "$OUT"
    status=$?
    kill "$pid"
    wait "$pid" || true
    exit $status
'
LAUNCHER=$launcher LABEL=$label OUT=$out FIELDMATE_ANALYTICS_FILE=off \
    xvfb-run -a -s "-screen 0 1400x900x24" sh -c "$inner"
echo "wrote $out"
