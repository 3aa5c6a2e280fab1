#!/bin/sh
# AppStream data: valid with no error or warning, pedantic hints shown, and every paragraph of the
# description and every screenshot caption also in Russian.
#   test_metainfo.sh METAINFO
# Exits 77 (reported as skipped) when appstreamcli is not installed.
set -u
[ $# -eq 1 ] || { echo "usage: $0 METAINFO" >&2; exit 2; }
command -v appstreamcli >/dev/null || { echo "SKIPPED: appstreamcli is not installed"; exit 77; }
status=0
report=$(appstreamcli validate --no-net --pedantic "$1" 2>&1) || status=1
echo "$report"
if echo "$report" | grep -q '^[EW]:'; then
    echo "FAIL: appstreamcli reports errors or warnings" >&2
    status=1
fi
for element in p caption; do
    english=$(grep -c "<$element>" "$1")
    russian=$(grep -c "<$element xml:lang=\"ru\">" "$1")
    if [ "$english" -eq 0 ] || [ "$english" -ne "$russian" ]; then
        echo "FAIL: $english <$element> in English, $russian in Russian" >&2
        status=1
    fi
done
exit "$status"
