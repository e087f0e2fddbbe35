#!/usr/bin/env bash
# Installs what is missing, builds Vorlix and starts it.
# Until the windows exist this runs vorlix-cli on the bundled sample: it lists the points and draws them as DXF.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build

demo=$(mktemp -d)
echo "== vorlix-cli show samples/demo.gsi"
build/cli/vorlix-cli show samples/demo.gsi
echo "== vorlix-cli convert samples/demo.gsi $demo/demo.dxf"
build/cli/vorlix-cli convert samples/demo.gsi "$demo/demo.dxf"
echo "== vorlix-cli convert samples/demo.gsi $demo/demo.idx"
build/cli/vorlix-cli convert samples/demo.gsi "$demo/demo.idx"
echo "Files written to $demo. Try: build/cli/vorlix-cli --help"
