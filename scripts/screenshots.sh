#!/usr/bin/env bash
# Renders every window in English and Chinese to docs/screenshots/ under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --display
bash scripts/build.sh build
xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/render-windows docs/screenshots
