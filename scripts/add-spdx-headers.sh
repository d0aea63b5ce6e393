#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Adds an SPDX licence line to every source file of the repository that has none:
#     // SPDX-License-Identifier: LGPL-2.1-or-later     (C, C++, QML)
#     # SPDX-License-Identifier: LGPL-2.1-or-later      (CMake, shell, Python; after a #! line)
# Idempotent: a file that names an SPDX-License-Identifier in its first five lines is left as it
# is, so running it twice changes nothing. Only files git knows are touched.
#     scripts/add-spdx-headers.sh          # add the lines
#     scripts/add-spdx-headers.sh --check  # list files without one; status 1 if there are any
set -euo pipefail
cd "$(dirname "$0")/.."

licence="LGPL-2.1-or-later"
check=false
[ "${1:-}" = "--check" ] && check=true

missing=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    head -n 5 "$file" | grep -q "SPDX-License-Identifier" && continue
    case "$file" in
        *.cpp|*.h|*.c|*.qml|*.js) line="// SPDX-License-Identifier: $licence" ;;
        *.cmake|*/CMakeLists.txt|CMakeLists.txt|*.sh|*.py|*.cmake.in) line="# SPDX-License-Identifier: $licence" ;;
        *) continue ;;
    esac
    missing=$((missing + 1))
    if $check; then
        echo "$file"
        continue
    fi
    tmp="$(mktemp)"
    if head -n 1 "$file" | grep -q '^#!'; then
        { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } > "$tmp"
    else
        { echo "$line"; cat "$file"; } > "$tmp"
    fi
    # Keep the file's mode (scripts stay executable).
    cat "$tmp" > "$file"
    rm -f "$tmp"
done < <(git ls-files -z -- ':!:build*' )

if $check; then
    [ "$missing" -eq 0 ] && echo "every source file names its licence" && exit 0
    exit 1
fi
echo "added the SPDX line to $missing files"
