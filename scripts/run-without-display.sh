#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# What `scripts/setup.sh run` does where there is no display (a server, a container, a terminal
# without a desktop): it says so in one line and, when xvfb-run is installed, opens the label in
# a virtual X server, writes a picture of the window to a file, prints the file's path and ends.
#   scripts/run-without-display.sh LAUNCHER LABEL [PICTURE]    (PICTURE: default window.png
#                                                                beside the launcher's bin/)
# Status 0 when the picture was written; 1 when it could not be (what is missing is printed).
set -eu

launcher=$1
label=$2
picture=${3:-$(dirname "$launcher")/../window.png}
case $picture in /*) ;; *) picture=$(pwd)/$picture ;; esac

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "No display here (DISPLAY is not set) and xvfb-run is not installed, so the window cannot be shown: install xvfb, or run this in a desktop session."
    exit 1
fi
for tool in xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "No display here (DISPLAY is not set) and $tool is not installed, so no picture of the window can be taken: install xdotool and imagemagick."
        exit 1
    }
done
echo "No display here (DISPLAY is not set): opening $label in a virtual X server (xvfb-run) to write a picture of the window."

rm -f "$picture"
# Inside the virtual server: start the launcher, wait for its window to be mapped, then take
# pictures of the window until two in a row are the same (it has drawn and settled, up to about
# 30 s), keep the last one and stop the launcher (it shuts down in order on SIGTERM).
inner='
    unset QT_QPA_PLATFORM
    "$LAUNCHER" "$LABEL" 2>"$PICTURE.log" & pid=$!
    # At most 60 s, and no longer than the launcher lives (xdotool search --sync would wait for
    # ever for a window of a launcher that has ended).
    tries=0
    until wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1); [ -n "$wid" ]; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; exit 1; }
        tries=$((tries + 1))
        [ $tries -lt 600 ] || { kill "$pid" 2>/dev/null; wait "$pid"; exit 1; }
        sleep 0.1
    done
    previous=""
    tries=0
    while [ $tries -lt 60 ]; do
        tries=$((tries + 1))
        import -window "$wid" "$PICTURE.new.png" 2>/dev/null || { sleep 0.5; continue; }
        current=$(cksum <"$PICTURE.new.png")
        if [ "$current" = "$previous" ]; then break; fi
        previous=$current
        sleep 0.5
    done
    mv "$PICTURE.new.png" "$PICTURE"
    kill "$pid"
    wait "$pid" || true
'
status=0
LAUNCHER=$launcher LABEL=$label PICTURE=$picture FIELDMATE_ANALYTICS_FILE=${FIELDMATE_ANALYTICS_FILE:-off} \
    xvfb-run -a -s "-screen 0 1920x1200x24" sh -c "$inner" || status=$?
if [ $status -ne 0 ] || [ ! -s "$picture" ]; then
    echo "The window did not open in the virtual X server; the launcher's messages are in $picture.log"
    exit 1
fi
rm -f "$picture.log"
echo "Picture of the window: $picture"
