#!/usr/bin/env bash
# Runs the end-to-end tests of every program on a private X server, with a private D-Bus session
# and accessibility bus, and takes all of them down afterwards, also when a test fails.
#   run_e2e.sh BIN_DIR WINDOW_SHOT SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 BIN_DIR WINDOW_SHOT SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS" >&2; exit 2; }
bin_dir=$1 window_shot=$2 shot_dir=$3 programs=$4 program_facts=$5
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

. "$here/../private_x_server.sh"
start_private_x_server

mkdir -p "$shot_dir"
# dbus-run-session ends the session bus, and with it the accessibility bus, when the tests end.
dbus-run-session -- "$python" "$here/e2e_test.py" --bin-dir "$bin_dir" \
    --window-shot "$window_shot" --shot-dir "$shot_dir" --programs "$programs" --facts "$program_facts"
