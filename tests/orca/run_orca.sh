#!/usr/bin/env bash
# Takes one program through its whole test with Orca, Debian's screen reader, listening: on a
# private X server, with a private D-Bus session, accessibility bus and home, all of which end
# with the test, also when it fails.
#   run_orca.sh PROGRAM
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
program=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

missing=()
for tool in orca Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ -x "$python" ] && ! "$python" -c 'import pyatspi' 2>/dev/null; then
    missing+=("python3-pyatspi")
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the screen-reader test needs: ${missing[*]} (./dev.sh test installs them)"
    exit 77
fi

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
dbus-run-session -- "$python" "$here/orca_test.py" --program "$program" --orca-prefs "$prefs" \
    --log "$log" || status=$?
echo "What Orca said:"
grep -a -o "SPEECH OUTPUT: .*" "$log" | sed 's/^SPEECH OUTPUT: /  /' || true
exit $status
