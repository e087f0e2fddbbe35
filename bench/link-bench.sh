#!/usr/bin/env bash
# Download figures of the instrument link against kpl-sim: the engine's own cost (10,000 records, no pacing)
# and the time against the wire limit (200 records at 19200 bit/s; goal: at most 1.02). Run by hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target link-bench kpl-sim -j2 >/dev/null
for run in 1 2 3; do
    "$build/bench/link/link-bench" "$build/sim/kpl-sim" unpaced 10000
done
for run in 1 2 3; do
    "$build/bench/link/link-bench" "$build/sim/kpl-sim" paced 200 19200
done
