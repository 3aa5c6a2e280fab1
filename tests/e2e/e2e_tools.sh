# Sourced by the end-to-end scripts. require_e2e_tools TOOL... exits 77 (reported as skipped)
# unless the tools named, those every end-to-end run needs and Python's X and AT-SPI modules are
# installed.
python=/usr/bin/python3
require_e2e_tools() {
    local missing=() tool
    for tool in "$@" Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ -x "$python" ] && ! "$python" -c 'import pyatspi, Xlib' 2>/dev/null; then
        missing+=("python3-pyatspi or python3-xlib")
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIPPED: the end-to-end tests need: ${missing[*]} (./dev.sh test installs them)"
        exit 77
    fi
}
