#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs one Windows program of the build under Wine, in a Wine prefix of its own that is made for
# the run and removed after it, and ends with the program's status:
#   wine_run.sh [--dll-path FOLDER]... [--screen WIDTHxHEIGHT] [--qt-test] PROGRAM.exe [ARGUMENT]...
# The folders given are searched for the DLLs the program loads (Qt's, MinGW's runtime). With
# --screen the program's windows are shown on a private X server of that size, through Wine's
# own display driver, as Windows shows them. A Qt Test program (--qt-test) has its report printed:
# Wine gives it no console window, for which Qt Test would send the report to the debugger
# instead, whatever the standard output is.
set -uo pipefail
dll_path=()
qt_test=
screen=
while [ $# -gt 0 ]; do
    case $1 in
    --dll-path) dll_path+=("Z:$2"); shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --qt-test) qt_test=1; shift ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || {
    echo "usage: $0 [--dll-path FOLDER]... [--screen WIDTHxHEIGHT] [--qt-test] PROGRAM.exe [ARGUMENT]..." >&2
    exit 2
}

prefix=$(mktemp -d "${TMPDIR:-/tmp}/morvela-wine.XXXXXX")
xvfb=
# Ends what runs in this prefix alone (its own wineserver) and the X server it started, then
# removes the prefix.
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
      rm -rf "$prefix"' EXIT
unset DISPLAY
if [ -n "$screen" ]; then
    Xvfb -displayfd 1 -screen 0 "${screen}x24" -nolisten tcp -noreset >"$prefix/display" \
        2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$prefix/display" ] && break
        sleep 0.1
    done
    [ -s "$prefix/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(head -1 "$prefix/display")
fi
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# The program's messages on the standard error, rather than to the debugger, for want of a console.
export QT_FORCE_STDERR_LOGGING=1
# No .NET or browser runtime to offer to download: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH=$(IFS=';'; echo "${dll_path[*]}")
export WINEPATH
wineboot --init >/dev/null 2>&1
wineserver -w
if [ -n "$qt_test" ]; then
    wine "$@" -o "$prefix/report.txt,txt"
    status=$?
    wineserver -w
    cat "$prefix/report.txt" 2>/dev/null
else
    wine "$@"
    status=$?
    wineserver -w
fi
exit "$status"
