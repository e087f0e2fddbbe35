#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Vorlix needs, and only those that are missing.
# Safe to run again; never asks a question. Run as root (or through sudo).
# qt6-svg-dev: the editor's plan exports SVG, and a build tool writes the scalable desktop icons; dpkg-dev (dpkg-shlibdeps) and
# file let CPack read the package's dependencies from the binaries; lintian, desktop-file-utils and appstream
# check the package; python3-ezdxf reads our drawings back in a test, as a CAD program would; libgdal-dev (GDAL/OGR
# with PROJ) writes the GIS exports (GeoPackage, Shapefile, GeoJSON, KML) and turns coordinate systems into WGS 84,
# and gdal-bin's ogrinfo lets a person look into an export.
# usage: install-deps.sh [--fuzz] [--display]
#   --fuzz     adds clang and its libFuzzer runtime
#   --display  adds a virtual X display, a window manager, a VNC server for the display, a Chinese font and a
#              pointer driver (xdotool), for screenshots and for running vorlix without a desktop
set -euo pipefail

packages=(
  g++ cmake make
  qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
  qt6-translations-l10n
  qt6-svg-dev
  clang-format
  dpkg-dev file lintian desktop-file-utils appstream
  python3-ezdxf
  libgdal-dev gdal-bin
)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --display) packages+=(xvfb xauth x11-utils x11vnc openbox fonts-wqy-microhei xdotool) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
