#!/usr/bin/env bash
# How long the manager window is busy listing a folder of 10,000 entries in its PC tree (goal: about a
# second at most). Run by hand; offscreen, so no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target listing-bench -j2 >/dev/null
for run in 1 2 3; do
    QT_QPA_PLATFORM=offscreen "$build/bench/manager/listing-bench" "${1:-10000}"
done
