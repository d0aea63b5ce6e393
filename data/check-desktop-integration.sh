#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# check-desktop-integration.sh VALIDATE GROFF DESKTOP-FILE MAN-FOLDER BIN-FOLDER VERSION PROGRAM...
# The desktop entry passes desktop-file-validate; every program has a manual page that groff
# formats without a warning, and answers --help and --version with status 0 on standard output,
# --version naming the project's version.
set -uo pipefail
validate="$1" groff="$2" desktop="$3" man="$4" bin="$5" version="$6"
shift 6
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if [ -z "$validate" ] || [ ! -x "$validate" ]; then
    echo "desktop-file-validate is not installed (desktop-file-utils)"; exit 77
fi
out="$("$validate" "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which the build does not make"

for program in "$@"; do
    page="$man/$program.1"
    if [ ! -f "$page" ]; then
        fail "$program has no manual page $page"
    elif ! grep -q "\"Fieldmate $version\"" "$page"; then
        fail "$page does not name version $version"
    elif [ -n "$groff" ]; then
        warnings="$("$groff" -man -ww -z -Tutf8 "$page" 2>&1)"
        [ -z "$warnings" ] || fail "$page: $warnings"
    fi
    [ -x "$bin/$program" ] || { fail "$bin/$program was not built"; continue; }
    help="$("$bin/$program" --help 2>/dev/null)" || fail "$program --help exits with $?"
    grep -qi "usage" <<< "$help" || fail "$program --help prints no usage: $help"
    line="$("$bin/$program" --version 2>/dev/null)" || fail "$program --version exits with $?"
    [ "$line" = "$program $version" ] || fail "$program --version says '$line', not '$program $version'"
done
[ "$failed" -eq 0 ] && echo "PASS: desktop entry, manual pages, --help and --version of $*"
exit "$failed"
