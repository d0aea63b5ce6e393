#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# Walks through the connector window as a user would, on a copy of the example label, in a
# virtual X server, and writes a picture of the screen after every step into a folder:
#   scripts/window-walkthrough.sh <picture folder> [build folder]      (default build: build)
# Steps: the filter combo (one source, "All Datasources"), the search, a field dragged onto a
# free item, the remove icons of a card and of a field row, Reset, drags from the scrolled
# field area onto a connected item (nothing happens) and a free one, the rename dialog (too
# short, duplicate, valid), the delete confirmation of the filtered source, the file change of
# the CSV source to a file with fewer columns (refused), the wheel zoom, Reset, and finally a
# drag and OK, whose exit status the script returns.
# Needs xvfb-run, xdotool and ImageMagick's import (see scripts/debian-packages.txt). The
# pointer positions follow the window's fixed layout (container at the window's origin).
set -eu

[ $# -ge 1 ] || { echo "usage: $0 <picture folder> [build folder]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
build=${2:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
launcher=$build/bin/fieldmate-launcher

for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window-walkthrough.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$launcher" ] || { echo "window-walkthrough.sh: no launcher at $launcher; build it first" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The label and its files are copied, with a CSV file of fewer columns next to them for the
# file change; the launcher never writes the label, but the copy keeps the examples untouched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/examples/* "$work"/
printf 'Name,Price\nPorridge,3.49\n' > "$work/short.csv"

inner='
    unset QT_QPA_PLATFORM
    "$LAUNCHER" "$LABEL" > "$OUT/launcher.log" 2>&1 & pid=$!
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    if [ -z "$wid" ]; then kill "$pid"; exit 102; fi
    sleep 1.5

    n=0
    shot() {   # shot <name>: lets the window draw, then takes the screen
        sleep 0.4
        n=$((n + 1))
        import -window root "$OUT/$(printf %02d "$n")-$1.png"
    }
    at() { xdotool mousemove --window "$wid" "$1" "$2"; }
    click() { at "$1" "$2"; xdotool click 1; }
    # drag <from x> <from y> <to x> <to y>: press, rest so the card slides under the pointer,
    # move in small steps, release.
    drag() {
        moves=""
        i=1
        while [ $i -le 20 ]; do
            moves="$moves mousemove --window $wid $(( $1 + ($3 - $1) * i / 20 )) $(( $2 + ($4 - $2) * i / 20 ))"
            i=$((i + 1))
        done
        xdotool mousemove --window "$wid" "$1" "$2" mousedown 1 sleep 0.3 $moves sleep 0.2 mouseup 1
    }
    # press <x> <y>, glide <to x> <to y> from the last point, release: a drag in pieces, so
    # that a picture can be taken while the card is on its way.
    press() { px=$1; py=$2; xdotool mousemove --window "$wid" "$1" "$2" mousedown 1 sleep 0.3; }
    glide() {
        moves=""
        i=1
        while [ $i -le 20 ]; do
            moves="$moves mousemove --window $wid $(( px + ($1 - px) * i / 20 )) $(( py + ($2 - py) * i / 20 ))"
            i=$((i + 1))
        done
        xdotool $moves
        px=$1; py=$2
    }
    release() { xdotool sleep 0.2 mouseup 1; }
    typed() { xdotool key --clearmodifiers ctrl+a BackSpace; xdotool type --delay 30 "$1"; }

    # Layout: combo (132, 76), its entries 40 apart from y 116 with the rename, edit and
    # delete icons at x 164, 194, 224; search field (100, 122); field rows 50 apart from
    # y 173, remove icon x 247, drag handle x 277; OK, Reset, Cancel at y 521.
    entry() { echo $((116 + 40 * $1)); }
    row() { echo $((173 + 50 * $1)); }

    shot initial
    click 132 76;                 shot combo-open
    click 100 "$(entry 1)";       shot filter-products
    click 132 76
    click 100 "$(entry 0)";       shot filter-all
    click 100 122; xdotool type --delay 30 "BAR"; shot search-typed-not-applied
    xdotool key Return;           shot search-applied
    typed ""; xdotool key Return; shot search-cleared

    # The first unconnected field (below the five connected rows and the line) onto the logo,
    # which is free.
    drag 277 434 383 169;         shot dragged-onto-logo
    click 413 169;                shot card-remove-icon
    click 247 "$(row 0)";         shot row-remove-icon
    click 735 521;                shot reset-after-changes

    # The field area scrolled: the card must start over the pressed row, not where the row
    # would lie unscrolled. The row under y 434 is dragged first onto "Lot number", which
    # Reset connected again, so the drop changes nothing, then onto the logo, which is free.
    at 150 400
    xdotool click 5 click 5 click 5; shot fields-scrolled
    sleep 1.5
    press 277 434
    glide 600 300;                shot dragging-from-scrolled-list
    glide 850 269; release;       shot dropped-on-connected-lot-number
    press 277 434
    glide 383 169; release;       shot dropped-on-logo
    click 735 521;                shot reset-again

    click 132 76
    click 164 "$(entry 2)";       shot rename-open
    typed "abc";                  shot rename-too-short
    typed "Products";             shot rename-duplicate
    typed "Stock list";           shot rename-valid
    click 496 413;                shot renamed

    click 132 76
    click 100 "$(entry 3)";       shot filter-today
    click 132 76
    click 224 "$(entry 3)";       shot delete-confirmation
    click 508 357;                shot deleted-filter-reset

    click 132 76
    click 194 "$(entry 1)";       shot file-dialog
    click 272 231;                shot file-chosen
    click 568 439;                shot file-refused
    click 680 357;                shot file-message-closed

    at 660 270
    xdotool click 4 click 4 click 4 click 4 click 4; shot zoomed-in
    xdotool click 5 click 5 click 5 click 5 click 5 click 5 click 5 click 5; shot zoomed-out-to-limit
    click 735 521;                shot reset-after-zoom

    # Reset keeps the zoom: two notches in bring the picture back to its fitted size.
    at 660 270
    xdotool click 4 click 4;      shot zoom-one-again
    drag 277 434 383 169;         shot before-ok
    click 551 521
    # OK ends the program; a window still open ten seconds later did not take the click.
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then kill "$pid"; wait "$pid"; exit 101; fi
        sleep 0.1
    done
    wait "$pid"
'
status=0
LAUNCHER=$launcher LABEL=$work/product-label.json OUT=$out FIELDMATE_ANALYTICS_FILE=off \
    HX_QML_EMBEDDED=true xvfb-run -a -s "-screen 0 1024x545x24" sh -c "$inner" || status=$?
echo "pictures in $out; launcher exit status $status"
exit $status
