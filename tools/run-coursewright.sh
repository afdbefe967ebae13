#!/usr/bin/env bash
# Starts the installed lesson constructor Coursewright as a new teacher meets
# it: nobody logged in, so it asks for the teacher first, then shows its frame
# over the sample module; waits until Coursewright ends (`make run`).
#
# Usage: tools/run-coursewright.sh <install root> <build folder>
#
# Coursewright runs with a user hive of its own, emptied at each start, under
# <build folder>/run/coursewright (the developer's own hive is never
# changed), and with an endpoint folder of its own, so a Coursewright that
# already runs elsewhere is not disturbed.
set -u

if (($# != 2)); then
    echo "usage: $0 <install root> <build folder>" >&2
    exit 2
fi
root="$(cd "$1" 2>/dev/null && pwd)" || { echo "run-coursewright: no install root $1" >&2; exit 2; }
build="$(cd "$2" 2>/dev/null && pwd)" || { echo "run-coursewright: no build folder $2" >&2; exit 2; }
program="$root/kernel/bin/Coursewright"
[[ -x "$program" ]] || { echo "run-coursewright: $program is missing" >&2; exit 2; }

config="$build/run/coursewright"
mkdir -p "$config/Pelmarin" || exit 1
rm -f "$config/Pelmarin/Tessaly.ini"
ipc="$(mktemp -d "${TMPDIR:-/tmp}/tessaly-run.XXXXXX")" || exit 1

export XDG_CONFIG_HOME="$config"
export TESSALY_IPC_DIR="$ipc"
export TESSALY_MACHINE_HIVE="$root/kernel/data/machine.ini"

"$program" &
pid=$!

# Ends Coursewright (politely, then by force after 5 s) and removes the
# endpoint folder.
finish() {
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    rm -rf "$ipc"
}
trap 'finish; exit 130' INT
trap 'finish; exit 143' TERM

echo "Coursewright (process $pid) is starting over $root; log in as a teacher, close its window to end."
wait "$pid"
status=$?
rm -rf "$ipc"
exit "$status"
