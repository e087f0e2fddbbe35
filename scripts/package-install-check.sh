#!/usr/bin/env bash
# On a fresh Debian 12 machine, as root: builds the package, takes the build's Qt away again, installs the
# package with apt (which must bring back everything the programs need) and tries the installed programs.
# usage: package-install-check.sh     (for example through a fresh root: fresh-ci.sh . 'bash scripts/package-install-check.sh')
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -q "$@"; }

bash scripts/install-deps.sh
package=$(bash scripts/package.sh build)
echo "== package: $package ($(du -k "$package" | cut -f1) KiB)"
bash scripts/check-package.sh "$package"
work=$(mktemp -d)
cp "$package" "$work/"

echo "== remove the build's Qt, so that only the package's dependencies bring it back"
apt_get purge -y qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-svg-dev qt6-translations-l10n \
    >/dev/null
apt_get autoremove --purge -y >/dev/null
if ldconfig -p | grep -q 'libQt6Core\.so'; then
    echo "Qt is still installed; the check would prove nothing"
    exit 1
fi

echo "== apt-get install ./$(basename "$package")"
cd "$work"
apt_get install -y "./$(basename "$package")"
dpkg -s vorlix | grep -E '^(Version|Installed-Size|Depends|Recommends):'

echo "== installed files"
for program in vorlix idiomat vorlix-cli kpl-sim; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || { echo "$program is not /usr/bin/$program"; exit 1; }
    if ldd "/usr/bin/$program" | grep 'not found'; then
        echo "$program misses a library"
        exit 1
    fi
done
for file in /usr/share/applications/org.example.vorlix.desktop /usr/share/applications/org.example.vorlix.idiomat.desktop \
    /usr/share/metainfo/org.example.vorlix.metainfo.xml /usr/share/icons/hicolor/256x256/apps/vorlix.png \
    /usr/share/icons/hicolor/scalable/apps/idiomat.svg /usr/share/doc/vorlix/copyright /usr/share/doc/vorlix/changelog.gz \
    /usr/share/man/man1/vorlix-cli.1.gz /usr/share/man/man1/kpl-sim.1.gz /usr/share/man/man1/vorlix.1.gz \
    /usr/share/man/man1/idiomat.1.gz; do
    [ -f "$file" ] || { echo "missing: $file"; exit 1; }
done
echo "ok"

echo "== vorlix-cli --help"
vorlix-cli --help | head -3

echo "== man vorlix-cli"
command -v man >/dev/null || apt_get install -y --no-install-recommends man-db >/dev/null
MANPAGER=cat MANWIDTH=100 man vorlix-cli | head -8
MANPAGER=cat man vorlix-cli | grep -q 'exchange data with a KPL-310 total station'

echo "== kpl-sim and vorlix-cli dir"
kpl-sim >sim.txt &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -s sim.txt ] && break
    sleep 0.1
done
device=$(head -1 sim.txt)
vorlix-cli dir --port "$device" | tee dir.txt
for job in BRIDGE ROAD12 PARCEL7 CONTROL; do
    grep -q "$job" dir.txt || { echo "the demo job list $job is missing"; exit 1; }
done
vorlix-cli download --port "$device" --job 1 --points fix

echo "== the windows start (offscreen, closed after a moment)"
for program in vorlix idiomat; do
    status=0
    QT_QPA_PLATFORM=offscreen timeout 3 "$program" || status=$?
    # 124: still running when timeout ended it, as a window that waits for the user does.
    [ "$status" -eq 124 ] || { echo "$program ended with status $status"; exit 1; }
done

echo "== an unprivileged user and a serial port"
# The answer depends on the machine's /dev/ttyS0; it is shown, not judged.
if [ -e /dev/ttyS0 ]; then
    ls -l /dev/ttyS0
    (cd / && runuser -u nobody -- /usr/bin/vorlix-cli dir --port /dev/ttyS0) || true
fi
echo "== the installed package works"
