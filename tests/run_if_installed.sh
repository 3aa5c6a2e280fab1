#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command, or reports the test as skipped (77) when the command is not installed.
command -v "$1" >/dev/null || { echo "SKIPPED: $1 is not installed"; exit 77; }
exec "$@"
