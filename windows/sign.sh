#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Signs Windows files in place (Authenticode, SHA-256) with the certificate the build is given:
#   MORVELA_SIGN_PKCS12    the certificate and its key, a PKCS#12 file
#   MORVELA_SIGN_PASSWORD  its password
#   MORVELA_SIGN_TIMESTAMP a timestamp server's address (optional)
#   sign.sh FILE...
# "sign.sh --check" tells whether a certificate is given (status 0) or not (status 1, and one
# line that says nothing is signed).
set -euo pipefail
if [ "${1-}" = --check ]; then
    [ -n "${MORVELA_SIGN_PKCS12-}" ] && exit 0
    echo "Not signed: no certificate given (MORVELA_SIGN_PKCS12)."
    exit 1
fi
[ -n "${MORVELA_SIGN_PKCS12-}" ] || { echo "$0: no certificate given (MORVELA_SIGN_PKCS12)" >&2; exit 2; }
[ -f "$MORVELA_SIGN_PKCS12" ] || { echo "$0: no certificate at $MORVELA_SIGN_PKCS12" >&2; exit 2; }
command -v osslsigncode >/dev/null || { echo "$0: osslsigncode is missing" >&2; exit 2; }
timestamp=()
[ -z "${MORVELA_SIGN_TIMESTAMP-}" ] || timestamp=(-ts "$MORVELA_SIGN_TIMESTAMP")
for file in "$@"; do
    # The password goes through a pipe, never on a command line that ps shows.
    if ! osslsigncode sign -pkcs12 "$MORVELA_SIGN_PKCS12" \
        -readpass <(printf '%s' "${MORVELA_SIGN_PASSWORD-}") -h sha256 -n "Morvela" \
        "${timestamp[@]}" -in "$file" -out "$file.signed" >/dev/null; then
        rm -f "$file.signed"
        echo "$0: $file could not be signed" >&2
        exit 2
    fi
    mv "$file.signed" "$file"
done
