#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for SECONDS (default 60), after its
# seeds (every target must pass its own seeds; the test command runs this for a few seconds each). The readers
# that decode text run a second time with the GBK code page, whose decoder takes another path. Seeds come from
# fuzz/corpus/<target>/ and are never changed; what the fuzzer learns collects in build-fuzz/corpus/<target>/,
# so a later run goes on from there. A crash, a hang (10 s) or a broken promise leaves its input in
# build-fuzz/findings/ and makes the script fail.
# Usage: fuzz/run.sh [SECONDS]
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-60}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVORLIX_FUZZ=ON -DVORLIX_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" --target vorlix-fuzzers -j2 >/dev/null || exit 1
mkdir -p "$build/findings"

failed=()
run() { # target, code page ("" for windows-1252, as in a C locale), then any further libFuzzer flags
    local target="$1" codepage="$2"
    shift 2
    local corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target for ${seconds} s, code page ${codepage:-windows-1252}"
    if ! LC_ALL=C LANG=C VORLIX_ANSI_CODEPAGE="$codepage" "$build/fuzz/$target" "$corpus" "$root/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=10 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$@" 2>"$build/findings/$target.log"; then
        failed+=("$target ${codepage:-windows-1252}")
        tail -n 40 "$build/findings/$target.log"
    fi
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+ +DONE' "$build/findings/$target.log"
}

for target in fuzz_gsi fuzz_textlines fuzz_idx fuzz_gsi_dxf fuzz_delimited fuzz_code_layers fuzz_export_text; do
    run "$target" ""
done
# The converter copies name bytes without decoding them, and the exports write UTF-8, so only the readers run
# again with GBK. (Layer names are checked byte by byte for characters that CAD programs refuse, which a GBK
# name may hold as its second byte.)
for target in fuzz_gsi fuzz_textlines fuzz_idx fuzz_delimited; do
    run "$target" GBK
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]} (inputs and logs in $build/findings/)"
    exit 1
fi
echo "no findings"
