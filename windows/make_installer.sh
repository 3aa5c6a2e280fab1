#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the installer of a laid-out folder: writes what installer.nsi includes, from the folder
# itself, next to the installer, then runs makensis on it:
#   make_installer.sh FOLDER VERSION ICON OUTFILE PROGRAM.exe...
# The programs are named as they lie in FOLDER, in the order they are declared (the first one's
# icon is the uninstall entry's), so a program added to the build gets its file and its shortcut
# with no other edit. MAKENSIS names another makensis; SIGN, where set, the command that signs the
# uninstaller as makensis writes it (sign.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$1 version=$2 icon=$3 outfile=$4
shift 4
programs=("$@")
lists=$(dirname "$outfile")
windows_paths() { sed 's|^\./||; s|/|\\|g'; }

# What the uninstaller removes: the files installed, then their folders, deepest first; nothing
# else the user may have put there.
files=$lists/installed-files.nsh
(
    cd "$folder"
    echo '!macro DeleteInstalledFiles'
    find . -type f | sort | windows_paths | sed 's|.*|  Delete "$INSTDIR\\&"|'
    echo '!macroend'
    echo '!macro RemoveInstalledFolders'
    find . -mindepth 1 -type d | sort -r | windows_paths | sed 's|.*|  RMDir "$INSTDIR\\&"|'
    echo '!macroend'
) >"$files"

# The programs' shortcuts, the files a running program holds open (its .exe and the DLLs it
# loads), every file, to be checked before any is removed, and the program whose icon the
# uninstall entry shows: the first.
include=$lists/installer-programs.nsh
(
    cd "$folder"
    echo '!macro CreateProgramShortcuts'
    for exe in "${programs[@]}"; do
        echo "  CreateShortcut \"\$SMPROGRAMS\\${exe%.exe}.lnk\" \"\$INSTDIR\\$exe\""
    done
    echo '!macroend'
    echo '!macro DeleteProgramShortcuts'
    for exe in "${programs[@]}"; do
        echo "  Delete \"\$SMPROGRAMS\\${exe%.exe}.lnk\""
    done
    echo '!macroend'
    echo '!macro CheckFilesInUse'
    find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort | windows_paths |
        sed 's|.*|  !insertmacro FileInUse "&"|'
    echo '!macroend'
    echo '!macro CheckFilesRemovable'
    find . -type f | sort | windows_paths | sed 's|.*|  !insertmacro FileRemovable "&"|'
    echo '!macroend'
    echo "!define FIRST_PROGRAM \"${programs[0]}\""
) >"$include"

# The longest path below the folder, for the check that every file's full path fits in Windows'
# limit; the uninstaller is one of them.
longest=$( (cd "$folder" && find . -type f | sed 's|^\./||'; echo Uninstall.exe) |
    awk '{ if (length($0) > n) n = length($0) } END { print n }')

sign=()
[ -z "${SIGN-}" ] || sign=(-DSIGN="$SIGN")
"${MAKENSIS:-makensis}" -V2 -INPUTCHARSET UTF8 "${sign[@]}" -DVERSION="$version" -DSOURCE="$folder" \
    -DICON="$icon" -DFILES="$files" -DPROGRAMS="$include" -DLONGEST_PATH="$longest" \
    -DOUTFILE="$outfile" "$here/installer.nsi"
