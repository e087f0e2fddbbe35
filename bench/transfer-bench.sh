#!/usr/bin/env bash
# Whether the manager stays responsive during a download of 2,000 records at 19200 bit/s from kpl-sim (goal: no
# event-loop stall over 100 ms, the progress bars full at the end). Run by hand; offscreen, so no display is
# needed. usage: transfer-bench.sh [RECORDS [BAUD]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target transfer-bench -j2 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/manager/transfer-bench" "${1:-2000}" "${2:-19200}"
