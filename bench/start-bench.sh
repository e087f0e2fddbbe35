#!/usr/bin/env bash
# What a start of vorlix-cli costs: `--help`, a 100-point GSI file converted to DXF, and for comparison the same
# points exported to GeoPackage (the one of the three that opens the GDAL module). Whole processes, RUNS runs
# each (default 20): the median of CPU seconds (user + system) and of peak resident memory, beside the wall
# clock, which a busy machine stretches. With OTHER_CLI (another build's vorlix-cli, say one that still links
# GDAL) both are measured in turn, run by run.
# Usage: bench/start-bench.sh [RUNS [OTHER_CLI]]. Run by hand; takes about a minute.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
data="$build/bench-data/start"
runs="${1:-20}"
other="${2:-}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target vorlix-bench vorlix-cli vorlix_gdal -j2 >/dev/null
mkdir -p "$data"
points="$data/points-100.gsi"
[ -s "$points" ] || "$build/bench/vorlix-bench" gsi16 "$points" 100 >/dev/null

echo "== machine: $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# One run of a command under GNU time: "wall cpu peak-KiB".
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$data/time" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$data/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# usage: case_of LABEL ARGUMENTS... (the program goes where CLI stands, a file of its own where OUT stands)
case_of() {
    local label=$1
    shift
    local programs=("$build/cli/vorlix-cli")
    [ -n "$other" ] && programs+=("$other")
    local results=()
    for i in "${!programs[@]}"; do
        results+=("$data/results-$i")
        rm -f "${results[$i]}"
    done
    for ((run = 0; run < runs; run++)); do
        for i in "${!programs[@]}"; do
            local arguments=("${@/#CLI/${programs[$i]}}")
            arguments=("${arguments[@]//OUT/$data/out-$i}")
            measure "${arguments[@]}" >>"${results[$i]}"
        done
    done
    for i in "${!programs[@]}"; do
        printf '%-22s %-40s wall %6s s  cpu %6s s  peak %6s MiB\n' "$label" "${programs[$i]#"$root"/}" \
            "$(cut -d' ' -f1 "${results[$i]}" | median)" "$(cut -d' ' -f2 "${results[$i]}" | median)" \
            "$(cut -d' ' -f3 "${results[$i]}" | median | awk '{ printf "%.1f", $1 / 1024 }')"
        rm -f "${results[$i]}"
    done
}

echo "== medians of $runs runs"
case_of "--help" CLI --help
case_of "100 points to DXF" CLI convert "$points" OUT.dxf
case_of "100 points to gpkg" CLI export --format gpkg --crs EPSG:32633 "$points" OUT.gpkg
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
