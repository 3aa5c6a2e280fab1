#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the project's test command, ./dev.sh test, inside a fresh Debian 13 (trixie) root, as on a
# new machine: the root is made with debootstrap from the mirror that this machine's own apt
# sources name, /proc, /dev and /sys are bound into it, and all of it is taken down at the end,
# however the run ends. Then the package built there goes into an offline bundle
# (assets/offline-bundle.sh), which is installed in a second fresh root without a network, as on
# a classroom machine that cannot reach a mirror, and the programs started there. Given the
# Windows build, the UI Automation tests run in the first root, under its Wine 10. Needs root:
#   [MORVELA_WINDOWS_BUILD=build-windows] tests/debian13.sh
# Kept between runs, in MORVELA_DEBIAN13_CACHE (default /var/cache/morvela/debian13): the
# bootstrapped root as it was before anything was installed (made anew when a week old), and the
# packages apt downloaded (apt checks each against the archive's signed lists before using it).
# Runs at the same time share the cache: one bootstraps while the others wait, and each gives apt
# a folder of its own, linked from the cache, whose new packages go back into it at the end.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache=${MORVELA_DEBIAN13_CACHE:-/var/cache/morvela/debian13}
suite=trixie

[ "$(id -u)" -eq 0 ] || { echo "$0: must run as root (debootstrap, mount, chroot)" >&2; exit 1; }

if ! command -v debootstrap >/dev/null; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
fi

# The URI from which this machine's apt takes a suite's main component.
mirror_of() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
        awk -v suite="$1" '$2 == suite { print $1; exit }'
}
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
[ -n "$(mirror_of "$codename")" ] || apt-get update
mirror=$(mirror_of "$codename")
security_mirror=$(mirror_of "$codename-security")
[ -n "$mirror" ] || { echo "$0: no apt source of this machine serves $codename" >&2; exit 1; }

mkdir -p "$cache/archives"
exec {cache_lock}>"$cache/lock"
flock "$cache_lock"
base="$cache/$suite-minbase.tar"
if [ -z "$(find "$base" -mtime -7 2>/dev/null)" ]; then
    echo "== bootstrapping $suite from $mirror"
    fresh=$(mktemp -d /var/tmp/morvela-bootstrap.XXXXXX)
    debootstrap --variant=minbase "$suite" "$fresh" "$mirror" >"$fresh.log" 2>&1 ||
        { cat "$fresh.log" >&2; rm -rf --one-file-system "$fresh"; exit 1; }
    tar -C "$fresh" -cf "$base.new" . && mv "$base.new" "$base"
    rm -rf --one-file-system "$fresh" "$fresh.log"
fi
flock --unlock "$cache_lock"

root=$(mktemp -d /var/tmp/morvela-debian13.XXXXXX)
offline=$(mktemp -d /var/tmp/morvela-offline.XXXXXX)
# apt locks its folder of packages for the whole download: a run with the cache's own would wait
# for, or fail beside, another run's apt.
archives=$(mktemp -d "$cache/run.XXXXXX")
find "$cache/archives" -maxdepth 1 -name '*.deb' -exec ln -t "$archives" {} +
mounts=()
take_down() {
    # Whatever is still running in the root was started by this run.
    for process in /proc/[0-9]*; do
        case "$(readlink "$process/root" 2>/dev/null)" in
        "$root" | "$offline") kill "${process#/proc/}" 2>/dev/null ;;
        esac
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || umount --lazy "${mounts[i]}" || true
    done
    # The packages this run downloaded go into the cache. A package is never written into once
    # it is in the folder (apt downloads into partial/ and renames), so a link shares nothing
    # that changes.
    flock "$cache_lock"
    for package in "$archives"/*.deb; do
        [ ! -f "$package" ] || [ -e "$cache/archives/${package##*/}" ] ||
            ln "$package" "$cache/archives/"
    done
    flock --unlock "$cache_lock"
    rm -rf --one-file-system "$archives"
    # Never delete through a mount that failed to go: that would reach into the host.
    for folder in "$root" "$offline"; do
        if findmnt --list --noheadings --output TARGET | grep -q "^$folder"; then
            echo "$0: $folder still has mounts; left in place" >&2
        else
            rm -rf --one-file-system "$folder"
        fi
    done
}
trap take_down EXIT
bind() { mount --bind "$1" "$root$2" && mounts+=("$root$2"); }

# The root is a mount of its own, as / is on a machine: a test that makes a mount namespace
# there (the screen-reader test's `unshare --mount-proc`) can then make its mounts private.
bind "$root" ""
tar -C "$root" -xf "$base"
# The folder the root was bootstrapped in was private, and the archive kept its mode: / is open
# to every user on a machine, and the tests run programs as other users too.
chmod 0755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
{
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    [ -z "$security_mirror" ] || echo "deb $security_mirror $suite-security main"
} >"$root/etc/apt/sources.list"
bind /proc /proc
bind /sys /sys
bind /dev /dev
bind /dev/pts /dev/pts
bind "$archives" /var/cache/apt/archives

# The project as a fresh clone has it: its tracked files, nothing built; in a folder under /tmp
# whose path holds a blank and Cyrillic, as a Russian teacher's "Мои проекты" would: the suite
# passes wherever the checkout lies, also where its private /tmp would hide the build.
tree="/tmp/Мои проекты/morvela"
mkdir -p "$root$tree"
git -C "$source_dir" ls-files -z | tar -C "$source_dir" --null -T - -c | tar -C "$root$tree" -x

status=0
echo "== ./dev.sh test on Debian $(cat "$root/etc/debian_version")"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    CI="${CI:-}" ${MORVELA_PRESETS+MORVELA_PRESETS="$MORVELA_PRESETS"} TREE="$tree" \
    /bin/bash -c 'cd "$TREE" && ./dev.sh test' || status=1

# The package as built there, bundled with what it needs from the mirror by the project's script.
echo "== the offline bundle, installed on a fresh Debian 13 without a network"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TREE="$tree" /bin/sh -c 'cd "$TREE/build" || exit 1
                cpack -G DEB -B /tmp/package >/tmp/cpack.log 2>&1 || { cat /tmp/cpack.log; exit 1; }
                sh "$TREE/assets/offline-bundle.sh" /tmp/package/morvela_*.deb /tmp/bundle' ||
    { echo "$0: no offline bundle made" >&2; exit 1; }
# A second fresh root, with nothing installed, in a network namespace of its own (no interface
# but a loopback that is down): apt has the bundle and nothing else. Installed, each program
# starts: with an argument it refuses on one line (status 2), without a display it says so
# (status 1), which it can only do with every library it links, Qt's platform plugins among
# them, in place.
tar -C "$offline" -xf "$base"
chmod 0755 "$offline"
cp -r "$root/tmp/bundle" "$offline/bundle"
for folder in /proc /dev; do
    mount --bind "$folder" "$offline$folder" && mounts+=("$offline$folder")
done
unshare --net chroot "$offline" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/bash -c '
    set -e
    cd /bundle
    sha256sum --check --quiet SHA256SUMS
    apt-get install -y ./*.deb >/tmp/install.log 2>&1 || { cat /tmp/install.log; exit 1; }
    for program in Morvela "Morvela 1"; do
        started=0; "$program" 1 2>/dev/null || started=$?
        [ "$started" -eq 2 ] || { echo "$program with an argument: status $started"; exit 1; }
        started=0; "$program" 2>/tmp/err || started=$?
        [ "$started" -eq 1 ] || { echo "$program without a display: status $started"; exit 1; }
        grep -q "^No display to open the window on" /tmp/err ||
            { echo "$program without a display said:"; cat /tmp/err; exit 1; }
    done
    echo "installed from $(ls ./*.deb | wc -l) packages without a network; both programs start"' ||
    status=1

# What Windows' screen readers learn of the programs through UI Automation, under this release's
# Wine 10, the first to answer another process: on the Windows build made outside the root
# (./dev.sh windows), named in MORVELA_WINDOWS_BUILD, read-only in the root.
if [ -n "${MORVELA_WINDOWS_BUILD:-}" ]; then
    mkdir "$root/windows-build"
    bind "$MORVELA_WINDOWS_BUILD" /windows-build
    mount -o remount,bind,ro "$root/windows-build"
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        "$tree/tests/windows/uia/run_uia.sh" /windows-build || status=1
else
    echo "== UI Automation under Wine 10: not run, for no Windows build is named" \
        "(MORVELA_WINDOWS_BUILD=build-windows after ./dev.sh windows)"
fi
exit "$status"
