#!/usr/bin/env bash
# Builds Vorlix in BUILD_DIR (default build) and makes the Debian package from it with CPack; prints the
# package's path. usage: package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/build.sh "$dir" >&2
rm -f "$dir"/packages/vorlix_*.deb
# dpkg-shlibdeps reads the binaries' dependencies; fakeroot is not needed, CPack writes root as the owner.
(cd "$dir" && cpack -G DEB >&2)
package=$(ls "$dir"/packages/vorlix_*.deb)
realpath "$package"
