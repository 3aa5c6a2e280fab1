#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The lines the installed programs print themselves, under a table of locale settings: Russian
# where the messages locale is Russian, as gettext decides it, English otherwise. Where the system
# has no Russian locale, one is made in a private folder (localedef, LOCPATH); nothing of the
# system is changed. Exits 77 (reported as skipped) where neither is possible.
#   test_messages.sh BIN_DIR PROGRAMS_TSV
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BIN_DIR PROGRAMS_TSV" >&2; exit 2; }
bin_dir=$1
programs=$2

scratch=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap finish EXIT

ru=ru_RU.UTF-8
# And one on a character set other than UTF-8, in which the Russian lines would not read. Where
# the system lacks either, both are made there: LOCPATH hides the system's own.
koi8=ru_RU.KOI8-R
locpath=()
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' ||
    ! locale -a 2>/dev/null | grep -qix 'ru_RU\.koi8-\?r'; then
    mkdir "$scratch/locales"
    if ! command -v localedef >/dev/null ||
        ! localedef -i ru_RU -f UTF-8 "$scratch/locales/$ru" >"$scratch/localedef.log" 2>&1 ||
        ! localedef -i ru_RU -f KOI8-R "$scratch/locales/$koi8" >>"$scratch/localedef.log" 2>&1; then
        echo "SKIPPED: no Russian locale, and localedef cannot make one (./dev.sh test installs locales)"
        cat "$scratch/localedef.log" 2>/dev/null || true
        exit 77
    fi
    locpath=("LOCPATH=$scratch/locales")
    echo "Russian locales of its own, in $scratch/locales"
fi

# The lines, in both languages.
en_plain='%1: this program takes no arguments'
ru_plain='%1: программа не принимает аргументов'
en_quotes='%1: this program takes no arguments; to start "%2", put its name in quotes: "%2"'
ru_quotes='%1: программа не принимает аргументов; чтобы запустить «%2», возьмите имя в кавычки: "%2"'
en_font='No installed font covers Cyrillic (character set 204): its texts may not show.'
en_display='No display to open the window on: start the program in a desktop session, which names its display in DISPLAY or WAYLAND_DISPLAY; reinstalling the program changes nothing.'
ru_display='Нет дисплея, на котором можно открыть окно: запустите программу в графическом сеансе рабочего стола, где дисплей указан в переменной DISPLAY или WAYLAND_DISPLAY; переустановка программы ничего не изменит.'
ru_font='Ни один установленный шрифт не поддерживает письменность «кириллица» (набор символов 204): надписи могут не отображаться.'
fill() { # TEMPLATE NAME [TYPED]
    local line=${1//%1/$2}
    echo "${line//%2/${3-}}"
}

# The locale settings, and the language the lines must be in.
rows=(
    "en|"
    "ru|LANG=$ru"
    "ru|LC_ALL=$ru"
    "ru|LC_MESSAGES=$ru LANG=C.UTF-8"
    "en|LANG=C.UTF-8"
    "en|LC_ALL=C LANG=$ru"
    "en|LC_ALL=C.UTF-8 LANG=$ru"
    "ru|LC_ALL=$ru LC_MESSAGES=C"
    "en|LC_MESSAGES=C.UTF-8 LANG=$ru"
    "en|LANGUAGE=ru LANG=C"
    "en|LANGUAGE=ru LANG=POSIX"
    "en|LANGUAGE=ru LC_ALL=C LANG=$ru"
    "ru|LANGUAGE=ru LANG=C.UTF-8"
    "ru|LANGUAGE=de:ru LANG=C.UTF-8"
    "en|LANGUAGE=de LANG=$ru"
    "en|LANGUAGE=en:ru LANG=$ru"
    "en|LANG=ru_RU.CP1251" # a Russian locale that is not installed: C, as for gettext
    "en|LC_MESSAGES=$ru"   # Russian messages on a character set other than UTF-8
    "en|LC_ALL=$koi8"      # Russian on KOI8-R: the lines are written in UTF-8
)

names=()
while IFS=$'\t' read -r _ name _; do names+=("$name"); done <"$programs"
failures=0
check() { # WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        printf 'FAIL: %s\n  expected: %s\n  printed:  %s\n' "$1" "$2" "$3" >&2
        failures=$((failures + 1))
    fi
}
run() { # SETTINGS PROGRAM ARGUMENTS...: the program's stderr; its status must be 2
    local settings=$1 program=$2 status=0
    shift 2
    # shellcheck disable=SC2086 # the settings are words
    env -i PATH="$PATH" "${locpath[@]}" $settings "$bin_dir/$program" "$@" 2>"$scratch/err" || status=$?
    [ "$status" -eq 2 ] || echo "(status $status)"
    cat "$scratch/err"
}

# Started with no display at all: the toolkit's own report, then the program's line as the last,
# with status 1.
no_display() { # SETTINGS PROGRAM: the last line of its stderr, and its status unless 1
    local settings=$1 program=$2 status=0
    # shellcheck disable=SC2086 # the settings are words
    env -i PATH="$PATH" "${locpath[@]}" $settings "$bin_dir/$program" 2>"$scratch/err" || status=$?
    [ "$status" -eq 1 ] || echo "(status $status)"
    tail -n 1 "$scratch/err"
}

for row in "${rows[@]}"; do
    language=${row%%|*}
    settings=${row#*|}
    plain=${language}_plain quotes=${language}_quotes display=${language}_display
    for name in "${names[@]}"; do
        check "$name --help under [$settings]" "$(fill "${!plain}" "$name")" \
            "$(run "$settings" "$name" --help)"
        check "$name without a display under [$settings]" "${!display}" \
            "$(no_display "$settings" "$name")"
        # A name typed without quotes: the first word starts a program with the rest as arguments.
        for other in "${names[@]}"; do
            [[ "$other" == "$name "* ]] || continue
            read -r -a rest <<<"${other#"$name "}"
            check "$other typed without quotes under [$settings]" \
                "$(fill "${!quotes}" "$name" "$other")" "$(run "$settings" "$name" "${rest[@]}")"
        done
    done
done

# The missing font: a font configuration with no fonts at all, on the offscreen platform. The
# program opens its window and runs on; it is ended once its line is out.
cat >"$scratch/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><cachedir>$scratch/font-cache</cachedir></fontconfig>
EOF
mkdir -m 700 "$scratch/runtime"
for row in "ru|LANG=$ru" "en|LANG=C.UTF-8"; do
    language=${row%%|*}
    settings=${row#*|}
    font=${language}_font
    # shellcheck disable=SC2086 # the settings are words
    env -i PATH="$PATH" "${locpath[@]}" $settings QT_QPA_PLATFORM=offscreen \
        FONTCONFIG_FILE="$scratch/fonts.conf" XDG_RUNTIME_DIR="$scratch/runtime" \
        "$bin_dir/${names[0]}" 2>"$scratch/font-err" &
    pids+=($!)
    for _ in $(seq 100); do
        grep -q 'font\|шрифт' "$scratch/font-err" && break
        sleep 0.1
    done
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    check "the missing font under [$settings]" "${!font}" \
        "$(grep 'font\|шрифт' "$scratch/font-err" || true)"
done

[ "$failures" -eq 0 ] || exit 1
echo "passed: ${#rows[@]} locale settings, ${#names[@]} programs"
