#!/usr/bin/env bash
# Runs both programs under weston, Debian's Wayland compositor, with its desktop shell and panel:
# weston draws through its X11 backend into a private X server of the given physical size (whose
# keyboard is the compositor's, so real keys reach the programs) at the given scale, with
# XWayland for X clients; a private D-Bus session carries the accessibility bus.
#   run_wayland.sh PYTHON WxH SCALE BIN_DIR SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS
# PYTHON is a Python 3 with pyatspi and Xlib, as found when the build was configured.
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 7 ] || {
    echo "usage: $0 PYTHON WxH SCALE BIN_DIR SHOT_DIR PROGRAMS.tsv PROGRAM_FACTS" >&2
    exit 2
}
python=$1 size=$2 scale=$3 bin_dir=$4 shot_dir=$5 programs=$6 program_facts=$7
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/e2e_tools.sh"
require_e2e_tools weston weston-debug weston-screenshooter Xwayland

. "$here/../private_x_server.sh"
start_private_x_server "$size"
x_server=$DISPLAY

# The compositor's output covers the X server; its size is given in logical pixels.
width=${size%x*} height=${size#*x}
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cat >"$scratch/weston.ini" <<INI
[core]
idle-time=0

[shell]
locking=false
panel-position=top
background-color=0xff2e5a87
INI
# The debug protocol lets weston-debug read the scene graph and weston-screenshooter take shots.
socket=morvela-wayland-$$
weston --config="$scratch/weston.ini" --backend=x11-backend.so --use-pixman \
    --width=$((width / scale)) --height=$((height / scale)) --scale="$scale" \
    --shell=desktop-shell.so --xwayland --debug --socket="$socket" \
    --log="$scratch/weston.log" >"$scratch/weston.out" 2>&1 &
pids+=($!)
export WAYLAND_DISPLAY=$socket
for _ in $(seq 200); do
    timeout 5 weston-debug scene-graph 2>/dev/null | grep -q "panel for output" && break
    sleep 0.1
done
if ! timeout 5 weston-debug scene-graph 2>/dev/null | grep -q "panel for output"; then
    echo "weston did not start with its panel:" >&2
    cat "$scratch/weston.out" "$scratch/weston.log" >&2
    exit 1
fi
xwayland=$(grep -o "listening on display :[0-9]*" "$scratch/weston.log" | tail -1 | grep -o ":[0-9]*")

mkdir -p "$shot_dir"
export PYTHONDONTWRITEBYTECODE=1
dbus-run-session -- "$python" "$here/e2e_wayland.py" --bin-dir "$bin_dir" \
    --shot-dir "$shot_dir" --programs "$programs" --facts "$program_facts" \
    --size "$size" --scale "$scale" --x-server "$x_server" --xwayland "$xwayland" \
    --scratch "$scratch"
