#!/usr/bin/env bash
# Builds vorlix-bench in Release and prints the figures of the coordinate core on 1,000,000 generated points:
# read and write of every coordinate format, GSI-to-DXF speed and peak memory (also for 3,000,000 points, to
# show that memory does not grow), and `cat FILE > /dev/null` as the machine's own limit; then the word reading
# of a field GSI-16 file of as many lines of 8 words, beside the fixed-position reading of as many records.
# Usage: bench/run.sh [POINTS]   (default 1000000). Run by hand; takes about a minute.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
data="$build/bench-data"
points="${1:-1000000}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target vorlix-bench -j2 >/dev/null
bench="$build/bench/vorlix-bench"
mkdir -p "$data"

megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }

# Median MB/s of five plain reads of a file, after one read that brings it into the page cache.
cat_rate() {
    local file="$1" rates=() start end
    cat "$file" >/dev/null
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        cat "$file" >/dev/null
        end=$(date +%s%N)
        rates+=("$(awk -v b="$(stat -c %s "$file")" -v ns=$((end - start)) 'BEGIN { printf "%.1f", b / 1e6 / (ns / 1e9) }')")
    done
    printf '%s\n' "${rates[@]}" | sort -g | sed -n 3p
}

echo "== machine: $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
echo "== coordinate formats: write (table to file) and read (file to table), $points points"
"$bench" formats "$data" "$points" 3

gsi16="$data/points16.gsi"
gsi8="$data/points8.gsi"
big="$data/points16-x3.gsi"
cat "$gsi16" "$gsi16" "$gsi16" >"$big"

echo
echo "== cat FILE > /dev/null (page cache), median of 5"
echo "points16.gsi    $(megabytes "$gsi16") MB: $(cat_rate "$gsi16") MB/s"
echo "points16-x3.gsi $(megabytes "$big") MB: $(cat_rate "$big") MB/s"

echo
echo "== GSI to DXF, one process per run; peak RSS is the process's ru_maxrss"
"$bench" baseline
for input in "$gsi16" "$gsi16" "$gsi16" "$gsi8" "$big" "$big" "$big"; do
    printf '%-16s ' "$(basename "$input")"
    "$bench" dxf "$input" "$data/drawing.dxf"
done
rm -f "$data/drawing.dxf" "$big"

echo
echo "== field GSI-16, read word by word into the table ($points lines of 8 words), one process per run"
field="$data/field16.gsi"
"$bench" field16 "$field" "$points"
for _ in 1 2 3; do
    printf '%-16s ' "$(basename "$field")"
    "$bench" table "$field"
done
printf '%-16s ' "$(basename "$gsi16")"
"$bench" table "$gsi16"
printf '%-16s ' "drawing"
"$bench" dxf "$field" "$data/drawing.dxf"
rm -f "$data/drawing.dxf" "$field"
