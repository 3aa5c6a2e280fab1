#!/usr/bin/env bash
# Runs the end-to-end tests of both programs on a private X server, with a private D-Bus session
# and accessibility bus, and takes all of them down afterwards, also when a test fails.
#   run_e2e.sh BIN_DIR WINDOW_SHOT SHOT_DIR
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BIN_DIR WINDOW_SHOT SHOT_DIR" >&2; exit 2; }
bin_dir=$1 window_shot=$2 shot_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

missing=()
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ -x "$python" ] && ! "$python" -c 'import pyatspi, Xlib' 2>/dev/null; then
    missing+=("python3-pyatspi or python3-xlib")
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the end-to-end tests need: ${missing[*]} (./dev.sh test installs them)"
    exit 77
fi

scratch=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }

mkdir -p "$shot_dir"
export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb
# dbus-run-session ends the session bus, and with it the accessibility bus, when the tests end.
dbus-run-session -- "$python" "$here/e2e_test.py" --bin-dir "$bin_dir" \
    --window-shot "$window_shot" --shot-dir "$shot_dir"
