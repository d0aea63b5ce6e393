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
