#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A desktop entry: valid, and every translatable key that it has also in Russian.
#   test_desktop_entry.sh DESKTOP_FILE
# Exits 77 (reported as skipped) when desktop-file-validate is not installed.
set -u
[ $# -eq 1 ] || { echo "usage: $0 DESKTOP_FILE" >&2; exit 2; }
command -v desktop-file-validate >/dev/null ||
    { echo "SKIPPED: desktop-file-validate is not installed"; exit 77; }
status=0
desktop-file-validate "$1" || status=1
# The keys whose values people read, and so are translated.
for key in Name GenericName Comment Keywords; do
    grep -q "^$key=" "$1" || continue
    if ! grep -q "^$key\[ru\]=." "$1"; then
        echo "FAIL: $key has no Russian value ($key[ru])" >&2
        status=1
    fi
done
exit "$status"
