#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# AppStream data: valid with no error or warning, pedantic hints shown, and every paragraph of the
# description (which it has) and every screenshot caption (where it has any) also in Russian. The one warning told as information
# only is that of a missing homepage (AppStream 1.0, Debian 13): the project has none, and an
# address that leads nowhere would be worse.
#   test_metainfo.sh METAINFO
# Exits 77 (reported as skipped) when appstreamcli is not installed.
set -u
[ $# -eq 1 ] || { echo "usage: $0 METAINFO" >&2; exit 2; }
command -v appstreamcli >/dev/null || { echo "SKIPPED: appstreamcli is not installed"; exit 77; }
status=0
# Only AppStream 1.0 knows the tag, and 0.16 refuses to override one it does not know.
override=--override=url-homepage-missing=info
appstreamcli validate --no-net "$override" "$1" 2>&1 | grep -q 'not recognized' && override=
# shellcheck disable=SC2086 # empty, or one word
report=$(appstreamcli validate --no-net --pedantic $override "$1" 2>&1) || status=1
echo "$report"
if echo "$report" | grep -q '^[EW]:'; then
    echo "FAIL: appstreamcli reports errors or warnings" >&2
    status=1
fi
for element in p caption; do
    english=$(grep -c "<$element>" "$1")
    russian=$(grep -c "<$element xml:lang=\"ru\">" "$1")
    if { [ "$element" = p ] && [ "$english" -eq 0 ]; } || [ "$english" -ne "$russian" ]; then
        echo "FAIL: $english <$element> in English, $russian in Russian" >&2
        status=1
    fi
done
exit "$status"
