#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a normal build, once under
# AddressSanitizer + UndefinedBehaviorSanitizer, and a formatting check; the Debian package is made from the
# normal build and checked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== format check"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== build and test"
bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j2 --timeout 300

echo "== package from that build, and check it"
package=$(bash scripts/package.sh build)
bash scripts/check-package.sh "$package"

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DVORLIX_SANITIZE=ON -DVORLIX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j2 --timeout 600
echo "== all tests passed"
