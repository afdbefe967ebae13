#!/usr/bin/env bash
# tools/run-coursewright.sh against an install root on Qt's offscreen
# platform: Coursewright starts, holds its single-instance lock in the
# script's endpoint folder and is still there after 5 s (its login waits for
# the teacher); the caller's user hive stays untouched; ending the script
# ends Coursewright and removes the endpoint folder; a root named with the
# words and the comma the pages route on starts as well.
#
# Usage: run_coursewright_test.sh <run-coursewright.sh> <install root> <build folder>
set -u
script="$1"
root="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/build" "$tmp/tmp" "$tmp/home-config"
QT_QPA_PLATFORM=offscreen TESSALY_MESSAGE_LOG="$tmp/messages.log" TMPDIR="$tmp/tmp" \
    XDG_CONFIG_HOME="$tmp/home-config" bash "$script" "$root" "$tmp/build" >"$tmp/out" 2>&1 &
runner=$!

failed=0
check() {
    if ! eval "$1"; then
        echo "FAILED: $1" >&2
        failed=1
    fi
}

for _ in $(seq 100); do
    compgen -G "$tmp/tmp/tessaly-run.*/APP_COURSEWRIGHT_KVT_V1.lock" >/dev/null && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
sleep 5
lock="$(compgen -G "$tmp/tmp/tessaly-run.*/APP_COURSEWRIGHT_KVT_V1.lock")"
check '[[ -n "$lock" ]]'
# Held: another taker cannot have it.
check '[[ -n "$lock" ]] && ! flock -n "$lock" true'
check 'kill -0 "$runner" 2>/dev/null'
coursewright="$(sed -n 's/^Coursewright (process \([0-9]*\)).*/\1/p' "$tmp/out")"
check '[[ -n "$coursewright" ]] && kill -0 "$coursewright" 2>/dev/null'

kill -TERM "$runner" 2>/dev/null
wait "$runner"
status=$?
check '((status == 143))'
check '[[ -n "$coursewright" ]] && ! kill -0 "$coursewright" 2>/dev/null'
check '! compgen -G "$tmp/tmp/tessaly-run.*" >/dev/null'
check '[[ ! -s "$tmp/messages.log" ]]'
check '[[ -z "$(ls -A "$tmp/home-config")" ]]'

# A root whose path holds the words and the comma the pages route on starts
# the same way.
ln -s "$root" "$tmp/task, chapter consp"
QT_QPA_PLATFORM=offscreen TESSALY_MESSAGE_LOG="$tmp/messages.log" TMPDIR="$tmp/tmp" \
    XDG_CONFIG_HOME="$tmp/home-config" bash "$script" "$tmp/task, chapter consp" "$tmp/build" >"$tmp/out2" 2>&1 &
runner=$!
for _ in $(seq 100); do
    compgen -G "$tmp/tmp/tessaly-run.*/APP_COURSEWRIGHT_KVT_V1.lock" >/dev/null && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
check 'compgen -G "$tmp/tmp/tessaly-run.*/APP_COURSEWRIGHT_KVT_V1.lock" >/dev/null'
check 'grep -q "task, chapter consp" "$tmp/out2"'
kill -TERM "$runner" 2>/dev/null
wait "$runner"
check '! compgen -G "$tmp/tmp/tessaly-run.*" >/dev/null'
check '[[ ! -s "$tmp/messages.log" ]]'

if ((failed)); then
    echo "--- output of run-coursewright.sh:" >&2
    cat "$tmp/out" >&2
    echo "--- messages:" >&2
    cat "$tmp/messages.log" >&2 2>/dev/null
    exit 1
fi
