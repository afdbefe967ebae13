#!/usr/bin/env bash
# Times the start of every installed program: from launch until its main
# window is mapped and its event loop answers a _NET_WM_PING. A developer runs
# it by hand; it is no test (absolute times depend on the machine's load).
# One watcher process per run (python3 over libX11) spawns the program and
# waits for the root window's map events, so the timing carries no polling
# and no process starts of its own.
#
# Usage: tools/startup-bench.sh <install root> [runs]
#
# Every program (Stepwell, Reckonry, Sumwright, Rivodadi /t:1, Curvance) runs on an Xvfb
# display of its own, each run with a fresh user hive in which the user is
# logged in (as tools/run-stepwell.sh writes it), a fresh endpoint folder and
# the root's machine hive. The runs go in rounds, one run of every program per
# round (10 rounds unless given). When galculator is installed it runs in the
# same rounds as a reference, and the median of the per-round ratios to it is
# printed too: ratios hold on a loaded machine, absolute times do not. The
# peak resident memory is the main process's VmHWM just before it is killed.
#
# Needs Xvfb and python3 with libX11; when one is missing the script says so
# and ends with status 0.
set -u

if (($# < 1 || $# > 2)); then
    echo "usage: $0 <install root> [runs]" >&2
    exit 2
fi
root="$(cd "$1" 2>/dev/null && pwd)" || { echo "startup-bench: no install root $1" >&2; exit 2; }
runs="${2:-10}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "startup-bench: runs must be a positive number" >&2; exit 2; }

for tool in Xvfb python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "startup-bench: $tool is not installed; nothing timed"
        exit 0
    fi
done
if ! python3 -c 'import ctypes.util, sys; sys.exit(0 if ctypes.util.find_library("X11") else 1)'; then
    echo "startup-bench: libX11 is not found for the watcher; nothing timed"
    exit 0
fi

bin="$root/kernel/bin"
names=(Stepwell Reckonry Sumwright Rivodadi Curvance)
declare -A command_of=(
    [Stepwell]="$bin/Stepwell"
    [Reckonry]="$bin/Reckonry"
    [Sumwright]="$bin/Sumwright"
    [Rivodadi]="$bin/Rivodadi /t:1"
    [Curvance]="$bin/Curvance"
)
for name in "${names[@]}"; do
    [[ -x "$bin/$name" ]] || { echo "startup-bench: $bin/$name is missing" >&2; exit 2; }
done
reference=""
if command -v galculator >/dev/null 2>&1; then
    reference="$(command -v galculator)"
    names+=(galculator)
    command_of[galculator]="$reference"
fi
machine_hive="$root/kernel/data/machine.ini"
[[ -r "$machine_hive" ]] || { echo "startup-bench: $machine_hive is missing" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tessaly-startup.XXXXXX")" || exit 1

# Starts one program and times it: the watcher opens the display and listens
# on the root window before it spawns the program, takes the launch time right
# before the spawn, and at the map of the program's first top-level window
# that is no splash screen, tooltip, menu or popup sends it a _NET_WM_PING at
# once. Prints "<milliseconds> <VmHWM kB> ping" when the answer came,
# "<milliseconds> <VmHWM kB> map" when the window takes no pings (timed at
# its mapping) or "failed" (the program ended or showed nothing in 60 s);
# the program is killed before the watcher ends.
# Usage: watch.py <output file of the program> <command> [arguments]
cat >"$work/watch.py" <<'EOF'
import ctypes, ctypes.util, select, signal, subprocess, sys, time

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetAtomName.restype = ctypes.c_void_p
x.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]
x.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class MapNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("xmap", MapNotify),
                ("pad", ctypes.c_long * 24)]


MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
# Top-level windows map as the root's substructure; Qt answers a ping to the
# root with the structure-notify mask, GTK with the substructure one.
STRUCTURE_NOTIFY = 1 << 17
SUBSTRUCTURE_NOTIFY = 1 << 19
NOT_MAIN = ("SPLASH", "TOOLTIP", "MENU", "NOTIFICATION", "COMBO", "DND")
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
failed = []


def note_error(_display, _event):
    failed.append(True)
    return 0


def stop(_signal, _frame):
    sys.exit(1)


def cardinals(display, window, name):
    """The 32-bit items of a window property (an empty list when it is unset)."""
    kind, bits, count, rest = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    property_atom = x.XInternAtom(display, name, 0)
    if x.XGetWindowProperty(display, window, property_atom, 0, 64, 0, 0, ctypes.byref(kind),
                            ctypes.byref(bits), ctypes.byref(count), ctypes.byref(rest),
                            ctypes.byref(data)) != 0 or failed:
        return None
    if not data.value:
        return []
    items = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))
    values = [items[i] for i in range(count.value)] if bits.value == 32 else []
    x.XFree(data)
    return values


def atom_name(display, atom):
    pointer = x.XGetAtomName(display, atom)
    if not pointer:
        return ""
    name = ctypes.string_at(pointer).decode("latin-1")
    x.XFree(pointer)
    return name


def is_main_window(display, window, pid):
    """Whether a just mapped top-level window is the program's main window:
    its own (when it names its process) and no splash screen or popup."""
    del failed[:]
    owner = cardinals(display, window, b"_NET_WM_PID")
    if owner is None or (owner and owner[0] != pid):
        return False
    types = cardinals(display, window, b"_NET_WM_WINDOW_TYPE")
    if types is None:
        return False
    return not any(word in atom_name(display, kind) for kind in types for word in NOT_MAIN)


def takes_ping(display, window, ping):
    del failed[:]
    protocols = cardinals(display, window, b"WM_PROTOCOLS")
    return bool(protocols) and ping in protocols


def send_ping(display, window, protocols, ping):
    event = Event()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.l[0] = ping
    event.xclient.l[1] = 0
    event.xclient.l[2] = window
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)


def watch(display, program, started):
    """Milliseconds from the launch until the main window answered the ping
    (or was mapped, when it takes no pings), with "ping" or "map"; None when
    the program ended or showed nothing within 60 s."""
    root = x.XDefaultRootWindow(display)
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x.XInternAtom(display, b"_NET_WM_PING", 0)
    fd = x.XConnectionNumber(display)
    deadline = started + 60
    pinged = None
    event = Event()
    while time.monotonic() < deadline:
        while x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            if event.type == MAP_NOTIFY and pinged is None:
                m = event.xmap
                if m.event != root or m.override_redirect or not is_main_window(display, m.window, program.pid):
                    continue
                if not takes_ping(display, m.window, ping):
                    return (time.monotonic() - started) * 1000, "map"
                pinged = m.window
                send_ping(display, pinged, protocols, ping)
            elif event.type == CLIENT_MESSAGE and pinged is not None:
                c = event.xclient
                if c.message_type == protocols and c.l[0] == ping and c.l[2] == pinged:
                    return (time.monotonic() - started) * 1000, "ping"
        if program.poll() is not None:
            return None
        select.select([fd], [], [], 0.05)
    return None


def main():
    signal.signal(signal.SIGTERM, stop)
    keep_handler = ERROR_HANDLER(note_error)
    x.XSetErrorHandler(keep_handler)
    display = x.XOpenDisplay(None)
    if not display:
        print("failed")
        return 1
    x.XSelectInput(display, x.XDefaultRootWindow(display), STRUCTURE_NOTIFY | SUBSTRUCTURE_NOTIFY)
    x.XSync(display, 0)
    with open(sys.argv[1], "wb") as output:
        started = time.monotonic()
        program = subprocess.Popen(sys.argv[2:], stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT)
    try:
        result = watch(display, program, started)
        peak = "0"
        try:
            with open("/proc/%d/status" % program.pid) as status:
                peak = next((line.split()[1] for line in status if line.startswith("VmHWM:")), "0")
        except OSError:
            pass
    finally:
        program.kill()
        program.wait()
    if result is None:
        print("failed")
        return 1
    print("%.1f %s %s" % (result[0], peak, result[1]))
    return 0


sys.exit(main())
EOF

# One Xvfb per program, kept for all its runs.
declare -A display_of xvfb_of
finish() {
    local pid
    for pid in "${xvfb_of[@]}"; do
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap 'finish; exit 130' INT
trap 'finish; exit 143' TERM

for name in "${names[@]}"; do
    fifo="$work/display-$name"
    mkfifo "$fifo" || { finish; exit 1; }
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_of[$name]=$!
    number=""
    read -r -t 20 number <"$fifo"
    [[ "$number" =~ ^[0-9]+$ ]] || { echo "startup-bench: Xvfb did not start for $name" >&2; finish; exit 1; }
    display_of[$name]=":$number"
done

# Starts program $1 once; prints "<milliseconds> <VmHWM kB>" or "failed".
time_start() {
    local name="$1" run result elapsed hwm how
    run="$(mktemp -d "$work/run.XXXXXX")" || return 1
    mkdir -p "$run/config/Pelmarin" "$run/ipc" "$run/data" "$run/cache"
    printf '[SOFTWARE\\Pelmarin\\Tessaly]\n"userPersonified"=hex:01\n' >"$run/config/Pelmarin/Tessaly.ini"
    chmod 700 "$run/ipc"
    result="$(
        cd "$run" || exit 1
        export DISPLAY="${display_of[$name]}" QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1
        export XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_CACHE_HOME="$run/cache"
        export TESSALY_IPC_DIR="$run/ipc" TESSALY_MACHINE_HIVE="$machine_hive"
        # shellcheck disable=SC2086 # the command carries its arguments
        exec python3 "$work/watch.py" "$run/out.log" ${command_of[$name]}
    )"
    read -r elapsed hwm how <<<"$result"
    if [[ "$how" == ping || "$how" == map ]]; then
        [[ "$how" == map ]] && echo "startup-bench: $name's window takes no pings; timed at its mapping" >&2
        echo "$elapsed $hwm"
    else
        echo "startup-bench: $name did not show its main window (see below)" >&2
        tail -5 "$run/out.log" >&2
        echo failed
    fi
    rm -rf "$run"
}

declare -A times_of hwm_of ratios_of
for ((round = 1; round <= runs; round++)); do
    declare -A this_round=()
    for name in "${names[@]}"; do
        result="$(time_start "$name")"
        [[ "$result" == failed ]] && continue
        read -r ms kb <<<"$result"
        times_of[$name]+="$ms "
        hwm_of[$name]+="$kb "
        this_round[$name]="$ms"
    done
    if [[ -n "$reference" && -n "${this_round[galculator]:-}" ]]; then
        for name in "${names[@]}"; do
            [[ "$name" == galculator || -z "${this_round[$name]:-}" ]] && continue
            ratios_of[$name]+="$(awk -v a="${this_round[$name]}" -v b="${this_round[galculator]}" \
                'BEGIN { printf "%.3f", a / b }') "
        done
    fi
    echo "round $round of $runs done" >&2
    unset this_round
done

# Median, least and greatest of the numbers in $1 ("median min max count").
summary() {
    tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "- - - 0"; exit }
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            print m, v[1], v[NR], NR
        }'
}

printf '%-11s %5s %10s %17s %13s' program runs "median ms" "range ms" "peak RSS MB"
[[ -n "$reference" ]] && printf ' %15s' "median ratio"
printf '\n'
for name in "${names[@]}"; do
    read -r median low high count <<<"$(summary "${times_of[$name]:-}")"
    read -r hwm _ _ _ <<<"$(summary "${hwm_of[$name]:-}")"
    mb="-"
    [[ "$hwm" != "-" ]] && mb="$(awk -v k="$hwm" 'BEGIN { printf "%.0f", k / 1024 }')"
    if [[ "$median" != "-" ]]; then
        read -r median low high <<<"$(awk -v m="$median" -v l="$low" -v h="$high" \
            'BEGIN { printf "%.0f %.0f %.0f", m, l, h }')"
    fi
    printf '%-11s %5s %10s %17s %13s' "$name" "$count" "$median" "$low-$high" "$mb"
    if [[ -n "$reference" ]]; then
        if [[ "$name" == galculator ]]; then
            printf ' %15s' "1 (reference)"
        else
            read -r ratio _ _ _ <<<"$(summary "${ratios_of[$name]:-}")"
            [[ "$ratio" != "-" ]] && ratio="$(awk -v r="$ratio" 'BEGIN { printf "%.2f", r }')"
            printf ' %15s' "$ratio"
        fi
    fi
    printf '\n'
done
[[ -z "$reference" ]] && echo "(galculator is not installed: no reference ratio)"

finish
exit 0
