#!/usr/bin/env bash
# Builds vorlix-bench and vorlix-cli in Release and prints the figures of the coordinate core on 1,000,000
# generated points: read and write of every coordinate format (MB/s), `vorlix-cli convert` of every pair through
# the point table beside the streaming GSI-to-DXF conversion of the same run, GSI-to-DXF speed and peak memory
# (also for 3,000,000 points, to show that memory does not grow), and `cat FILE > /dev/null` as the machine's
# own limit; then the word reading of a field GSI-16 file of as many lines of 8 words, beside the fixed-position
# reading of as many records.
# Usage: bench/run.sh [POINTS [ROUNDS]]   (default 1000000 points, 3 rounds of the conversions). Run by hand;
# takes two to three minutes.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
data="$build/bench-data"
points="${1:-1000000}"
rounds="${2:-3}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON >/dev/null
cmake --build "$build" --target vorlix-bench vorlix-cli -j2 >/dev/null
bench="$build/bench/vorlix-bench"
cli="$build/cli/vorlix-cli"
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

# Every conversion through the point table, and the drawing (which streams) in the same rounds, so that a busy
# machine slows both alike. Each figure is the best of the rounds; the ratio is to the best drawing time.
# Wall time includes the file's sync to disk, which every conversion does once its output is written.
echo
echo "== vorlix-cli convert, whole process, best of $rounds rounds; ratio to the drawing (GSI to DXF)"
pairs=(points16.gsi:dxf points16.gsi:gsi points16.gsi:orv points16.gsi:dat points16.gsi:pts points16.gsi:idx
    points.orv:gsi points.dat:gsi points.pts:gsi points.idx:gsi)
out="$data/convert"
mkdir -p "$out"
declare -A wall cpu peak
for ((round = 1; round <= rounds; round++)); do
    for pair in "${pairs[@]}"; do
        input="$data/${pair%%:*}"
        /usr/bin/time -o "$out/time" -f '%e %U %S %M' "$cli" convert "$input" "$out/converted.${pair##*:}" \
            >/dev/null 2>&1
        read -r w c m < <(tail -1 "$out/time" | awk '{ printf "%.2f %.2f %s\n", $1, $2 + $3, $4 }')
        if [ -z "${wall[$pair]:-}" ] || awk -v a="$w" -v b="${wall[$pair]}" 'BEGIN { exit !(a < b) }'; then
            wall[$pair]=$w
            cpu[$pair]=$c
        fi
        [ -n "${peak[$pair]:-}" ] && [ "${peak[$pair]}" -ge "$m" ] || peak[$pair]=$m
    done
done
/usr/bin/time -o "$out/time" -f '%M' "$cli" convert /dev/null "$out/none.gsi" >/dev/null 2>&1 || true
idle=$(tail -1 "$out/time")
dxf=points16.gsi:dxf
printf '%-20s %8s %6s %8s %6s %11s\n' "pair" "wall s" "ratio" "CPU s" "ratio" "peak RSS MB"
for pair in "${pairs[@]}"; do
    printf '%-20s %8s %6s %8s %6s %11s\n' "${pair%%:*} -> ${pair##*:}" "${wall[$pair]}" \
        "$(awk -v a="${wall[$pair]}" -v b="${wall[$dxf]}" 'BEGIN { printf "%.2f", a / b }')" "${cpu[$pair]}" \
        "$(awk -v a="${cpu[$pair]}" -v b="${cpu[$dxf]}" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v k="${peak[$pair]}" 'BEGIN { printf "%.1f", k / 1024 }')"
done
cat "$gsi16" >/dev/null
best=""
for _ in 1 2 3; do
    start=$(date +%s%N)
    cat "$gsi16" >/dev/null
    ns=$(($(date +%s%N) - start))
    [ -n "$best" ] && [ "$best" -le "$ns" ] || best=$ns
done
echo "cat points16.gsi > /dev/null: $(awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }') s, best of 3"
echo "peak RSS of vorlix-cli that converts nothing: $(awk -v k="$idle" 'BEGIN { printf "%.1f", k / 1024 }') MB;" \
    "the point table of each input, as vorlix-bench table measures it:"
for input in points16.gsi points.orv points.dat points.pts points.idx; do
    printf '%-16s ' "$input"
    "$bench" table "$data/$input" | sed 's/.*RSS/RSS/'
done
rm -rf "$out"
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
