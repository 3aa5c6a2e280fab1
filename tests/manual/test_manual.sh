#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The installed manual pages, English and Russian: each renders without a groff warning, lexgrog
# reads its NAME line, and whatis and apropos, over a private copy of the pages, find every
# program by its name and by the subject in either language.
#   test_manual.sh MAN_DIR PROGRAMS_TSV
# Exits 77 (reported as skipped) when man-db is not installed.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 MAN_DIR PROGRAMS_TSV" >&2; exit 2; }
man_dir=$1
programs=$2

missing=()
for tool in man lexgrog mandb apropos whatis; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the manual test needs: ${missing[*]} (./dev.sh test installs man-db)"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

no_break_space=$'\u00a0'
# language folder, the subject its NAME line must hold
languages=("man1 gymnosperms" "ru/man1 голосеменные")
names=()
while IFS=$'\t' read -r _ name _; do
    names+=("$name")
    for entry in "${languages[@]}"; do
        read -r folder subject <<<"$entry"
        page="$man_dir/$folder/$name.1.gz"
        [ -f "$page" ] || { fail "no page $page"; continue; }

        # A terminal with UTF-8, and one in the C locale, on ASCII (where the Russian page says in
        # Latin letters how to read it).
        locales=(C.UTF-8 C)
        for locale in "${locales[@]}"; do
            LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" >"$scratch/page" 2>"$scratch/warnings" ||
                fail "$folder/$name: man failed in $locale"
            [ ! -s "$scratch/warnings" ] ||
                fail "$folder/$name: groff warns in $locale: $(head -n 3 "$scratch/warnings")"
            grep -q "$name" "$scratch/page" || fail "$folder/$name: its name is not shown in $locale"
        done

        whatis_line=$(LC_ALL=C.UTF-8 lexgrog "$page") || fail "$folder/$name: lexgrog cannot read NAME"
        line=${whatis_line#*: \"}
        line=${line//$no_break_space/ }
        [[ "$line" == "$name - "*"$subject"* ]] ||
            fail "$folder/$name: lexgrog reads \"$line\", not \"$name - ...$subject...\""
    done
done <"$programs"

# whatis and apropos over the pages as mandb indexes them, in a copy of their own.
cp -r "$man_dir" "$scratch/man"
LC_ALL=C.UTF-8 mandb --quiet --create "$scratch/man" >/dev/null 2>&1 || fail "mandb failed"
for entry in "${languages[@]}"; do
    read -r folder subject <<<"$entry"
    tree="$scratch/man/${folder%man1}"
    LC_ALL=C.UTF-8 apropos --long -M "$tree" "$subject" >"$scratch/found" || true
    for name in "${names[@]}"; do
        grep -q "^$name (1) " "$scratch/found" || fail "apropos $subject (${folder%/man1}) misses $name"
        LC_ALL=C.UTF-8 whatis --long -M "$tree" "$name" >"$scratch/whatis" || true
        grep -q "^$name (1) .*- .*$subject" "$scratch/whatis" ||
            fail "whatis \"$name\" (${folder%/man1}) says: $(cat "$scratch/whatis")"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "passed"
