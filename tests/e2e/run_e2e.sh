#!/usr/bin/env bash
# Runs the end-to-end tests of both programs on a private X server, with a private D-Bus session
# and accessibility bus, and takes all of them down afterwards, also when a test fails.
#   run_e2e.sh BIN_DIR WINDOW_SHOT SHOT_DIR
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BIN_DIR WINDOW_SHOT SHOT_DIR" >&2; exit 2; }
bin_dir=$1 window_shot=$2 shot_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_tools.sh"
require_e2e_tools

. "$here/../private_x_server.sh"
start_private_x_server

mkdir -p "$shot_dir"
# dbus-run-session ends the session bus, and with it the accessibility bus, when the tests end.
dbus-run-session -- "$python" "$here/e2e_test.py" --bin-dir "$bin_dir" \
    --window-shot "$window_shot" --shot-dir "$shot_dir"
