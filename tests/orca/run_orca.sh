#!/usr/bin/env bash
# Takes one program through its whole test with Orca, Debian's screen reader, listening: on a
# private X server, with a private D-Bus session, accessibility bus and home, all of which end
# with the test, also when it fails.
#   run_orca.sh PYTHON PROGRAM PROGRAM_FACTS ROW
# PYTHON is a Python 3 with pyatspi and Xlib, as found when the build was configured;
# PROGRAM_FACTS tells what each test sets, and ROW names the program's test there.
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 PYTHON PROGRAM PROGRAM_FACTS ROW" >&2; exit 2; }
python=$1 program=$2 program_facts=$3 row=$4
here=$(cd "$(dirname "$0")" && pwd)

# Orca refuses to start while any other process named orca of the same user runs (it looks with
# pgrep), and ends them when asked to replace them. So the test runs in a PID namespace of its
# own, where it sees only its own processes; beside it runs a process of the same user named orca,
# as a user's own screen reader would, which must neither stop the test nor be ended by it.
if [ -z "${MORVELA_OWN_PID_NAMESPACE:-}" ]; then
    isolate=(unshare --pid --fork --mount-proc)
    # Without root, a user namespace (the user mapped to itself) gives the right to make one.
    [ "$(id -u)" -eq 0 ] || isolate=(unshare --user --map-current-user --pid --fork --mount-proc)
    if ! reason=$("${isolate[@]}" true 2>&1); then
        echo "SKIPPED: no PID namespace of its own can be made for Orca (${isolate[*]}: $reason)"
        exit 77
    fi
    decoy_dir=$(mktemp -d)
    cp "$(command -v sleep)" "$decoy_dir/orca"
    "$decoy_dir/orca" infinity &
    decoy=$!
    status=0
    MORVELA_OWN_PID_NAMESPACE=1 "${isolate[@]}" "$0" "$@" || status=$?
    if [ "$(cat "/proc/$decoy/comm" 2>/dev/null)" != orca ]; then
        echo "FAIL: the other process named orca (pid $decoy) did not outlive the test" >&2
        status=1
    fi
    kill "$decoy" 2>/dev/null || true
    wait "$decoy" 2>/dev/null || true
    rm -rf "$decoy_dir"
    exit $status
fi
. "$here/../e2e/e2e_tools.sh"
require_e2e_tools orca

. "$here/../private_x_server.sh"
start_private_x_server

# A home of its own, so that Orca reads and writes no one's settings.
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_SESSION_TYPE WAYLAND_DISPLAY

# No speech server (an empty factory): Orca logs every utterance and sends it nowhere, so it needs
# no sound device and starts no speech-dispatcher. No sounds, no braille, no key echo either.
prefs=$scratch/orca
mkdir -p "$prefs"
cat >"$prefs/user-settings.conf" <<'SETTINGS'
{
    "general": {
        "speechServerFactory": "",
        "enableSound": false,
        "enableBraille": false,
        "enableKeyEcho": false,
        "enableTutorialMessages": false,
        "firstStart": false
    },
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {}
}
SETTINGS

log=$scratch/orca-debug.log
status=0
# dbus-run-session ends the session bus, and with it the accessibility bus, when the test ends.
# Importing the end-to-end helpers must write nothing into the source tree.
export PYTHONDONTWRITEBYTECODE=1
dbus-run-session -- "$python" "$here/orca_test.py" --program "$program" --orca-prefs "$prefs" \
    --log "$log" --facts "$program_facts" --row "$row" || status=$?
echo "What Orca said:"
grep -a -o "SPEECH OUTPUT: .*" "$log" | sed 's/^SPEECH OUTPUT: /  /' || true
exit $status
