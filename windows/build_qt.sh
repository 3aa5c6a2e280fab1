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

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Named after this script too: a Qt built another way is not this one.
prefix="$cache/qt6-windows-$version-$(sha256sum "$0" | cut -c1-12)"
# One build at a time; a run that waited finds the Qt the other built.
mkdir -p "$cache"
exec {lock}>"$cache/qt6-windows.lock"
flock "$lock"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# The source comes from the mirror this machine's own apt sources name, through a list of
# sources of its own, so that the machine's sources stay as they are.
mirror_of() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
        awk -v suite="$1" '$2 == suite { print $1; exit }'
}
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
[ -n "$(mirror_of "$codename")" ] || apt-get update >&2
work=$(mktemp -d /var/tmp/morvela-qt.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial"
for suite in "$codename" "$codename-updates" "$codename-security"; do
    mirror=$(mirror_of "$suite")
    [ -z "$mirror" ] || echo "deb-src $mirror $suite main"
done >"$work/apt/sources.list"
[ -s "$work/apt/sources.list" ] || { echo "$0: no apt source serves $codename" >&2; exit 1; }
apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=-"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt")
echo "== fetching qt6-base $version" >&2
apt-get "${apt_options[@]}" update >&2
(cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$version" >&2)
# apt has checked the files against the signed index of the mirror; the uploader's own signature
# on the .dsc would need a keyring the machine need not have.
(cd "$work" && dpkg-source --no-check -x qt6-base_*.dsc qtbase >&2)

# Tablets off: Debian's source has no wintab.h. OpenGL stays on: the Windows platform plugin
# of Qt 6.4 does not build without it; nor without Direct2D, whose feature brings the DirectWrite
# font database it uses.
echo "== building Qt $version for Windows" >&2
cmake -S "$work/qtbase" -B "$work/build" -G Ninja \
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
