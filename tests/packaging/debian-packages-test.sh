#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# debian-packages-test.sh BUILD_DIR SOURCE_DIR CPACK
# `cpack -G DEB` makes the runtime and the development package; lintian finds no error in
# them; their control data, documentation and manual pages are as Debian wants them; unpacked
# into a temporary root (dpkg-deb -x), the programs run from there.
set -euo pipefail
build="$1" source="$2" cpack="$3"
. "$(dirname "$0")/common.sh"
for tool in dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
runtime="$work/fieldmate_${version}_${arch}.deb"
devel="$work/fieldmate-dev_${version}_${arch}.deb"

step "cpack -G DEB"
(cd "$build" && "$cpack" -G DEB -B "$work") > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"; fail "cpack"; }
[ -f "$runtime" ] && [ -f "$devel" ] || { ls "$work"; fail "not both packages"; }

step "lintian"
status=0
lintian --no-cfg "$runtime" "$devel" > "$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
if grep -q "^E: " "$work/lintian.log"; then fail "lintian reports errors"; fi
# Status 1 with no error line means warnings only; anything else is lintian failing.
[ "$status" -le 1 ] || fail "lintian exited with $status"

step "control data"
depends="$(dpkg-deb -f "$runtime" Depends)"
# What dpkg-shlibdeps cannot see: QML modules, SQL drivers, the SVG image plugin, fonts.
for package in qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2 \
               qml-module-qtquick-templates2 qml-module-qtquick-layouts \
               qml-module-qt-labs-folderlistmodel libqt5sql5-sqlite libqt5sql5-odbc libqt5svg5 \
               fonts-material-design-icons-iconfont fonts-dejavu-core libqt5quick5 libquazip1-qt5-1; do
    grep -qE "(^|, )$package( |,|$)" <<< "$depends" || fail "the runtime does not depend on $package: $depends"
done
grep -q "fieldmate (= $version)" <<< "$(dpkg-deb -f "$devel" Depends)" ||
    fail "the development package does not depend on this runtime"

step "unpacking into a temporary root"
root="$work/root"
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$devel" "$work/devel-root"
# Components: the runtime has no development file, the development package no program.
[ -z "$(find "$root" -path '*/include/*' -o -name '*.qmltypes' -o -path '*/cmake/*')" ] ||
    fail "development files in the runtime package"
[ -z "$(find "$work/devel-root" -path '*/bin/*' -o -name '*.so.*')" ] || fail "runtime files in the development package"
find "$work/devel-root" -name FieldmateConfig.cmake | grep -q . || fail "no CMake package in fieldmate-dev"
find "$work/devel-root" -name plugins.qmltypes | grep -q . || fail "no plugins.qmltypes in fieldmate-dev"
find "$work/devel-root" -name fieldmate_controller.h | grep -q . || fail "no headers in fieldmate-dev"

for package_root in "$root:fieldmate" "$work/devel-root:fieldmate-dev"; do
    folder="${package_root%%:*}/usr/share/doc/${package_root##*:}"
    head -1 "$folder/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
        fail "$folder/copyright is not in the machine-readable format"
    gzip -t "$folder/changelog.gz" || fail "$folder/changelog.gz"
    zcat "$folder/changelog.gz" | head -1 | grep -qF "fieldmate ($version) " ||
        fail "$folder/changelog.gz does not start with this version"
done
pages=0
for program in "$root"/usr/bin/*; do
    page="$root/usr/share/man/man1/$(basename "$program").1.gz"
    gzip -t "$page" || fail "no compressed manual page for $(basename "$program")"
    pages=$((pages + 1))
done
[ -z "$(find "$root/usr/share/man" -name '*.1')" ] || fail "uncompressed manual pages"
echo "$pages programs, each with a compressed manual page"

step "run paths"
if [ -n "$(find "$root" -type f -name '*.so*' -exec readelf -d {} \; 2>/dev/null | grep -E 'RUNPATH|RPATH' | grep -v 'ORIGIN')" ]; then
    fail "an absolute run path in the package"
fi

step "running the programs from the temporary root"
# A package made from a build for /usr has no run path and finds its libraries in
# /usr/lib/<multiarch>: unpacked elsewhere, that folder is named for it.
libraries_env "$root/usr"
cp "$source/examples/product-label.json" "$source/examples/products.csv" \
   "$source/examples/inventory.db" "$source/examples/logo.svg" "$work/"
run_launcher "$root/usr/bin/fieldmate-launcher" "$work/product-label.json" "$work/launcher.log" \
    "$root/usr"
check_tools "$root/usr/bin" "$work/tools"
for program in "$root"/usr/bin/*; do
    line="$(installed_env "$program" --version)" || fail "$program --version"
    [ "$line" = "$(basename "$program") $version" ] || fail "$program --version says $line"
done
echo "PASS"
