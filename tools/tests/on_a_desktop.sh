#!/usr/bin/env bash
# Runs a test program on a virtual desktop as a classroom has it: an X server
# (Xvfb) of the given size with a window manager (openbox) that frames,
# places and maximizes windows; the program uses Qt's X11 platform.
#
# Usage: tools/tests/on_a_desktop.sh <width>x<height> <program> [arguments]
#
# Exits with the program's status; 77 (skipped) when Xvfb or openbox is
# missing (tools/packages.txt lists both).
set -u
size="$1"
shift
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "on_a_desktop: $tool is missing" >&2; exit 77; }
done
# A display nobody uses: the lock file is the X server's own claim.
display=
for n in $(seq 150 250); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
        display=":$n"
        break
    fi
done
[[ -n "$display" ]] || { echo "on_a_desktop: no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
server=$!
manager=
finish() {
    [[ -n "$manager" ]] && kill "$manager" 2>/dev/null
    kill "$server" 2>/dev/null
    wait 2>/dev/null
}
trap finish EXIT
for _ in $(seq 100); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    sleep 0.05
done
DISPLAY="$display" openbox >/dev/null 2>&1 &
manager=$!
# openbox owns the window manager selection once it manages the screen.
sleep 0.7
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@"
