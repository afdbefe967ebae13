# Shared by the run-*.sh scripts (sourced): the arguments, an endpoint
# folder of the run's own, and the start and end of the program.
#
#   run_arguments <name> "$@"   sets root and build (absolute), or exits 2
#   run_start <program>         starts it in the background (pid) with an
#                               endpoint folder of its own (ipc); INT and TERM
#                               end it and leave with 130 and 143
#   run_finish                  ends it (politely, then by force after 5 s)
#                               and removes the endpoint folder

run_arguments() {
    run_name="$1"
    shift
    if (($# != 2)); then
        echo "usage: $0 <install root> <build folder>" >&2
        exit 2
    fi
    root="$(cd "$1" 2>/dev/null && pwd)" || { echo "$run_name: no install root $1" >&2; exit 2; }
    build="$(cd "$2" 2>/dev/null && pwd)" || { echo "$run_name: no build folder $2" >&2; exit 2; }
}

run_start() {
    ipc="$(mktemp -d "${TMPDIR:-/tmp}/tessaly-run.XXXXXX")" || exit 1
    export TESSALY_IPC_DIR="$ipc"
    export TESSALY_MACHINE_HIVE="$root/kernel/data/machine.ini"
    "$1" &
    pid=$!
    trap 'run_finish; exit 130' INT
    trap 'run_finish; exit 143' TERM
}

run_finish() {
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
