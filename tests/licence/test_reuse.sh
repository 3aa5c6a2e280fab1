#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the project says under which licence it is and whose it is, as REUSE asks:
# reuse lint over the project's files, as a fresh clone has them (the files git tracks or would
# track; without git, every file but the build trees), with nothing of a build among them.
#   test_reuse.sh SOURCE_DIR
# Exits 77 (reported as skipped) when reuse is not installed.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
source_dir=$1
command -v reuse >/dev/null || { echo "SKIPPED: reuse is not installed (./dev.sh test installs it)"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard >"$scratch/files"
else
    # A build tree holds a CMakeCache.txt; caches of Python and tools are no part of the project.
    (cd "$source_dir" && find . -name .git -prune -o -name __pycache__ -prune -o -name .cache -prune \
        -o -type d -exec test -e '{}/CMakeCache.txt' ';' -prune -o -type f -print0) >"$scratch/files"
fi
mkdir "$scratch/tree"
(cd "$source_dir" && xargs -0 sh -c 'for f; do [ ! -e "$f" ] || cp --parents -P "$f" "$0"; done' \
    "$scratch/tree") <"$scratch/files"
cd "$scratch/tree" && reuse lint
