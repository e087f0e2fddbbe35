#!/usr/bin/env bash
# Renders every window in English and Chinese to docs/screenshots/, each with its frame and title bar, on a
# virtual X display run by a window manager (openbox). usage: screenshots.sh [SCALE]   (SCALE 2: high-DPI)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --display
bash scripts/build.sh build
# openbox draws iconify and maximize buttons whatever a window asks for; without them the launcher's narrow
# title bar has room for its whole title. The close button stays.
config=$(mktemp --suffix=.xml)
trap 'rm -f "$config"' EXIT
cat > "$config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NLC</titleLayout></theme>
</openbox_config>
XML
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox --sm-disable --config-file "$0" &
    wm=$!
    trap "kill $wm" EXIT
    # The windows must be mapped after the window manager has taken the screen, or they stay unframed.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb build/tools/render-windows "$@"
' "$config" docs/screenshots "$@"
# A GeoPackage export drawn by GDAL, as a GIS shows it (one picture, whatever the scale).
[ $# -gt 0 ] || bash scripts/gis-picture.sh docs/screenshots/export-gpkg.png
