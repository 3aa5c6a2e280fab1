#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every line the programs print themselves is translated: lupdate, run over the sources as the
# build runs it, finds just the lines that the translation holds, and lrelease finds every one of
# them finished, before and after. A line added or changed in the code without its translation,
# or a translation left of a line the code no longer prints, turns this red.
#   test_translations.sh LUPDATE LRELEASE SOURCE_DIR TS_FILE... -- LUPDATE_OPTIONS...
set -euo pipefail
[ $# -ge 5 ] || { echo "usage: $0 LUPDATE LRELEASE SOURCE_DIR TS_FILE... -- OPTIONS..." >&2; exit 2; }
lupdate=$1 lrelease=$2 source_dir=$3
shift 3
translations=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do translations+=("$1"); shift; done
[ $# -gt 0 ] && shift
options=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# "Generated 7 translation(s) (7 finished and 0 unfinished)" and "Ignored 2 untranslated ..."
release() { # TS_FILE: prints "finished unfinished ignored"
    local report
    report=$("$lrelease" "$1" -qm "$scratch/out.qm" 2>&1) || { echo "$report" >&2; return 1; }
    echo "$report" >"$scratch/lrelease.log"
    local finished unfinished ignored
    finished=$(sed -nE 's/.*\(([0-9]+) finished and [0-9]+ unfinished\).*/\1/p' <<<"$report")
    unfinished=$(sed -nE 's/.*finished and ([0-9]+) unfinished.*/\1/p' <<<"$report")
    ignored=$(sed -nE 's/.*Ignored ([0-9]+) untranslated.*/\1/p' <<<"$report")
    echo "${finished:-0} ${unfinished:-0} ${ignored:-0}"
}

for ts in "${translations[@]}"; do
    name=$(basename "$ts")
    read -r finished unfinished ignored <<<"$(release "$ts")"
    echo "$name: $finished finished, $unfinished unfinished, $ignored untranslated"
    [ "$finished" -gt 0 ] || fail "$name: no finished translation"
    [ "$unfinished" -eq 0 ] && [ "$ignored" -eq 0 ] || fail "$name: not every line is translated"

    cp "$ts" "$scratch/$name"
    "$lupdate" "${options[@]}" "$source_dir"/*.cpp "$source_dir"/*.h -no-obsolete \
        -ts "$scratch/$name" >"$scratch/lupdate.log" 2>&1 || { cat "$scratch/lupdate.log" >&2; exit 1; }
    found=$(sed -nE 's/.*Found ([0-9]+) source text.*/\1/p' "$scratch/lupdate.log")
    echo "lupdate: ${found:-no} lines in the sources"
    [ "${found:-0}" -eq "$finished" ] ||
        fail "$name holds $finished lines, the sources print ${found:-0}: $(cat "$scratch/lupdate.log")"
    read -r finished unfinished ignored <<<"$(release "$scratch/$name")"
    [ "$unfinished" -eq 0 ] && [ "$ignored" -eq 0 ] ||
        fail "$name: lines of the sources without a translation: $(grep -B1 'type="unfinished"' "$scratch/$name" | grep '<source>' || true)"
done
[ "$failures" -eq 0 ] || exit 1
echo "passed"
