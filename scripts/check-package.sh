#!/usr/bin/env bash
# Checks a built package: the desktop entries and the AppStream metadata validate, and lintian finds no error
# (its warnings are printed). usage: check-package.sh PACKAGE.deb
set -euo pipefail
cd "$(dirname "$0")/.."
package=$(realpath "$1")
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$package" "$contents"

echo "== desktop entries"
for entry in "$contents"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry"
    echo "ok: ${entry#"$contents"}"
done
echo "== AppStream metadata"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
# Run as root (as in CI), lintian first says that this is not recommended; that is not about the package.
lintian --fail-on error "$package"
echo "== package ok: $(basename "$package"), $(du -k "$package" | cut -f1) KiB"
