#!/usr/bin/env bash
# Fails when an option that PROGRAM --help lists is missing from the manual page MANPAGE.
# usage: check-man-options.sh PROGRAM MANPAGE
set -euo pipefail
program=$1
page=$2
options=$("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
[ -n "$options" ] || { echo "$program --help lists no option"; exit 1; }
# The page as text: "\-" is a hyphen, font changes (\fB, \fR, ...) are left out.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
missing=0
for option in $options; do
    if ! grep -qE -- "${option}([^a-z0-9-]|\$)" <<<"$text"; then
        echo "$page does not explain $option"
        missing=1
    fi
done
exit $missing
