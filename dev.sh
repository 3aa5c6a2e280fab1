#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs from Debian whatever is missing, builds the project, then starts Morvela ("run") or
# runs every test ("test"). Running needs only the build packages; the tests need more.
# "windows" cross-builds the programs for Windows, their installer and portable archive, and tests
# them under Wine (windows/build_qt.sh builds Qt for Windows the first time); "qt-windows" only
# builds that Qt, as CI does early, on what its other passes leave of the processor; "install"
# only installs what all of them need.
# MORVELA_PRESETS names the builds "test" runs the suite with after the default one (default:
# "sanitize clang qt5").
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: $0 run|test|windows|qt-windows|install" >&2; exit 2; }
[ $# -eq 1 ] || usage
case "$1" in run | test | windows | qt-windows | install) ;; *) usage ;; esac
presets=${MORVELA_PRESETS-sanitize clang qt5}

run_packages=(
    cmake g++ make qt6-base-dev
    fonts-liberation2 # stands in for "MS Sans Serif", with Cyrillic
    libfontconfig-dev # the font configuration is loaded while the display connects
    # the programs' own lines in Russian: Qt's LinguistTools for CMake, and lupdate and lrelease
    qt6-tools-dev qt6-l10n-tools
)
test_packages=(
    # the end-to-end tests: a private X server, real input, the accessibility bus
    xvfb xdotool dbus at-spi2-core python3-pyatspi python3-xlib
    python3-pytest # which runs them
    # desktop entries, AppStream data and the Debian package
    desktop-file-utils appstream dpkg-dev file lintian
    reuse # every file's licence and copyright holder, as REUSE asks
    openbox # the end-to-end tests: a real window manager that draws a frame
    dbus-x11 # the end-to-end tests: D-Bus's launcher for X, which a run outside a session must not use
    # the test of what a screen reader is told: Qt's private API switches accessibility on
    qt6-base-private-dev
    # the screen reader itself, as users have it, for the test of what it says
    orca
    # the manual pages: rendered, read by lexgrog, indexed for whatis and apropos
    man-db
    # the messages test makes a Russian locale of its own from the locales' sources
    locales
    # the hostile starts: two monitors and resolution changes on Xorg's dummy driver,
    # placed by xrandr, and only DejaVu (its condensed cut in the extra fonts) as the fonts
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    fonts-dejavu-core fonts-dejavu-extra
    clang # the suite built once more by a second compiler
    # the Wayland tests: Debian's compositor with its shell and panel, its X server for X
    # clients, and Qt's Wayland plugin for the programs' native run
    weston xwayland qt6-wayland
)
qt5_packages=(
    # the build against Qt 5.15 (preset qt5), the toolkit of the Windows 7 build: its lupdate and
    # lrelease, and its private API, with which its tests add the offscreen platform's screens
    qtbase5-dev qttools5-dev qttools5-dev-tools qtbase5-private-dev
)
windows_packages=(
    # Qt's source from Debian, and its build
    dpkg-dev ninja-build
    g++-mingw-w64-x86-64-posix # the cross compiler, whose posix threads std::thread needs
    g++-mingw-w64-i686-posix # the same for 32-bit Windows, with Qt 5 (windows/build_qt5.sh)
    qttools5-dev qttools5-dev-tools # Qt 5's lupdate and lrelease, which its cross build lacks
    nsis zip # the installer and the portable archive
    wixl msitools # the Windows Installer package (wixl, msibuild) and its tests (msiinfo)
    osslsigncode openssl # the signatures, and the test's own certificate
    cmark-gfm # the guides as HTML pages, as GitHub shows them
    locales # the tests: a Russian UTF-8 locale of their own, for Wine's Cyrillic file names
    wine wine64 fonts-wine # the tests: Wine and its own fonts
    # the tests: a private X server, real input, and the harness they share with the Linux tests
    xvfb xdotool python3-xlib python3-pytest python3-pyatspi
)
packages=("${run_packages[@]}")
case "$1" in
test)
    packages+=("${test_packages[@]}")
    case " $presets " in *" qt5 "*) packages+=("${qt5_packages[@]}") ;; esac
    ;;
windows | qt-windows) packages+=("${windows_packages[@]}") ;;
install) packages+=("${test_packages[@]}" "${qt5_packages[@]}" "${windows_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    install=(apt-get install -y --no-install-recommends "${missing[@]}")
    ask_administrator() {
        echo "Missing: ${missing[*]}. Ask an administrator to install them:" >&2
        echo "  apt-get update && ${install[*]}" >&2
        exit 1
    }
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || ask_administrator
        as_root=(sudo)
    fi
    # One run of this script installs at a time: apt fails where another holds its lock. The
    # lock is taken on dpkg's folder, which every Debian machine has and every user can open.
    exec {apt_lock}</var/lib/dpkg
    flock "$apt_lock"
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update || ask_administrator
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" || ask_administrator
    flock --unlock "$apt_lock"
fi
case "$1" in
install) exit ;;
qt-windows) exec windows/build_qt.sh ;;
esac

# The builds are CMakePresets.json's: default (build/), sanitize, clang and qt5.
jobs=$(nproc)
cmake --preset default
cmake --build --preset default --parallel "$jobs"

case "$1" in
run)
    exec build/first_test/Morvela
    ;;
windows)
    # The cross build runs the native build's tools, built above: the pictures' and icons'
    # makers, and for the tests the answer key and the screenshots.
    MORVELA_QT_WINDOWS=$(windows/build_qt.sh)
    export MORVELA_QT_WINDOWS
    cmake --preset windows
    cmake --build --preset windows --parallel "$jobs"
    exec ctest --preset windows --parallel "$jobs"
    ;;
test)
    # What a build made, each file with its time: the suite must change none of it, for a test
    # that rebuilds relinks programs that other tests are starting. What the tests install and
    # pack lies apart.
    build_outputs() {
        find "$1" \( -path "$1/e2e-root" -o -path "$1/tests/package-build" \) -prune -o \
            -type f \( -name '*.o' -o -name '*.a' -o -perm -u+x \) -printf '%T@ %p\n' | sort
    }
    suite() { # PRESET: its whole suite, then whether the build is as the suite found it
        local build before changed
        build=build # the presets' folders: build/, build-sanitize/, build-clang/, build-qt5/
        [ "$1" = default ] || build=build-$1
        before=$(build_outputs "$build")
        # No process of the suite left running, and the machine's font cache as it was.
        python3 tests/clean_machine.py -- ctest --preset "$1" --parallel "$jobs" || return 1
        changed=$(comm -23 <(echo "$before") <(build_outputs "$build"))
        [ -z "$changed" ] || { printf "The %s suite changed its build:\n%s\n" "$1" "$changed" >&2; return 1; }
    }
    # Every run, whatever the one before gives: as built, then with AddressSanitizer and
    # UndefinedBehaviorSanitizer, then built by Clang, whose checks differ from GCC's (there a
    # warning fails the build), then against Qt 5.15, which runs its Qt Test programs only.
    status=0
    suite default || status=1
    for preset in $presets; do
        if cmake --preset "$preset" && cmake --build --preset "$preset" --parallel "$jobs"; then
            suite "$preset" || status=1
        else
            status=1
        fi
    done
    exit "$status"
    ;;
esac
