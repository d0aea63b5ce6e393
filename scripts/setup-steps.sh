# SPDX-License-Identifier: LGPL-2.1-or-later
# The steps of scripts/setup.sh print one line each; what a step's programs print (apt's
# progress, the compiler's lines) goes to a log file of its own in "$logs", and only when the
# step fails is the end of that log shown, on standard error, before the set-up ends with
# status 1. Sourced by setup.sh (bash), which sets "logs".
#   step "what is done" LOG-NAME command...
step() {
    local what=$1 log="$logs/$2.log"
    shift 2
    mkdir -p "$logs"
    echo "==> $what (log: $log)"
    if ! "$@" >"$log" 2>&1; then
        echo "setup.sh: failed: $what; the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}
