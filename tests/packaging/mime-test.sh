#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# mime-test.sh BUILD_DIR SOURCE_DIR CMAKE
# The runtime's desktop files as a desktop sees them: the installed MIME type recognises label
# files by the format marker inside them (not by *.json), the installed desktop entry passes
# desktop-file-validate, opens that type with --save and is kept out of the menus. Runs on a
# private XDG_DATA_HOME, so the machine's own MIME database is not touched.
set -euo pipefail
build="$1" source="$2" cmake="$3"
. "$(dirname "$0")/common.sh"
for tool in update-mime-database update-desktop-database desktop-file-validate xdg-mime; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/usr"
"$cmake" --install "$build" --prefix "$prefix" --component runtime > "$work/install.log" 2>&1 || {
    cat "$work/install.log"; fail "cmake --install --component runtime"; }
data="$prefix/share"
desktop="$data/applications/example.corvanta.Fieldmate.desktop"

step "desktop entry"
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
grep -qx 'Exec=fieldmate-launcher --save %f' "$desktop" || fail "the entry does not open files with --save"
grep -qx 'NoDisplay=true' "$desktop" || fail "the entry is offered in the menus, where it has no file"
grep -qx 'MimeType=application/x-hx-label;' "$desktop" || fail "the entry names no label MIME type"

step "MIME data in a private XDG_DATA_HOME"
update-mime-database "$data/mime" > "$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "update-mime-database"; }
update-desktop-database "$data/applications"
export XDG_DATA_HOME="$data" XDG_DATA_DIRS="/usr/share" XDG_CONFIG_HOME="$work/config"
export XDG_CURRENT_DESKTOP=X-Generic
unset DISPLAY WAYLAND_DISPLAY

# Cases: a file and the type the desktop must see for it.
mkdir "$work/files"
cp "$source/examples/product-label.json" "$work/files/example.json"
# Written by the suite: keys in alphabetical order, "format" after the canvas and sources.
python3 - "$source/examples/product-label.json" "$work/files" <<'PY'
import json, sys
label = json.load(open(sys.argv[1]))
folder = sys.argv[2]
json.dump(label, open(folder + "/saved.json", "w"), indent=4, sort_keys=True)
json.dump(label, open(folder + "/compact.json", "w"), separators=(",", ":"))
json.dump(label, open(folder + "/no-suffix", "w"), indent=4)
other = dict(label, format="other-format")
json.dump(other, open(folder + "/other-format.json", "w"), indent=4)
json.dump({"items": [], "name": "not a label"}, open(folder + "/plain.json", "w"))
PY
cases=(
    "example.json application/x-hx-label"
    "saved.json application/x-hx-label"
    "compact.json application/x-hx-label"
    "no-suffix application/x-hx-label"
    "other-format.json application/json"
    "plain.json application/json"
)
for case in "${cases[@]}"; do
    file="${case% *}" wanted="${case#* }"
    got="$(xdg-mime query filetype "$work/files/$file")"
    [ "$got" = "$wanted" ] || fail "$file is $got, not $wanted"
    echo "$file: $got"
done

step "the entry opens label files"
got="$(xdg-mime query default application/x-hx-label)"
[ "$got" = "example.corvanta.Fieldmate.desktop" ] || fail "label files open with '$got'"
echo "application/x-hx-label opens with $got"
echo "PASS"
