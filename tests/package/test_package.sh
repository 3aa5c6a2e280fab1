#!/usr/bin/env bash
# Builds the Debian package, checks its files, its Depends and lintian's verdict, unpacks it into
# a scratch root and starts the last program declared on a private X server, to see its window
# appear and the program end cleanly by its exit button.
#   test_package.sh BUILD_DIR
# Exits 77 (reported as skipped) when the tools it needs are not installed.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps objdump lintian Xvfb xdotool; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the package test needs: ${missing[*]} (./dev.sh test installs them)"
    exit 77
fi

. "$(dirname "$0")/../private_x_server.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/morvela_*.deb)

echo "== files"
expected=(
    ./usr/share/doc/morvela/changelog.gz
    ./usr/share/doc/morvela/copyright
)
# Each program declared in the build, from the list it writes: desktop id, name, folder.
while IFS=$'\t' read -r id name _; do
    expected+=(
        "./usr/bin/$name"
        "./usr/share/applications/$id.desktop"
        "./usr/share/man/man1/$name.1.gz"
        "./usr/share/man/ru/man1/$name.1.gz"
        "./usr/share/metainfo/$id.metainfo.xml"
    )
    for size in 16 24 32 48 64 128 256; do
        expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
    started=$name
done <"$build_dir/programs.tsv"
# File names hold blanks: take each entry's name from the sixth field to the end.
dpkg-deb -c "$deb" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}//' | sort >"$scratch/files"
printf '%s\n' "${expected[@]}" | sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" || fail "the package holds other files than expected"

echo "== control"
[ "$(dpkg-deb -f "$deb" Package)" = morvela ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ ", $depends," == *", fonts-liberation2"[\ ,]* ]] || fail "Depends lacks fonts-liberation2"
# Qt Widgets, by the name of this release's package (libqt6widgets6 or libqt6widgets6t64).
widgets=$(dpkg-query -S '*/libQt6Widgets.so.6' 2>/dev/null | head -n 1 | cut -d: -f1 || true)
[[ ", $depends," == *", ${widgets:-libqt6widgets6}"[\ ,]* ]] || fail "Depends lacks ${widgets:-Qt Widgets}"
# Every library the programs link must be depended on by the package that ships it on this
# release (libqt6core6 on Debian 12, libqt6core6t64 on Debian 13, and so on).
owner() { # the package that ships a library, as dpkg knows it: under /lib or /usr/lib
    local path=$1
    for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}"; do
        dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 && return
    done
    fail "no package ships $path"
}
dpkg-deb -x "$deb" "$scratch/root"
for program in "$scratch/root/usr/bin/"*; do
    for library in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldd "$program" | awk -v name="$library" '$1 == name { print $3 }')
        [ -n "$path" ] || fail "$(basename "$program") needs $library, which is not installed"
        needed=$(owner "$path")
        [[ ", $depends," == *", $needed"[\ ,]* ]] ||
            fail "Depends lacks $needed (for $library of $(basename "$program"))"
    done
done

echo "== lintian"
lintian "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
! grep -q '^[EW]:' "$scratch/lintian.log" || fail "lintian reports errors or warnings"

echo "== unpacked $started"
start_private_x_server

# Run from elsewhere, so that nothing of the build tree can be found by accident, and with only
# what every desktop session gives a program: no scaling, theme or style of the caller's.
mkdir "$scratch/home" && mkdir -m 700 "$scratch/runtime"
(cd / && exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
    DISPLAY="$DISPLAY" LANG=C.UTF-8 "$scratch/root/usr/bin/$started") &
program=$!
pids+=("$program")
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program" | head -n 1)
[ -n "$window" ] || fail "no window appeared"
[ "$(xdotool getwindowname "$window")" = "Тест" ] || fail "the window's title"
# The middle of the exit button, found from the window's size: the button's centre lies at
# (9960 + 2295 / 2, 9720 + 615 / 2) of the window's 13230 x 10785 twips, whatever the scale.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync --window "$window" \
    $((WIDTH * (2 * 9960 + 2295) / (2 * 13230))) $((HEIGHT * (2 * 9720 + 615) / (2 * 10785))) \
    click 1
status=0
timeout 10 tail --pid="$program" -f /dev/null || fail "the program did not end"
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "passed"
