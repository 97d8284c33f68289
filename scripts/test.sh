#!/usr/bin/env bash
# Runs the tests on a fresh machine: installs what they need, then runs the stages named, in
# the order given, or with no name every stage in the order of the list below.
#
#   scripts/test.sh [STAGE...]      scripts/test.sh --help lists the stages
#
# The program tests as the user nobody (so that the permission faults are made: root ignores
# permission bits) belong to the stages unit and sanitize, each for its own build, and run
# when the script runs as root; the formatting check is a stage of its own, format.
#
# Each stage builds what it needs, so that any of them runs alone. A stage is one `stage`
# line of the list: its name, what it checks, and the command that runs it. Every stage ends
# with a line saying it passed; the run ends with a line naming the stages that passed, or
# the one that failed. An unknown stage name stops the run before anything is done, with
# exit status 2.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# The Release build that most stages test, with the micro-benchmarks.
release_build() {
  scripts/build.sh release -DTOVREL_BUILD_BENCHMARKS=ON
}

# Runs a command once the Release build is up to date.
after_release_build() {
  release_build
  "$@"
}

# Root ignores permission bits, so the permission faults are tried again as "nobody", from a
# copy of the programs and the files the tests read, since nobody may not reach $root.
as_nobody() {
  if [ "$(id -u)" -eq 0 ]; then
    echo "-- program tests of $1 as nobody"
    tests/run_as_nobody.sh "$1"
  fi
}

unit_tests() {
  release_build
  ctest --preset release --no-tests=error
  as_nobody build
}

sanitizer_tests() {
  scripts/build.sh sanitize
  ctest --preset sanitize --no-tests=error
  # The sanitizer options that ctest --preset sanitize sets, for the run outside CTest.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    as_nobody build-sanitize
}

format_check() {
  git ls-files '*.cc' '*.h' | xargs clang-format --dry-run -Werror
}

# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
fuzzing() {
  scripts/build.sh fuzz
  build-fuzz/list_file_fuzzer -runs=0 tests/fuzz_corpus
  mkdir -p build-fuzz/corpus
  build-fuzz/list_file_fuzzer -max_total_time=120 -max_len=4096 -dict=tests/list_file.dict \
    build-fuzz/corpus tests/fuzz_corpus
  # The mapping of request targets to files of tovrel-serve, for half a minute.
  mkdir -p build-fuzz/request-path-corpus
  build-fuzz/request_path_fuzzer -max_total_time=30 -dict=serve/request_path.dict \
    build-fuzz/request-path-corpus
}

names=()
declare -A commands descriptions
# stage NAME DESCRIPTION COMMAND [ARGUMENT...]: one stage, run from the root of the tree.
stage() {
  names+=("$1")
  descriptions[$1]=$2
  commands[$1]=$(printf '%q ' "${@:3}")
}

stage unit "the Release build's unit and program tests; as root, the program tests as nobody" \
  unit_tests
stage reference "both programs, and the findings tovrel-serve --check prints, against the independent converter on 300 random list files" \
  after_release_build tests/reference/compare.sh 300 "${TOVREL_REFERENCE_SEED:-1}"
stage sanitize "the same tests under AddressSanitizer and UBSan; as root, also as nobody" \
  sanitizer_tests
stage format "every C++ file as clang-format writes it" format_check
stage guide "the Korean guide quotes only what README.md, README.txt and the programs say" \
  tests/guide/run.sh
stage fuzz "the fuzz target on every committed seed, then for two minutes" fuzzing
stage properties "the pages of the seeds and 3,000 generated list files parse as scripts" \
  after_release_build tests/properties/run.sh build 3000
stage large "large and odd list files, and how the time grows with them" \
  after_release_build tests/large/run.sh build --full
stage micro "the micro-benchmarks, one short round, so that they keep building and running" \
  after_release_build build/micro_benchmarks --benchmark_min_time=0.01
stage windows "the Windows build, its tests under Wine, and the .zip" scripts/test-windows.sh
stage live-windows "tovrel-serve.exe under Wine sees a save of a list file in a Korean folder" \
  scripts/test-live-windows.sh
stage packages "cmake --install and the .deb" scripts/test-packages.sh
stage browser "the pages in headless Chromium" scripts/test-browser.sh
stage nginx "the asset tree on nginx, and a page drawn through it" tests/nginx/run.sh

known() {
  local name
  for name in "${names[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  echo "usage: scripts/test.sh [STAGE...]; with no stage, all of them in this order:"
  for name in "${names[@]}"; do printf '  %-11s %s\n' "$name" "${descriptions[$name]}"; done
  exit 0
fi
selected=("$@")
[ $# -gt 0 ] || selected=("${names[@]}")
for name in "${selected[@]}"; do
  if ! known "$name"; then
    echo "test.sh: no stage '$name'; the stages are: ${names[*]} (see --help)" >&2
    exit 2
  fi
done

passed=()
current=
report() {
  local status=$?
  if [ -n "$current" ]; then
    echo "test.sh: stage $current FAILED (exit status $status); passed before it: ${passed[*]:-none}"
  fi
}
trap report EXIT

scripts/setup.sh
for name in "${selected[@]}"; do
  current=$name
  start=$SECONDS
  echo "== $name: ${descriptions[$name]}"
  eval "${commands[$name]}"
  echo "== $name passed in $((SECONDS - start)) s"
  passed+=("$name")
  current=
done
echo "test.sh: passed: ${passed[*]}"
