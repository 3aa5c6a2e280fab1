#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Building the Debian package without a tool that finds its dependencies stops, and says which
# Debian package to install, rather than making a package that lacks them. Each tool is put out
# of reach by a PATH of its own that holds everything else.
#   test_package_tools.sh BUILD_DIR (a build of its own: cpack builds there before it packs)
# Exits 77 (reported as skipped) when cpack is not installed.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)
command -v cpack >/dev/null || { echo "SKIPPED: cpack is not installed"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
# tool, the Debian package that brings it
for entry in "dpkg-shlibdeps dpkg-dev" "file file"; do
    read -r tool package <<<"$entry"
    bin="$scratch/bin-without-$tool"
    mkdir "$bin"
    IFS=: read -r -a folders <<<"$PATH"
    for folder in "${folders[@]}"; do
        # The first of a name on the PATH wins, as it would; later ones are left out.
        [ -d "$folder" ] && ln -s "$folder"/* "$bin"/ 2>/dev/null || true
    done
    rm -f "$bin/$tool"
    status=0
    PATH=$bin cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out-$tool" \
        >"$scratch/log" 2>&1 || status=$?
    if [ "$status" -eq 0 ] || ls "$scratch/out-$tool"/*.deb >/dev/null 2>&1; then
        echo "FAIL: without $tool, cpack made a package (status $status)" >&2
        failures=$((failures + 1))
    elif ! tr '\n' ' ' <"$scratch/log" | tr -s ' ' | grep -q "missing: $tool\..*apt-get install $package"; then
        echo "FAIL: without $tool, cpack did not say to install $package:" >&2
        cat "$scratch/log" >&2
        failures=$((failures + 1))
    else
        echo "without $tool: refused, naming $package"
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "passed"
