# SPDX-License-Identifier: LGPL-2.1-or-later
# Sourced by the window benchmarks' scripts that run under xvfb-run.
#
# ticks PID: the CPU time the process has used so far, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# wait_idle PID START: returns once the process has used no CPU for 0.5 s, the CPU time read
# every 20 ms. Sets idle_at (when its CPU time last grew, START if never) and idle_ticks.
wait_idle() {
    idle_ticks=-1; still=0; idle_at=$2
    while [ $still -lt 25 ]; do
        sleep 0.02; now=$(ticks "$1")
        if [ "$now" = "$idle_ticks" ]; then
            still=$((still + 1))
        else
            still=0; idle_ticks=$now; idle_at=$(date +%s.%N)
        fi
    done
}
# measure NAME COMMAND...: starts COMMAND, waits for its window and for it to be idle, then
# prints "NAME seconds-to-idle rss-MB cpu-seconds" and ends it. The window is looked for and
# the CPU time read every 20 ms (xdotool's own --sync waits half a second between looks, which
# would put a floor of about 0.6 s under every window).
measure() {
    name=$1; shift
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 & pid=$!
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do sleep 0.02; done
    wait_idle "$pid" "$start"
    rss=$(awk '/^VmRSS:/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status")
    cpu=$(awk -v t="$idle_ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", t / hz}')
    echo "$name $(awk -v a="$start" -v b="$idle_at" 'BEGIN {printf "%.2f", b - a}') $rss $cpu"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}
