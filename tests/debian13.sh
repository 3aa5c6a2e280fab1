#!/usr/bin/env bash
# Runs the project's test command, ./dev.sh test, inside a fresh Debian 13 (trixie) root, as on a
# new machine: the root is made with debootstrap from the mirror that this machine's own apt
# sources name, /proc, /dev and /sys are bound into it, and all of it is taken down at the end,
# however the run ends. Needs root:
#   tests/debian13.sh
# Kept between runs, in MORVELA_DEBIAN13_CACHE (default /var/cache/morvela/debian13): the
# bootstrapped root as it was before anything was installed (made anew when a week old), and the
# packages apt downloaded (apt checks each against the archive's signed lists before using it).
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
base="$cache/$suite-minbase.tar"
if [ -z "$(find "$base" -mtime -7 2>/dev/null)" ]; then
    echo "== bootstrapping $suite from $mirror"
    fresh=$(mktemp -d /var/tmp/morvela-bootstrap.XXXXXX)
    debootstrap --variant=minbase "$suite" "$fresh" "$mirror" >"$fresh.log" 2>&1 ||
        { cat "$fresh.log" >&2; rm -rf --one-file-system "$fresh"; exit 1; }
    tar -C "$fresh" -cf "$base.new" . && mv "$base.new" "$base"
    rm -rf --one-file-system "$fresh" "$fresh.log"
fi

root=$(mktemp -d /var/tmp/morvela-debian13.XXXXXX)
mounts=()
take_down() {
    # Whatever is still running in the root was started by this run.
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill "${process#/proc/}" 2>/dev/null
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || umount --lazy "${mounts[i]}" || true
    done
    # Never delete through a mount that failed to go: that would reach into the host.
    if findmnt --list --noheadings --output TARGET | grep -q "^$root"; then
        echo "$0: $root still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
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
bind "$cache/archives" /var/cache/apt/archives

# The project as a fresh clone has it: its tracked files, nothing built.
mkdir "$root/src"
git -C "$source_dir" ls-files -z | tar -C "$source_dir" --null -T - -c | tar -C "$root/src" -x

echo "== ./dev.sh test on Debian $(cat "$root/etc/debian_version")"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    CI="${CI:-}" /bin/bash -c 'cd /src && ./dev.sh test'
