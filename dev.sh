#!/usr/bin/env bash
# Installs from Debian whatever the build and the tests need and is missing, builds the project,
# then starts Morvela ("run") or runs every test ("test").
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: $0 run|test" >&2; exit 2; }
[ $# -eq 1 ] || usage
case "$1" in run | test) ;; *) usage ;; esac

packages=(
    cmake g++ make qt6-base-dev
    fonts-liberation2 # stands in for "MS Sans Serif", with Cyrillic
    # the end-to-end tests: a private X server, real input, the accessibility bus
    xvfb xdotool dbus at-spi2-core python3-pyatspi python3-xlib
    # desktop entries, AppStream data and the Debian package
    desktop-file-utils appstream dpkg-dev file lintian
    # the test of what a screen reader is told: Qt's private API switches accessibility on
    qt6-base-private-dev
    # the screen reader itself, as users have it, for the test of what it says
    orca
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build
cmake --build build --parallel "$jobs"

case "$1" in
run)
    if [ -x build/first_test/Morvela ]; then
        exec build/first_test/Morvela
    fi
    echo "Built; the program Morvela is not part of the build yet."
    ;;
test)
    ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"
    # The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
    cmake -S . -B build-sanitize -DMORVELA_SANITIZE=ON
    cmake --build build-sanitize --parallel "$jobs"
    ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs"
    ;;
esac
