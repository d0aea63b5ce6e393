#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# host-example-test.sh BUILD_DIR SOURCE_DIR PREFIX CMAKE CXX CXX_FLAGS LIBDIR
set -euo pipefail
build="$1" source="$2" prefix="$3" cmake="$4" cxx="$5" cxx_flags="${6:-}" libdir="${7:-lib}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
root="$stage$prefix"

step() { echo "== $*"; }

step "installing into $stage"
DESTDIR="$stage" "$cmake" --install "$build" > "$work/install.log"
test -f "$root/$libdir/cmake/Fieldmate/FieldmateConfig.cmake" || {
    cat "$work/install.log"; echo "FAIL: no FieldmateConfig.cmake below $root"; exit 1; }

step "configuring examples/host against $root only"
# The package registry and the system prefixes could offer another copy: only the stage counts.
"$cmake" -S "$source/examples/host" -B "$work/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxx_flags" \
    -DCMAKE_PREFIX_PATH="$root" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$work/configure.log" || {
    cat "$work/configure.log"; echo "FAIL: configure"; exit 1; }
found="$(sed -n 's/^Fieldmate_DIR:PATH=//p' "$work/host/CMakeCache.txt")"
if [ "$found" != "$root/$libdir/cmake/Fieldmate" ]; then
    echo "FAIL: Fieldmate found in '$found', not in the staged prefix"; exit 1
fi

step "building the host"
"$cmake" --build "$work/host" -j2 > "$work/build.log" 2>&1 || {
    cat "$work/build.log"; echo "FAIL: build"; exit 1; }
# No include folder of the host's compile commands may lead into our source or build tree.
if grep -oE -- '-(I|isystem) ?[^ "]+' "$work/host/compile_commands.json" \
        | sed -E 's/^-(I|isystem) ?//' | grep -E "^($source|$build)(/|$)"; then
    echo "FAIL: the host compiles with headers of the source or build tree"; exit 1
fi

step "running the host on a copy of the example label"
mkdir "$work/label"
cp "$source/examples/product-label.json" "$source/examples/products.csv" \
   "$source/examples/inventory.db" "$source/examples/logo.svg" "$work/label/"
label="$work/label/product-label.json"
before="$(sha256sum < "$label")"
# Staged libraries are found through the library path, as with any DESTDIR copy; the QML
# modules through the import folder the package names. No OpenGL (offscreen, no display) and
# no QT_QUICK_BACKEND: the host's call of chooseSceneGraph() has to pick the software renderer.
env -u QT_QUICK_BACKEND -u QMLSCENE_DEVICE -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    LD_LIBRARY_PATH="$root/$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" QML2_IMPORT_PATH= \
    timeout 120 "$work/host/fieldmate-host-example" --connect 7:Products:Price --accept "$label" \
    > "$work/run.out" 2> "$work/run.err" || {
    status=$?; cat "$work/run.out" "$work/run.err"; echo "FAIL: host exited with $status"; exit 1; }
cat "$work/run.out"
grep -q "Qt Quick draws with its software renderer" "$work/run.err" || {
    cat "$work/run.err"; echo "FAIL: the host did not choose the software renderer without OpenGL"; exit 1; }
grep -qx "Saved $label" "$work/run.out" || { cat "$work/run.err"; echo "FAIL: no save reported"; exit 1; }
# The window must have come from the staged copy of the module.
if grep -q "module \"librariesqml.HxFieldmate\" is not installed" "$work/run.err"; then
    cat "$work/run.err"; echo "FAIL: the connector's QML module was not found"; exit 1
fi
[ "$(sha256sum < "$label")" != "$before" ] || { echo "FAIL: the label file did not change"; exit 1; }

step "checking the saved label"
/usr/bin/python3 - "$label" "$source/examples/product-label.json" <<'PY'
import json, sys
saved = json.load(open(sys.argv[1]))
original = json.load(open(sys.argv[2]))
items = {item["id"]: item for item in saved["items"]}
sources = {source["name"]: source for source in saved["datasources"]}
products = sources["Products"]["id"]
new = items[7]
assert new.get("datasourceId") == products and new.get("datasourceField") == "Price", new
# Everything else as it was: the other connections, the items and the sources.
for item in original["items"]:
    if item["id"] == 7:
        continue
    got = items[item["id"]]
    for key in ("kind", "datasourceId", "datasourceField"):
        assert got.get(key) == item.get(key), (item["id"], key, got.get(key), item.get(key))
assert sorted(sources) == sorted(s["name"] for s in original["datasources"]), sorted(sources)
# The connector tells the source which fields the label uses.
assert "Price" in sources["Products"].get("selectedFields", []), sources["Products"]
print("saved label: item 7 -> Products.Price, everything else unchanged")
PY
echo "PASS"
