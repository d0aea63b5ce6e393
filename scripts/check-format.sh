#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Checks (or, with --fix, applies) the repository's .clang-format on every C and C++ file git
# knows. Exit status 0 when every file is formatted, 1 when some are not (they are listed with
# the first lines of their difference), 77 when clang-format is not installed.
#     scripts/check-format.sh          # check
#     scripts/check-format.sh --fix    # reformat in place
# CLANG_FORMAT names another clang-format program.
set -uo pipefail
cd "$(dirname "$0")/.."

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" > /dev/null; then
    echo "clang-format is not installed: nothing checked"
    exit 77
fi
fix=false
[ "${1:-}" = "--fix" ] && fix=true

unformatted=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    if $fix; then
        "$clang_format" -i --style=file "$file"
        continue
    fi
    if ! difference="$("$clang_format" --style=file "$file" | diff -u "$file" - )"; then
        unformatted=$((unformatted + 1))
        echo "== $file is not formatted:"
        echo "$difference" | sed -n '3,12p'
    fi
done < <(git ls-files -z -- '*.c' '*.cpp' '*.h' ':!:build*')

if $fix; then
    echo "reformatted with $("$clang_format" --version)"
    exit 0
fi
if [ "$unformatted" -gt 0 ]; then
    echo "$unformatted files are not formatted: run scripts/check-format.sh --fix"
    exit 1
fi
echo "every C and C++ file follows .clang-format"
