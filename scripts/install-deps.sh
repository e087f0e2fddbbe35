#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Vorlix needs, and only those that are missing.
# Safe to run again; never asks a question. Run as root (or through sudo).
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
  clang libclang-rt-14-dev
)
# Optional extras for screenshots and a visible window are listed separately so tests never need them.
if [ "${VORLIX_WITH_DISPLAY:-0}" = 1 ]; then
  packages+=(xvfb xauth fonts-wqy-microhei)
fi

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
