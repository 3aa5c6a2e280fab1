# Sourced by the end-to-end scripts, with `python` set to the Python 3 with pyatspi and Xlib that
# the build found. require_e2e_tools TOOL... exits 77 (reported as skipped) unless the tools
# named, those every end-to-end run needs and that Python are installed.
require_e2e_tools() {
    local missing=() tool
    for tool in "$@" Xvfb xdotool dbus-run-session; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if ! [ -x "$python" ]; then
        missing+=("python3-pyatspi and python3-xlib, then the build configured again")
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIPPED: the end-to-end tests need: ${missing[*]} (./dev.sh test installs them)"
        exit 77
    fi
}
