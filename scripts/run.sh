#!/usr/bin/env bash
# Installs what is missing, builds Vorlix and starts it.
# On a desktop the launcher opens in a window. Without one (a server, a container) the windows are served over
# VNC instead: connect any VNC viewer to port 5900 of this machine (VORLIX_VNC_PORT changes it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --display
bash scripts/build.sh build

echo "== vorlix-cli on the bundled sample"
build/cli/vorlix-cli show samples/demo.gsi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/shell/vorlix
fi
port=${VORLIX_VNC_PORT:-5900}
echo "== no desktop found: vorlix is served over VNC on port $port (connect a VNC viewer; close the launcher to stop)"
exec env QT_QPA_PLATFORM="vnc:size=1024x768:port=$port" build/shell/vorlix
