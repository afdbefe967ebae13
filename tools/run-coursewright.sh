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

source "$(dirname "${BASH_SOURCE[0]}")/run-common.sh"
run_arguments run-coursewright "$@"
program="$root/kernel/bin/Coursewright"
[[ -x "$program" ]] || { echo "run-coursewright: $program is missing" >&2; exit 2; }

config="$build/run/coursewright"
mkdir -p "$config/Pelmarin" || exit 1
rm -f "$config/Pelmarin/Tessaly.ini"
export XDG_CONFIG_HOME="$config"
run_start "$program"

echo "Coursewright (process $pid) is starting over $root; log in as a teacher, close its window to end."
wait "$pid"
status=$?
rm -rf "$ipc"
exit "$status"
