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
# The X server picks a free display itself and writes its number once it
# listens, so two runs at once never race for one.
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
server=$!
manager=
finish() {
    [[ -n "$manager" ]] && kill "$manager" 2>/dev/null
    kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -f "$numberFile"
}
trap finish EXIT
display=
for _ in $(seq 200); do
    [[ -s "$numberFile" ]] && { display=":$(tr -d '[:space:]' <"$numberFile")"; break; }
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
[[ -n "$display" ]] || { echo "on_a_desktop: the X server did not start" >&2; exit 1; }
DISPLAY="$display" openbox >/dev/null 2>&1 &
manager=$!
# openbox owns the window manager selection once it manages the screen.
sleep 0.7
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@"
