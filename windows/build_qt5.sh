#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Qt 5 for 32-bit Windows (i686, MinGW-w64), which runs on Windows 7 SP1 and later, from
# Debian's own qtbase source (qtbase-opensource-src), of the version this machine's apt offers
# for qtbase5-dev. Only what the programs and their tests load: Core, Gui, Widgets, Test, the
# Windows platform plugin and the windowsvista style. Installed in MORVELA_QT_CACHE (default
# /var/cache/morvela), in a folder named after the version and these scripts, which later runs
# reuse; prints that folder. Needs root for apt-get:
#   windows/build_qt5.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache=${MORVELA_QT_CACHE:-/var/cache/morvela}
source "$source_dir/windows/debian_source.sh"

# The source's version, which a binary rebuilt alone gives in parentheses after its source.
version=$(apt-cache show --no-all-versions qtbase5-dev | awk '
    /^Version:/ { version = $2 }
    /^Source:/ && $3 != "" { source = substr($3, 2, length($3) - 2) }
    END { print source != "" ? source : version }')
[ -n "$version" ] || { echo "$0: apt knows no qtbase5-dev" >&2; exit 1; }
# Named after this script and the one it sources too: a Qt built another way is not this one.
prefix="$cache/qt5-windows-i686-$version-$(cat "$0" "$source_dir/windows/debian_source.sh" | sha256sum | cut -c1-12)"
# One build at a time; a run that waited finds the Qt the other built.
mkdir -p "$cache"
exec {lock}>"$cache/qt5-windows-i686.lock"
flock "$lock"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$(mktemp -d /var/tmp/morvela-qt5.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
debian_source qtbase-opensource-src "$version" "$work"

# Qt's mkspec names the compilers by the prefix alone, which Debian's alternatives may point at
# the win32 thread model; the posix one is the one std::thread needs.
mkdir "$work/bin"
for tool in gcc g++; do
    ln -s "/usr/bin/i686-w64-mingw32-$tool-posix" "$work/bin/i686-w64-mingw32-$tool"
done
export PATH="$work/bin:$PATH"

# Built outside the source, as Qt's shadow build. Qt's own zlib, PNG, PCRE2 and HarfBuzz: the
# programs ship every library they load. No OpenGL: the programs draw with QPainter, and without
# it no opengl32.dll nor ANGLE is loaded. No tablets: Debian's source has no wintab.h. The
# runtime of MinGW (libgcc_s_dw2-1.dll, libstdc++-6.dll, libwinpthread-1.dll) is linked as DLLs
# and shipped beside the programs, as the 64-bit build ships it.
echo "== building Qt $version for 32-bit Windows" >&2
mkdir "$work/build"
(cd "$work/build" && "$work/source/configure" -prefix "$prefix" \
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32- \
    -release -shared -opensource -confirm-license -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-fontconfig -no-direct2d \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype \
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent \
    -no-feature-printer -no-feature-tabletevent -no-feature-vulkan >&2)
make -C "$work/build" -j"$(nproc)" >&2
rm -rf "$prefix"
make -C "$work/build" install >&2
touch "$prefix/.complete"
echo "$prefix"
