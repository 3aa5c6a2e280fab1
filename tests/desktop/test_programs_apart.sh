#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Wherever a user picks a program (a menu's generic name and tooltip, a software centre's
# summary), in English and in Russian, no two programs read alike.
#   test_programs_apart.sh BUILD_DIR PROGRAMS_TSV
set -u
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR PROGRAMS_TSV" >&2; exit 2; }
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
while IFS="$(printf '\t')" read -r id name dir _; do
    desktop="$build/$dir/$id.desktop"
    metainfo="$build/$dir/$id.metainfo.xml"
    for key in GenericName 'GenericName\[ru\]' Comment 'Comment\[ru\]'; do
        value=$(sed -n "s/^$key=//p" "$desktop")
        [ -n "$value" ] || { echo "FAIL: $name has no $key" >&2; status=1; }
        printf '%s\t%s\t%s\n' "$key" "$value" "$name" >>"$scratch/values"
    done
    for lang in '' ' xml:lang="ru"'; do
        value=$(sed -n "s|^ *<summary$lang>\(.*\)</summary>|\1|p" "$metainfo")
        [ -n "$value" ] || { echo "FAIL: $name has no summary$lang" >&2; status=1; }
        printf 'summary%s\t%s\t%s\n' "$lang" "$value" "$name" >>"$scratch/values"
    done
done <"$2"
cat "$scratch/values"
# The same key with the same value for two programs.
shared=$(cut -f 1,2 "$scratch/values" | sort | uniq -d)
if [ -n "$shared" ]; then
    echo "FAIL: programs that read alike:" >&2
    echo "$shared" >&2
    status=1
fi
exit "$status"
