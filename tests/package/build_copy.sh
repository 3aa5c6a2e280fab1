#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures and builds the programs once more, in a build folder of their own, for the tests that
# run cpack: cpack builds whatever is out of date before it packs, and doing that in the build the
# other tests run would relink programs while they start them.
#   build_copy.sh SOURCE_DIR BUILD_DIR JOBS [CMAKE_OPTION...]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 SOURCE_DIR BUILD_DIR JOBS [CMAKE_OPTION...]" >&2; exit 2; }
source_dir=$1 build_dir=$2 jobs=$3
shift 3
rm -rf "$build_dir"
log="$build_dir.log"
if ! { cmake -S "$source_dir" -B "$build_dir" -DBUILD_TESTING=OFF "$@" &&
        cmake --build "$build_dir" --parallel "$jobs"; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
echo "built in $build_dir"
