#!/usr/bin/env bash
# Starts a program on a private X server and saves a picture of its window as the pupil first
# sees it: screenshot.sh PROGRAM WINDOW_SHOT OUTPUT.png
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 PROGRAM WINDOW_SHOT OUTPUT.png" >&2; exit 2; }
program=$1 window_shot=$2 output=$3

. "$(dirname "$0")/private_x_server.sh"
start_private_x_server

"$program" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Тест$' | head -n 1)
# Without a window manager nothing gives the window the focus; ask for it as one would.
xdotool windowfocus --sync "$window"
sleep 0.5
"$window_shot" "$window" "$output"
