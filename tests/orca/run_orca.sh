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
