#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# install-prefix-test.sh BUILD_DIR SOURCE_DIR CMAKE INSTALL_PATHS_PROGRAM
# `cmake --install BUILD --prefix <other folder>` (no DESTDIR) of a build configured for another
# prefix gives a copy that runs where it was put: run paths relative to the files, the QML
# modules and data found below the copy's own prefix, nothing written outside it.
set -euo pipefail
build="$1" source="$2" cmake="$3" paths_program="$4"
. "$(dirname "$0")/common.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/opt/fieldmate"
configured="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
[ "$configured" != "$prefix" ] || fail "the build is configured for the test's own prefix"

step "installing into $prefix (configured for $configured)"
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || {
    cat "$work/install.log"; fail "cmake --install"; }
# Nothing outside the prefix: an install without root does not reach the fixed folders.
manifest="$build/install_manifest.txt"
outside="$(grep -v "^$prefix/" "$manifest" || true)"
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
for file in bin/fieldmate-launcher share/fieldmate/databases/Arc_Flash/afl.db \
            share/fieldmate/databases/GHS/chemicals share/fieldmate/databases/NFPA/nfpa.db \
            share/mime/packages/example.corvanta.Fieldmate.xml \
            share/applications/example.corvanta.Fieldmate.desktop \
            share/man/man1/fieldmate-launcher.1.gz; do
    [ -e "$prefix/$file" ] || fail "no $file below the prefix"
done

step "the fixed databases folder still installs on request"
DESTDIR="$work/stage" "$cmake" --install "$build" --component standard-databases \
    > "$work/databases.log" 2>&1 || { cat "$work/databases.log"; fail "component standard-databases"; }
fixed="$(sed -n 's/^FIELDMATE_STANDARD_DATABASE_DIR:PATH=//p' "$build/CMakeCache.txt")"
for file in Arc_Flash/afl.db GHS/chemicals NFPA/nfpa.db; do
    [ -f "$work/stage$fixed/$file" ] || fail "standard-databases installs no $fixed/$file"
done

step "run paths"
check_run_paths "$prefix"

step "where a program of the copy looks, in order"
cp "$paths_program" "$prefix/bin/"
installed_env "$prefix/bin/$(basename "$paths_program")" > "$work/paths.txt" || fail "$paths_program"
cat "$work/paths.txt"
qml="$(sed -n 's/^qml: //p' "$work/paths.txt" | tr '\n' ' ')"
[ "$qml" = "$prefix/lib /usr/lib/ " ] || fail "QML folders '$qml', not the copy's own, then /usr/lib/"
engine="$(sed -n 's/^engine: //p' "$work/paths.txt" | head -2 | tr '\n' ' ')"
[ "$engine" = "$prefix/lib /usr/lib " ] || fail "the engine's first import folders are '$engine'"
first="$(sed -n 's/^translations: //p' "$work/paths.txt" | head -1)"
[ "$first" = "$prefix/share/fieldmate/translations" ] || fail "translations first from '$first'"
databases="$(sed -n 's/^databases: //p' "$work/paths.txt")"
if [ -d "$fixed" ]; then
    [ "$databases" = "$fixed/" ] || fail "standard databases from '$databases', not the fixed $fixed"
else
    [ "$databases" = "$prefix/share/fieldmate/databases/" ] ||
        fail "standard databases from '$databases', not the copy's own samples"
fi
rm "$prefix/bin/$(basename "$paths_program")"

step "the launcher shows the window, from the copy's own QML modules"
libraries_env "$prefix"
cp "$source/examples/product-label.json" "$source/examples/products.csv" \
   "$source/examples/inventory.db" "$source/examples/logo.svg" "$work/"
run_launcher "$prefix/bin/fieldmate-launcher" "$work/product-label.json" "$work/launcher.log" "$prefix"
grep -q "Qt Quick draws with its software renderer" "$work/launcher.log" || {
    cat "$work/launcher.log"; fail "no software renderer without OpenGL"; }

step "fieldmate-inspect and fieldmate-print"
check_tools "$prefix/bin" "$work/tools"
echo "PASS"
