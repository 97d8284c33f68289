#!/usr/bin/env bash
# Every test on a fresh machine: installs what is needed, then runs the unit and program
# tests in a Release build and again under AddressSanitizer and UBSan, checks formatting,
# replays the fuzz corpus, and runs the browser tests in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/setup.sh

echo "== Release build and tests"
scripts/build.sh build
ctest --test-dir build --output-on-failure

echo "== Sanitizer build and tests"
CXX=clang++ scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREL_SANITIZE=ON
ctest --test-dir build-sanitize --output-on-failure

echo "== Formatting"
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run -Werror

echo "== Browser tests"
scripts/test-browser.sh
