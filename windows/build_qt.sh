#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Qt for Windows (x86_64, MinGW-w64) from Debian's own qtbase source, of the same version
# as this machine's Qt, whose host tools (moc, rcc, uic) the cross build uses. Only what the
# programs and their tests load: Core, Gui, Widgets, Test, the Windows platform plugin and the
# styles. Installed in MORVELA_QT_CACHE (default /var/cache/morvela), in a folder named after the
# version and this script, which later runs reuse; prints that folder. Needs root for apt-get:
#   windows/build_qt.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache=${MORVELA_QT_CACHE:-/var/cache/morvela}
source "$source_dir/windows/debian_source.sh"

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Named after this script and the one it sources too: a Qt built another way is not this one.
prefix="$cache/qt6-windows-$version-$(cat "$0" "$source_dir/windows/debian_source.sh" | sha256sum | cut -c1-12)"
# One build at a time; a run that waited finds the Qt the other built.
mkdir -p "$cache"
exec {lock}>"$cache/qt6-windows.lock"
flock "$lock"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$(mktemp -d /var/tmp/morvela-qt.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
debian_source qt6-base "$version" "$work"

# Tablets off: Debian's source has no wintab.h. OpenGL stays on: the Windows platform plugin
# of Qt 6.4 does not build without it; nor without Direct2D, whose feature brings the DirectWrite
# font database it uses.
echo "== building Qt $version for Windows" >&2
cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_sql_sqlite=OFF >&2
cmake --build "$work/build" --parallel "$(nproc)" >&2
rm -rf "$prefix"
cmake --install "$work/build" >&2
touch "$prefix/.complete"
echo "$prefix"
