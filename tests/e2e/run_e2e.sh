#!/usr/bin/env bash
# Runs the end-to-end tests of every program on a private X server, with a private D-Bus session
# and accessibility bus, and takes all of them down afterwards, also when a test fails.
#   run_e2e.sh PYTHON BIN_DIR WINDOW_SHOT SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS
# PYTHON is a Python 3 with pyatspi and Xlib, as found when the build was configured.
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 6 ] ||
    { echo "usage: $0 PYTHON BIN_DIR WINDOW_SHOT SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS" >&2; exit 2; }
python=$1 bin_dir=$2 window_shot=$3 shot_dir=$4 programs=$5 program_facts=$6
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_tools.sh"
require_e2e_tools

. "$here/../private_x_server.sh"
start_private_x_server

mkdir -p "$shot_dir"
# dbus-run-session ends the session bus, and with it the accessibility bus, when the tests end.
dbus-run-session -- "$python" "$here/e2e_test.py" --bin-dir "$bin_dir" \
    --window-shot "$window_shot" --shot-dir "$shot_dir" --programs "$programs" --facts "$program_facts"
