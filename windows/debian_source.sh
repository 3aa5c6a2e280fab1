# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash

# Sourced by the scripts that build Qt for Windows: Debian's own source of a package, with
# Debian's patches applied as dpkg-source applies them.

# debian_source PACKAGE VERSION WORK: unpacks the source package PACKAGE of VERSION into
# WORK/source, with WORK/apt for apt's files. Needs root for apt-get update.
debian_source() {
    local package=$1 version=$2 work=$3 codename suite mirror
    # The source comes from the mirror this machine's own apt sources name, through a list of
    # sources of its own, so that the machine's sources stay as they are.
    mirror_of() {
        apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
            awk -v suite="$1" '$2 == suite { print $1; exit }'
    }
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    [ -n "$(mirror_of "$codename")" ] || apt-get update >&2
    mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial"
    for suite in "$codename" "$codename-updates" "$codename-security"; do
        mirror=$(mirror_of "$suite")
        [ -z "$mirror" ] || echo "deb-src $mirror $suite main"
    done >"$work/apt/sources.list"
    [ -s "$work/apt/sources.list" ] || { echo "no apt source serves $codename" >&2; return 1; }
    local apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=-"
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt")
    echo "== fetching $package $version" >&2
    apt-get "${apt_options[@]}" update >&2
    (cd "$work" && apt-get "${apt_options[@]}" source --download-only "$package=$version" >&2)
    # apt has checked the files against the signed index of the mirror; the uploader's own
    # signature on the .dsc would need a keyring the machine need not have.
    (cd "$work" && dpkg-source --no-check -x "${package}_${version#*:}.dsc" source >&2)
}
