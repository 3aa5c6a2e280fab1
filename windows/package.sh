#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Lays out the programs for Windows in one folder, OUT/Morvela, with what they load and nothing
# else (the Qt DLLs and plugins they import, MinGW's runtime), the licence texts and the guides,
# all stripped; signs the programs where a certificate is given (sign.sh); then makes the
# installer (make_installer.sh), the Windows Installer package (make_msi.py) and the portable
# archive of that folder, and leaves the source archive of the same version beside them:
#   package.sh OUT VERSION QT_PREFIX OBJDUMP STRIP ICON RUNTIME_FOLDER... -- PROGRAM.exe...
# PYTHON names the python3 that makes the guides and the MSI (default python3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
python=${PYTHON:-python3}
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
# Qt 5 for 32-bit Windows (build_qt5.sh), else Qt 6 for 64-bit (build_qt.sh): its major, its
# Debian source and binary package, the script that built it, and MinGW's package of that width.
case $(basename "$qt") in
qt5-windows-i686-*)
    qt_major=5 qt_source=qtbase-opensource-src qt_package=libqt5core5a qt_script=build_qt5.sh
    mingw="mingw-w64-i686-dev" ;;
*)
    qt_major=6 qt_source=qt6-base qt_package=libqt6core6 qt_script=build_qt.sh
    mingw="mingw-w64-x86-64-dev" ;;
esac
cp "/usr/share/doc/$qt_package/copyright" "$folder/licenses/Qt-copyright.txt"
# Short names: no file here may lie deeper than the programs' own (the longest path below the
# folder limits the folders the installer takes).
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licenses/GCC-runtime.txt"
cp "/usr/share/doc/$mingw/copyright" "$folder/licenses/MinGW-w64.txt"
# Where the Qt DLLs' source is to be had: the Debian source package they were built from, whose
# version the folder of the Qt built for Windows is named after (windows/build_qt.sh).
qt_version=$(basename "$qt" |
    sed -n 's/^qt[56]-windows-\(i686-\)\{0,1\}\(.*\)-[0-9a-f]\{12\}$/\2/p')
[ -n "$qt_version" ] ||
    { echo "$0: $qt is not a Qt built by build_qt.sh or build_qt5.sh" >&2; exit 1; }
sed -e "s/@QT_VERSION@/$qt_version/g" -e "s/@QT_MAJOR@/$qt_major/g" -e "s/@QT_SOURCE@/$qt_source/g" \
    -e "s/@QT_SCRIPT@/$qt_script/g" "$here/qt-source.txt.in" >"$folder/licenses/Qt-source.txt"

# The guides, for the teacher and the administrator, as pages any browser opens.
"$python" "$here/make_guide.py" "$source_dir" "$folder/guide"

# The programs by their file names in the folder.
names=()
for program in "${programs[@]}"; do
    names+=("$(basename "$program")")
done

# Signed, where a certificate is given: the programs here, the uninstaller as makensis writes it,
# the installer and the MSI once made.
sign=
if "$here/sign.sh" --check; then
    sign=$here/sign.sh
    "$sign" "${names[@]/#/$folder/}"
fi

stem=morvela-$version
SIGN=$sign "$here/make_installer.sh" "$folder" "$version" "$icon" "$out/$stem-setup.exe" "${names[@]}"
[ -z "$sign" ] || "$sign" "$out/$stem-setup.exe"

# The Windows Installer package of the same folder, for Group Policy and Intune.
"$python" "$here/make_msi.py" --folder "$folder" --version "$version" --icon "$icon" \
    --output "$out/$stem.msi" "${names[@]}"
[ -z "$sign" ] || "$sign" "$out/$stem.msi"
rm -f "$out/$stem-windows.zip"
(cd "$out" && zip -qrX9 "$stem-windows.zip" Morvela)

# The project's source of this version, as cpack makes it (CPACK_SOURCE_* in CMakeLists.txt).
rm -rf "$out/source-package"
cpack --config "$out/CPackSourceConfig.cmake" -B "$out/source-package" >/dev/null
mv "$out/source-package/$stem.tar.xz" "$out/$stem-source.tar.xz"
rm -rf "$out/source-package"
