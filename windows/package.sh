#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Lays out the programs for Windows in one folder, OUT/Morvela, with what they load and nothing
# else (the Qt DLLs and plugins they import, MinGW's runtime) and the licence texts, all stripped;
# then makes the installer (make_installer.sh) and the portable archive of that folder:
#   package.sh OUT VERSION QT_PREFIX OBJDUMP STRIP ICON RUNTIME_FOLDER... -- PROGRAM.exe...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1 version=$2 qt=$3 objdump=$4 strip=$5 icon=$6
shift 6
runtime=()
while [ "$1" != -- ]; do
    runtime+=("$1")
    shift
done
shift
programs=("$@")

folder=$out/Morvela
rm -rf "$folder"
mkdir -p "$folder"
# The plugins a program of Qt Widgets loads on Windows: the platform, the system's style, and
# JPEG for the picture at a scale other than 1.
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll)

# Copies a file in, stripped, then every DLL it imports that Qt or MinGW's runtime has; those of
# Windows itself are the system's.
declare -A copied
bring() { # FILE DESTINATION
    local file=$1 destination=$2 dll found
    [ -z "${copied[$destination]-}" ] || return 0
    copied[$destination]=1
    mkdir -p "$(dirname "$destination")"
    "$strip" -o "$destination" "$file"
    for dll in $("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        found=
        for place in "$qt/bin" "${runtime[@]}"; do
            [ -f "$place/$dll" ] && { found=$place/$dll; break; }
        done
        [ -z "$found" ] || bring "$found" "$folder/$dll"
    done
}
for program in "${programs[@]}"; do
    bring "$program" "$folder/$(basename "$program")"
done
for plugin in "${plugins[@]}"; do
    bring "$qt/plugins/$plugin" "$folder/$plugin"
done

# The licences: the project's (GPL 3), Qt's (LGPL 3, whose terms add to the GPL's) with Debian's
# record of its source's copyrights, and MinGW's runtime's.
mkdir -p "$folder/licenses"
cp /usr/share/common-licenses/GPL-3 "$folder/COPYING.txt"
cp /usr/share/common-licenses/LGPL-3 "$folder/licenses/Qt-LGPL-3.txt"
cp /usr/share/doc/libqt6core6/copyright "$folder/licenses/Qt-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licenses/MinGW-GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$folder/licenses/MinGW-w64-copyright.txt"

stem=morvela-$version
names=()
for program in "${programs[@]}"; do
    names+=("$(basename "$program")")
done
"$here/make_installer.sh" "$folder" "$version" "$icon" "$out/$stem-setup.exe" "${names[@]}"
rm -f "$out/$stem-windows.zip"
(cd "$out" && zip -qrX9 "$stem-windows.zip" Morvela)
