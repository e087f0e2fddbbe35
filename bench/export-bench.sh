#!/usr/bin/env bash
# The point exports on 1,000,000 generated points (or POINTS): GeoPackage (goal 5 s) and CSV (goal 1 s), and
# for information Shapefile, GeoJSON, KML and LandXML, beside CSV through GDAL's own driver. Prints the machine
# and its load, since other work on it stretches the wall times. Run by hand.
# Usage: bench/export-bench.sh [POINTS [ROUNDS]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
data="$build/bench-data/export"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target vorlix-bench -j2 >/dev/null
echo "== machine: $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/vorlix-bench" export "$data" "${1:-1000000}" "${2:-3}"
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
