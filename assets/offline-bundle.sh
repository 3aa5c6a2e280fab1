#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes a bundle for machines without a network: the Morvela package and every package it needs
# (Qt, the fonts and what they depend on) in one folder, with SHA256SUMS, to be carried on a USB
# stick and installed there with apt-get alone:
#   sh offline-bundle.sh morvela_1.0.0_amd64.deb [FOLDER]
#   (on each machine, in the folder:)  sha256sum -c SHA256SUMS && sudo apt-get install ./*.deb
# Run it on a machine with a network and the same Debian release as the classroom's (Debian 12
# for Debian 12 machines, 13 for 13), kept up to date as they are: the packages come from its apt
# sources, in the versions it would install, so that none is older than a machine's own. Needs
# no root.
set -eu

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 PACKAGE.deb [FOLDER]" >&2; exit 2; }
[ -f "$1" ] || { echo "$0: no such package: $1" >&2; exit 2; }
package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
folder=${2:-morvela-offline-$release}
[ ! -e "$folder" ] || { echo "$0: $folder is there already" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# What apt would install on a machine that has nothing yet, with what the packages recommend, as
# apt-get install takes that too: asked with an empty list of installed packages, so that the
# answer does not depend on what this machine happens to have.
: >"$scratch/status"
if ! apt-get --simulate -o Dir::State::status="$scratch/status" \
    -o Debug::NoLocking=1 install "$package" >"$scratch/plan" 2>"$scratch/errors"; then
    cat "$scratch/errors" >&2
    echo "$0: apt cannot resolve what the package needs (apt-get update first?)" >&2
    exit 1
fi
# "Inst libqt6core6 (6.4.2+dfsg-10 Debian:12.8/stable [amd64])": the name and the version.
sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' "$scratch/plan" >"$scratch/all"
# Less the package itself, which is copied as it is. The essential packages stay in: the
# others may need them in the newer versions of the release's updates.
own=$(dpkg-deb -f "$package" Package)
grep -v "^$own=" "$scratch/all" >"$scratch/wanted" || true

mkdir "$folder"
cp "$package" "$folder/"
if [ -s "$scratch/wanted" ]; then
    # shellcheck disable=SC2046 # one package a line, no blanks in their names
    (cd "$folder" && apt-get download $(cat "$scratch/wanted"))
fi
(cd "$folder" && sha256sum -- *.deb >SHA256SUMS)
echo "$folder: $(ls "$folder" | grep -c '\.deb$') packages for Debian $release, with SHA256SUMS."
echo "On each machine, in that folder: sha256sum -c SHA256SUMS && sudo apt-get install ./*.deb"
