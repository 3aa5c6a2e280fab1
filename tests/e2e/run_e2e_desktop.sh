#!/usr/bin/env bash
# Runs end-to-end cases of both programs under a real window manager (openbox) on a private X
# server of the given size, with a private D-Bus session and accessibility bus:
#   run_e2e_desktop.sh PYTHON WxH SCALES BIN_DIR WINDOW_SHOT SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS
#                      [CASE...]
# PYTHON is a Python 3 with pyatspi and Xlib, as found when the build was configured. SCALES
# lists the scale factors to try, e.g. "1,2"; CASE names the cases to run (all if none).
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -ge 8 ] || {
    echo "usage: $0 PYTHON WxH SCALES BIN_DIR WINDOW_SHOT SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS" \
        "[CASE...]" >&2
    exit 2
}
python=$1 size=$2 scales=$3 bin_dir=$4 window_shot=$5 shot_dir=$6 programs=$7 program_facts=$8
shift 8
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_tools.sh"
require_e2e_tools openbox dbus-launch

. "$here/../private_x_server.sh"
start_private_x_server "$size"

# The window manager, with a home of its own so that it writes nothing elsewhere; it has taken
# over once it names itself on the root window.
mkdir -p "$scratch/wm"
HOME="$scratch/wm" openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)
wm_ready() {
    "$python" -c 'import sys; from Xlib import display
x = display.Display()
sys.exit(x.screen().root.get_full_property(x.intern_atom("_NET_SUPPORTING_WM_CHECK"), 0) is None)'
}
for _ in $(seq 200); do wm_ready && break; sleep 0.05; done
if ! wm_ready; then
    echo "openbox did not start:" >&2
    cat "$scratch/openbox.log" >&2
    exit 1
fi

mkdir -p "$shot_dir"
cd "$here"
# Importing the other end-to-end cases must write nothing into the source tree.
export PYTHONDONTWRITEBYTECODE=1
dbus-run-session -- "$python" "$here/e2e_desktop.py" --bin-dir "$bin_dir" \
    --window-shot "$window_shot" --shot-dir "$shot_dir" --programs "$programs" \
    --facts "$program_facts" --size "$size" --scales "$scales" "$@"
