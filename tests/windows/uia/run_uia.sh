#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What Windows' screen readers learn of the programs through UI Automation, under Wine 10, the
# first Wine whose UI Automation answers another process: run inside the Debian 13 root that
# tests/debian13.sh makes, after the suite, given the Windows build (./dev.sh windows) made
# outside it. Installs Wine and the cross compiler, builds the project's own UI Automation
# client with them (the MinGW-w64 of Debian 12 lacks the client's interfaces), and runs the
# tests on each program of the build's portable folder. Needs root (apt):
#   tests/windows/uia/run_uia.sh BUILD-WINDOWS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$here/../.." && pwd)
build=${1:?usage: $0 BUILD-WINDOWS}

# What the Windows build and its tests need, Wine and the cross compiler among them, as the
# project's own script installs it (what the suite before installed is skipped).
"$tests/../dev.sh" install >/dev/null
# The programs run in a Russian Windows, as the schools have it; Wine takes its character set
# from the C library's locale.
if ! locale -a | grep -qi '^ru_RU.utf8$'; then
    sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    locale-gen >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Werror -municode -static \
    "$here/uia_client.cpp" -o "$work/uia_client.exe" -lole32 -loleaut32 -luuid
echo "== UI Automation under $(wine --version 2>/dev/null)"
PYTHONDONTWRITEBYTECODE=1 python3 -m pytest --confcutdir "$here" "$here/test_uia.py" \
    --build-dir "$build" --client "$work/uia_client.exe" --content-dir "$tests/content"
