#!/usr/bin/env bash
# Every test on a fresh machine: installs what is needed, then runs the unit and program
# tests in a Release build, compares both programs with an independent converter on random
# list files, runs the tests again under AddressSanitizer and UBSan, checks formatting,
# fuzzes the whole conversion for two minutes, checks the pages of thousands of list files
# parse as scripts and hold their graphs, converts large and odd list files, builds and runs
# the micro-benchmarks once, runs the Windows build under Wine, checks the packages, and
# runs the browser tests in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/setup.sh

echo "== Release build and tests"
scripts/build.sh build -DTOVREL_BUILD_BENCHMARKS=ON
ctest --test-dir build --output-on-failure --no-tests=error

echo "== Cross-check with the independent converter on random list files"
tests/reference/compare.sh 300 "${TOVREL_REFERENCE_SEED:-1}"

# Root ignores permission bits, so the permission faults are tried again as "nobody", from a
# copy of the programs and the files the tests read, since nobody may not reach $root.
if [ "$(id -u)" -eq 0 ]; then
  echo "== Program tests as nobody"
  tests/run_as_nobody.sh build
fi

echo "== Sanitizer build and tests"
CXX=clang++ scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREL_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-sanitize --output-on-failure --no-tests=error
if [ "$(id -u)" -eq 0 ]; then
  tests/run_as_nobody.sh build-sanitize
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== Formatting"
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run -Werror

echo "== Fuzzing: every committed seed, then two minutes"
# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
CXX=clang++ scripts/build.sh build-fuzz -DTOVREL_BUILD_FUZZER=ON -DTOVREL_BUILD_TESTS=OFF
build-fuzz/list_file_fuzzer -runs=0 tests/fuzz_corpus
mkdir -p build-fuzz/corpus
build-fuzz/list_file_fuzzer -max_total_time=120 -max_len=4096 -dict=tests/list_file.dict \
  build-fuzz/corpus tests/fuzz_corpus
mkdir -p build-fuzz/request-path-corpus && build-fuzz/request_path_fuzzer -max_total_time=30 -dict=serve/request_path.dict build-fuzz/request-path-corpus

echo "== Page properties on the seeds and on generated list files"
tests/properties/run.sh build 3000

echo "== Large and odd list files"
tests/large/run.sh build --full

echo "== Micro-benchmarks, one short round so that they keep building and running"
build/micro_benchmarks --benchmark_min_time=0.01

echo "== Windows programs under Wine"
scripts/test-windows.sh

echo "== Packages"
scripts/test-packages.sh

echo "== Browser tests"
scripts/test-browser.sh
