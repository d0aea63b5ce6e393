# SPDX-License-Identifier: LGPL-2.1-or-later
# Shared by the scripts of tests/packaging: running installed programs the way a user would,
# with nothing from the build tree in the environment.

step() { echo "== $*"; }
fail() { echo "FAIL: $*"; exit 1; }

# A clean environment for an installed program: no library or QML path from outside, no
# renderer forced, no display (offscreen, so without OpenGL), analytics off.
clean_env=(env -u LD_LIBRARY_PATH -u QML2_IMPORT_PATH -u QML_IMPORT_PATH -u QT_PLUGIN_PATH
           -u QT_QUICK_BACKEND -u QMLSCENE_DEVICE -u DISPLAY -u WAYLAND_DISPLAY
           QT_QPA_PLATFORM=offscreen FIELDMATE_ANALYTICS_FILE=off)
# Set by a script where the copy cannot find its libraries by itself (see libraries_env).
extra_env=()
installed_env() { "${clean_env[@]}" "${extra_env[@]}" "$@"; }

# libraries_env PREFIX: a build for a system prefix has no run path; a copy of it elsewhere
# finds its libraries only through LD_LIBRARY_PATH, which this puts into extra_env. Any other
# copy must run without it.
libraries_env() {
    local prefix="$1" folders
    if [ -z "$(run_paths "$prefix/bin/fieldmate-launcher")" ]; then
        folders="$(find "$prefix" -name 'libFieldmate.so.*' -printf '%h\n' | sort -u | tr '\n' ':')"
        extra_env=(LD_LIBRARY_PATH="$folders")
        echo "built for a system prefix (no run path): LD_LIBRARY_PATH=$folders"
    fi
}

# wait_for_line FILE PATTERN PID SECONDS: until FILE has a line matching PATTERN; fails when
# the process PID ends first or SECONDS pass.
wait_for_line() {
    local file="$1" pattern="$2" pid="$3" seconds="$4" deadline
    deadline=$((SECONDS + seconds))
    until grep -q -- "$pattern" "$file" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$file"; fail "the program ended before \"$pattern\""
        fi
        [ "$SECONDS" -lt "$deadline" ] || { cat "$file"; fail "no \"$pattern\" in ${seconds}s"; }
        # Polls the log of a running process; the condition, not the pause, decides.
        sleep 0.2
    done
}

# run_launcher LAUNCHER LABEL LOG PREFIX: starts the launcher on LABEL, waits
# for its window's first drawn frame, checks that both QML modules came from PREFIX, and
# ends it with SIGTERM (status 0).
run_launcher() {
    local launcher="$1" label="$2" log="$3" prefix="$4" pid status
    # Started directly (not through a function), so that $! is the launcher itself.
    "${clean_env[@]}" "${extra_env[@]}" QML_IMPORT_TRACE=1 \
        QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true;fieldmate.launcher.debug=true" \
        "$launcher" "$label" > "$log" 2>&1 &
    pid=$!
    wait_for_line "$log" "Frame rendered" "$pid" 120
    for module in HxFieldmate HxComponents; do
        grep -q "registerPluginTypes: \"librariesqml.$module\" from \"$prefix/" "$log" || {
            grep "librariesqml" "$log"; kill "$pid"; fail "librariesqml.$module was not loaded from $prefix"; }
    done
    if grep -q "is not installed" "$log"; then kill "$pid"; cat "$log"; fail "a QML module is missing"; fi
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { cat "$log"; fail "the launcher ended with $status after SIGTERM"; }
}

# check_tools BIN WORK: fieldmate-inspect reads the example sources, fieldmate-print writes
# a PDF of the example label; both from BIN, in the clean environment.
check_tools() {
    local bin="$1" work="$2" out
    mkdir -p "$work/label"
    cp "$source/examples/product-label.json" "$source/examples/products.csv" \
       "$source/examples/inventory.db" "$source/examples/logo.svg" "$work/label/"
    out="$(cd "$work/label" && installed_env "$bin/fieldmate-inspect" products.csv inventory.db 2>"$work/inspect.err")" || {
        cat "$work/inspect.err"; fail "fieldmate-inspect exited with $?"; }
    grep -q '"type":"CsvDatasource"' <<< "$out" || fail "fieldmate-inspect on products.csv: $out"
    grep -q '"path":"inventory.db"' <<< "$out" || fail "fieldmate-inspect on inventory.db: $out"
    grep -q '"problem":null' <<< "$out" || fail "fieldmate-inspect found problems: $out"
    if [ -x "$bin/fieldmate-print" ]; then
        installed_env "$bin/fieldmate-print" "$work/label/product-label.json" \
            --output "$work/label.pdf" > "$work/print.log" 2>&1 || {
            cat "$work/print.log"; fail "fieldmate-print exited with $?"; }
        [ "$(head -c 5 "$work/label.pdf")" = "%PDF-" ] || fail "fieldmate-print wrote no PDF"
    fi
}

# run_paths FILE: the RUNPATH and RPATH entries of an ELF file, one a line.
run_paths() {
    readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p' | tr ':' '\n' | sed '/^$/d'
}

# check_run_paths ROOT: no ELF file below ROOT has a run path into a system folder, and every
# entry is relative to the file ($ORIGIN).
check_run_paths() {
    local root="$1" file entry count=0
    while IFS= read -r -d '' file; do
        head -c 4 "$file" | grep -q "ELF" || continue
        count=$((count + 1))
        while IFS= read -r entry; do
            case "$entry" in
                '$ORIGIN'*|'${ORIGIN}'*) ;;
                *) fail "$file has the run path $entry" ;;
            esac
        done < <(run_paths "$file")
    done < <(find "$root" -type f \( -name '*.so*' -o -perm -u+x \) -print0)
    [ "$count" -gt 0 ] || fail "no ELF file below $root"
    echo "run paths of $count ELF files: none into a system folder"
}
