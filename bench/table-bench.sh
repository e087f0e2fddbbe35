#!/usr/bin/env bash
# The editor's Open on a large GSI-16 file, without the window: reading POINTS generated points into the point
# table (time, resident memory, bytes per row, one process per run) and `vorlix-cli show` of the same file to
# /dev/null (whole process). `cat FILE > /dev/null` is printed beside them as the machine's own limit. CPU
# seconds (user + system) stand beside the wall clock, which a busy machine stretches.
# Usage: bench/table-bench.sh [POINTS]   (default 1000000). Run by hand; takes under a minute.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
data="$build/bench-data"
points="${1:-1000000}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target vorlix-bench vorlix-cli -j2 >/dev/null
bench="$build/bench/vorlix-bench"
cli="$build/cli/vorlix-cli"
mkdir -p "$data"
file="$data/table-$points.gsi"
[ -s "$file" ] || "$bench" gsi16 "$file" "$points"
bytes=$(stat -c %s "$file")

seconds_since() { awk -v ns=$(($(date +%s%N) - $1)) 'BEGIN { printf "%.3f", ns / 1e9 }'; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / 1e6 / s }'; }

echo "== machine: $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "== load average: $(cut -d" " -f1-3 /proc/loadavg)"
echo "== $(basename "$file"): $points points, $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB"

cat "$file" >/dev/null
echo
echo "== cat FILE > /dev/null (page cache)"
for run in 1 2 3; do
    start=$(date +%s%N)
    cat "$file" >/dev/null
    s=$(seconds_since "$start")
    echo "cat: $s s, $(rate "$bytes" "$s") MB/s"
done

echo
echo "== reading into the point table, one process per run"
for run in 1 2 3; do
    "$bench" table "$file"
done

echo
echo "== vorlix-cli show FILE > /dev/null, whole process"
out=$("$cli" show "$file" | wc -c)
for run in 1 2 3; do
    start=$(date +%s%N)
    read -r cpu peak < <( { /usr/bin/time -f '%U %S %M' "$cli" show "$file" >/dev/null; } 2>&1 |
        tail -1 | awk '{ printf "%.2f %s\n", $1 + $2, $3 }')
    s=$(seconds_since "$start")
    echo "show: $s s, $(rate "$bytes" "$s") MB/s of input, $(rate "$out" "$s") MB/s of output ($out bytes);" \
        "CPU $cpu s ($(rate "$bytes" "$cpu") MB/s of input); peak RSS $peak KiB"
done
