#!/usr/bin/env bash
# Starts a program on a private X server and saves a picture of its window as the pupil first
# sees it: screenshot.sh PROGRAM WINDOW_SHOT OUTPUT.png
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 PROGRAM WINDOW_SHOT OUTPUT.png" >&2; exit 2; }
program=$1 window_shot=$2 output=$3

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb

"$program" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Тест$' | head -n 1)
# Without a window manager nothing gives the window the focus; ask for it as one would.
xdotool windowfocus --sync "$window"
sleep 0.5
"$window_shot" "$window" "$output"
