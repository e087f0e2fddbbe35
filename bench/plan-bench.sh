#!/usr/bin/env bash
# The plan of the coordinate editor on a table of 1,000,000 points (or POINTS): the first full view after the
# table is loaded, frame times of zooming and panning, and the memory of the plan beyond the table; each span
# also as CPU time of the measuring thread, and the first view in its parts (points, index, a frame). Run by
# hand; offscreen, so no display is needed.
# Usage: bench/plan-bench.sh [POINTS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target plan-bench -j2 >/dev/null
for run in 1 2 3; do
    QT_QPA_PLATFORM=offscreen "$build/bench/plan/plan-bench" "${1:-1000000}"
done
