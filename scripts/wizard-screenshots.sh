#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# Walks through the create wizard of the connector on the example label in a virtual X server,
# as a user would with the mouse and keyboard, and writes a picture of every page to a folder:
#   scripts/wizard-screenshots.sh <output folder> [build folder]      (default build: build)
# The data files (a two-table SQLite file, a three-sheet workbook, a CSV file, a file that is no
# workbook) and an ODBC DSN over SQLite are made in a temporary folder, which the in-window file
# dialog is pointed at by typing its path. Needs xvfb-run, xdotool, ImageMagick's import, sqlite3, the
# SQLite ODBC driver, and the build's xlsxsheetwriter (built with the tests).
# The clicks are screen positions: the window is 1024 x 545 and the wizard is centred in it.
set -eu

[ $# -ge 1 ] || { echo "usage: $0 <output folder> [build folder]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
build=${2:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
launcher=$build/bin/fieldmate-launcher
xlsxwriter=$build/bin/xlsxsheetwriter
odbcdriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so

for tool in xvfb-run xdotool import sqlite3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is not installed" >&2; exit 1; }
done
[ -x "$launcher" ] || { echo "$0: no launcher at $launcher; build it first" >&2; exit 1; }
[ -x "$xlsxwriter" ] || { echo "$0: no $xlsxwriter; build the tests first" >&2; exit 1; }
[ -f "$odbcdriver" ] || { echo "$0: the SQLite ODBC driver is missing: $odbcdriver" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The file dialog lists by name: the prefixes fix each file's row.
sqlite3 "$data/a-two-tables.db" \
    "CREATE TABLE customers (id INTEGER, name TEXT, city TEXT);
     CREATE TABLE orders (number INTEGER, customer INTEGER, total REAL);
     INSERT INTO orders VALUES (1, 1, 9.5);"
"$xlsxwriter" "$data/b-three-sheets.xlsx" \
    "Alpha=Code,Alpha Name;101,Valve;102,Pump" "Beta=Code,Beta Name;101,Valve;102,Pump" \
    "Gamma=Code,Gamma Name;101,Valve;102,Pump"
printf 'Code,Product,Price\n1,Valve,10\n2,Pump,20\n' > "$data/c-products.csv"
sqlite3 "$data/d-machines.db" \
    "CREATE TABLE machines (serial TEXT, model TEXT, site TEXT);
     INSERT INTO machines VALUES ('M-1', 'Lathe', 'North');"
printf 'not a workbook\n' > "$data/e-broken.xlsx"
printf '[ShotSQLite]\nDescription=SQLite3 ODBC driver\nDriver=%s\n' "$odbcdriver" \
    > "$data/odbcinst.ini"
printf '[Machines]\nDriver=ShotSQLite\nDatabase=%s\n' "$data/d-machines.db" > "$data/odbc.ini"

inner='
    set -u
    unset QT_QPA_PLATFORM
    "$LAUNCHER" "$LABEL" & pid=$!
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    if [ -z "$wid" ]; then kill "$pid"; exit 1; fi
    sleep 2

    click() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
    double() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; sleep 0.8; }
    shot() { xdotool mousemove 1020 540; sleep 0.4; import -window root "$OUT/$1.png"; }
    # Entry n of a wizard combo whose box is centred at (x, y): the list opens under the box.
    pick() { click "$1" "$2"; click "$1" $(( $2 + 39 + 36 * $3 )); }
    # The first page and its file dialog (dialog 535 high: top 5, buttons at y 504).
    topcombo() { pick 708 147 "$1"; }
    # The file dialog opens in the label'"'"'s folder: the data folder is typed into its path field.
    datafolder() { xdotool mousemove 550 151 click --repeat 3 1; xdotool key ctrl+a
                   xdotool type "$DATA"; xdotool key Return; sleep 0.8; }
    choosefile() { click 631 384; datafolder; double 292 $(( 195 + 32 * $1 )); }
    next() { click 628 504; }
    previous() { click 435 "$1"; }
    cancel() { click 806 "$1"; }

    click 278 76
    shot 01-first-page
    click 631 384
    datafolder
    shot 02-file-dialog
    double 292 195
    shot 03-first-page-database-chosen
    next
    shot 04-table-page
    click 320 256
    shot 05-table-page-second-table
    previous 504
    choosefile 1
    next
    shot 06-spreadsheet-page-three-sheets
    previous 506
    choosefile 2
    next
    shot 07-spreadsheet-page-csv
    previous 504
    choosefile 4
    shot 08-refused-file
    click 680 356
    topcombo 1
    next
    click 317 370; xdotool type "ABCDEFG"
    click 317 430; xdotool type "VWXYZ"
    xdotool mousemove 317 310 click --repeat 3 1; xdotool key ctrl+a; xdotool type "15"
    xdotool mousemove 317 190 click --repeat 3 1; xdotool key ctrl+a; xdotool type "99999"
    xdotool mousemove 317 130 click --repeat 3 1; xdotool key ctrl+a; xdotool type "99990"
    xdotool key Tab
    shot 09-sequence-page-wide-preview
    previous 504
    topcombo 3
    next
    shot 10-date-time-page
    previous 504
    topcombo 2
    next
    click 508 131; xdotool type "apple"; xdotool key Return
    click 508 167; xdotool type "banana"; xdotool key Return
    click 508 203; xdotool type "cherry"
    shot 11-text-list-page-editing
    xdotool key Return
    click 762 131
    shot 12-text-list-page-modifying
    xdotool key Escape
    previous 504
    topcombo 4
    next
    click 560 386; xdotool type "Item: "
    click 460 134
    click 840 134
    click 411 174
    shot 13-function-page
    previous 504
    topcombo 5
    next
    pick 656 159 1
    shot 14-dsn-page
    click 620 504
    sleep 2
    click 131 76
    click 65 276
    shot 15-dsn-source-added
    # Edit mode, from the edit icon of the date and time source in the filter combo.
    click 131 76
    click 195 236
    shot 16-edit-date-time
    cancel 504

    kill "$pid"
    wait "$pid" || true
'
DATA=$data LAUNCHER=$launcher LABEL=$root/examples/product-label.json OUT=$out HOME=$data \
    ODBCSYSINI=$data ODBCINI=$data/odbc.ini FIELDMATE_ANALYTICS_FILE=off \
    xvfb-run -a -s "-screen 0 1024x545x24" sh -c "$inner"
echo "wrote the pictures to $out"
