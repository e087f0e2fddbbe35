#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a normal build, once under
# AddressSanitizer + UndefinedBehaviorSanitizer, every fuzz target on its seeds and for a few seconds, and a
# formatting check; the Debian package is made from the normal build and checked. Compiler warnings are errors
# in both builds. The display tools are installed too: the test of run.sh's private display needs them and must
# run here, never be skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --display --fuzz
export VORLIX_REQUIRE_DISPLAY_TOOLS=1

echo "== format check"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== build and test"
bash scripts/build.sh build -DVORLIX_WERROR=ON
ctest --test-dir build --output-on-failure -j2 --timeout 300

echo "== package from that build, and check it"
package=$(bash scripts/package.sh build)
bash scripts/check-package.sh "$package"

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DVORLIX_SANITIZE=ON -DVORLIX_BENCH=OFF -DVORLIX_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j2 --timeout 600

# Every fuzz target on its own seeds, then a few seconds of fuzzing each, so that none can rot unnoticed.
echo "== fuzz targets (clang, AddressSanitizer + UBSan)"
bash fuzz/run.sh 5
echo "== all tests passed"
