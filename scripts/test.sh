#!/usr/bin/env bash
# Every test on a fresh machine: installs what is needed, then runs the unit and program
# tests in a Release build, compares both programs with an independent converter on random
# list files, runs the tests again under AddressSanitizer and UBSan, checks formatting,
# fuzzes the whole conversion for 100,000 runs, runs the Windows build under Wine, checks the
# packages, and runs the browser tests in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/setup.sh

echo "== Release build and tests"
scripts/build.sh build
ctest --test-dir build --output-on-failure

echo "== Cross-check with the independent converter on random list files"
tests/reference/compare.sh 300 "${TOVREL_REFERENCE_SEED:-1}"

# Root ignores permission bits, so the permission faults are tried again as "nobody" where
# that user can reach the build.
if [ "$(id -u)" -eq 0 ]; then
  as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  if "${as_nobody[@]}" test -x build/program_tests -a -r tests/golden/family2.htm; then
    echo "== Program tests as nobody"
    "${as_nobody[@]}" build/program_tests --gtest_brief=1
  else
    echo "== Program tests as nobody: skipped, nobody cannot reach $root"
  fi
fi

echo "== Sanitizer build and tests"
CXX=clang++ scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREL_SANITIZE=ON
ctest --test-dir build-sanitize --output-on-failure

echo "== Formatting"
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run -Werror

echo "== Fuzzing, briefly"
# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
CXX=clang++ scripts/build.sh build-fuzz -DTOVREL_BUILD_FUZZER=ON -DTOVREL_BUILD_TESTS=OFF
mkdir -p build-fuzz/corpus
build-fuzz/list_file_fuzzer -runs=100000 -max_len=4096 build-fuzz/corpus tests/fuzz_corpus

echo "== Windows programs under Wine"
scripts/test-windows.sh

echo "== Packages"
scripts/test-packages.sh

echo "== Browser tests"
scripts/test-browser.sh
