# SPDX-License-Identifier: LGPL-2.1-or-later
# Sourced by the big-label window benchmarks, with $here (their folder) and $build_folder set:
# the programs draw as for a user whatever the caller's shell set for headless tests
# (offscreen would never map a window), the launcher and the X tools are there, and the big
# label (make_big_label.py) is written into $work, which goes when the script ends. Sets
# $build, $launcher, $work and $label.
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QMLSCENE_DEVICE QSG_RENDER_LOOP
build=$(cd "$build_folder" && pwd)
launcher="$build/bin/fieldmate-launcher"
[ -x "$launcher" ] || { echo "no $launcher: build first" >&2; exit 1; }
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_big_label.py" "$work"
label="$work/big-label.json"
