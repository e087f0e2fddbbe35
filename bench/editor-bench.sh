#!/usr/bin/env bash
# The coordinate editor on a GSI-16 file of 1,000,000 points (or POINTS): how long Open takes until the
# first page is painted, jumping to the last row, a page of scrolling, the append by the last row's code
# cell, and the peak memory; Save of the whole table (time, the longest pause of the window's event loop, the
# memory while saving); then editing figures. Run by hand; offscreen, so no display is needed.
# Usage: bench/editor-bench.sh [POINTS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target editor-bench -j2 >/dev/null
for run in 1 2 3; do
    QT_QPA_PLATFORM=offscreen "$build/bench/editor/editor-bench" "${1:-1000000}"
done
