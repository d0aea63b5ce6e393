#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs what is missing, builds, then either starts the launcher on the example
# label ("run") or runs every test ("test").
#   scripts/setup.sh run   [label file]
#   scripts/setup.sh test
#   scripts/setup.sh build
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FIELDMATE_BUILD_DIR:-$here/build}"
mode="${1:-build}"
logs="$build/setup-logs"

# One line for each step, the programs' own output in a log file each (see the file).
. "$here/scripts/setup-steps.sh"

install_missing() {
    local wanted missing=()
    wanted=$(grep -v '^\s*#' "$here/scripts/debian-packages.txt" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    step "Reading the package lists" apt-update $sudo apt-get update -q
    step "Installing ${#missing[@]} Debian packages: ${missing[*]}" apt-install \
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

configure_and_build() {
    step "Configuring the build in $build" configure \
        cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    step "Building (cmake --build, $(nproc) jobs)" build cmake --build "$build" -j"$(nproc)"
}

# The sample standard databases go to their standard folder unless databases are there already.
install_standard_databases() {
    local folder=/usr/share/data/Corvanta/databases
    [ -e "$folder/Arc_Flash/afl.db" ] && [ -e "$folder/GHS/chemicals" ] && [ -e "$folder/NFPA/nfpa.db" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    step "Installing the sample standard databases below $folder" standard-databases \
        $sudo cmake --install "$build" --component standard-databases
}

install_missing
configure_and_build
install_standard_databases

case "$mode" in
    run)
        label="${2:-$here/examples/product-label.json}"
        # Without a display (and without a platform chosen) the window has nowhere to go.
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
            exec sh "$here/scripts/run-without-display.sh" "$build/bin/fieldmate-launcher" \
                "$label" "$build/window.png"
        fi
        exec "$build/bin/fieldmate-launcher" "$label"
        ;;
    test)
        runtime="$(mktemp -d)"
        chmod 700 "$runtime"
        export XDG_RUNTIME_DIR="$runtime"
        export QT_QPA_PLATFORM=offscreen
        export QT_QUICK_BACKEND=software
        cd "$build"
        ctest --output-on-failure -j"$(nproc)" --timeout 600
        ;;
    build) ;;
    *) echo "usage: $0 run [label] | test | build" >&2; exit 2 ;;
esac
