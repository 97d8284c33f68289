#!/usr/bin/env bash
# Runs the tests on a fresh machine: installs what they need, then runs the stages named, in
# the order given, or with no name every stage in the order of the list below.
#
#   scripts/test.sh [STAGE...]      scripts/test.sh --help lists the stages
#
# A stage is either a CTest label of the Release build (tests/stages/ gives the longer
# stages their tests; "unit" is every unit and program test, with the program tests run
# again as the user nobody when the script runs as root, so that the permission faults are
# made: root ignores permission bits), or a script of its own. Each stage builds what it
# needs, so that any of them runs alone, and ends with a line saying it passed; the run ends
# with a line naming the stages that passed, or the one that failed. An unknown stage name
# stops the run before anything is done, with exit status 2.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# The Release build that most stages test, with the micro-benchmarks.
release_build() {
  scripts/build.sh release -DTOVREL_BUILD_BENCHMARKS=ON
}

# Each label of the build must be a stage here, or its tests would run in no stage.
every_label_is_a_stage() {
  local label
  for label in $(ctest --preset release --print-labels | sed -n 's/^  //p'); do
    if [ -z "${labels[$label]:-}" ]; then
      echo "test.sh: the CTest label '$label' is no stage of scripts/test.sh" >&2
      return 1
    fi
  done
}

# The CTest tests of the Release build that carry the label $1, with the CTest options that
# follow.
label_tests() {
  release_build
  every_label_is_a_stage
  ctest --preset release -L "^$1\$" --no-tests=error "${@:2}"
}

# The same tests as the stage unit under AddressSanitizer and UBSan, as nobody too.
sanitizer_tests() {
  scripts/build.sh sanitize
  ctest --preset sanitize --no-tests=error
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
  build-fuzz/request_path_fuzzer -max_total_time=30 -dict=serve/http/request_path.dict \
    build-fuzz/request-path-corpus
}

names=()
declare -A commands descriptions labels
# stage NAME DESCRIPTION COMMAND [ARGUMENT...]: one stage, run from the root of the tree.
stage() {
  names+=("$1")
  descriptions[$1]=$2
  commands[$1]=$(printf '%q ' "${@:3}")
}
# label NAME DESCRIPTION [CTEST OPTION...]: the stage that runs the CTest label NAME.
label() {
  stage "$1" "$2" label_tests "$1" "${@:3}"
  labels[$1]=1
}

label unit "the Release build's unit and program tests; as root, the program tests as nobody"
label reference "both programs, and the findings tovrel-serve --check prints, against the independent converter on 300 random list files" \
  --verbose
stage sanitize "the tests of unit under AddressSanitizer and UBSan; as root, also as nobody" \
  sanitizer_tests
stage format "every C++ file as clang-format writes it" format_check
stage script "the live page's script modules under node --test" node --test serve/live/script/
label guide "the Korean guide quotes only what README.md, README.txt and the programs say" \
  --verbose
stage fuzz "the fuzz target on every committed seed, then for two minutes" fuzzing
label properties "the pages of the seeds and 3,000 generated list files parse as scripts" \
  --verbose
label large "large and odd list files, and how the time grows with them (a figure only)" \
  --verbose
label micro "the micro-benchmarks, one short round, so that they keep building and running" \
  --verbose
stage windows "the Windows build, its tests under Wine, and the .zip" scripts/test-windows.sh
stage msi "the .msi under Wine: installed quietly, upgraded with its progress bar, uninstalled" \
  scripts/test-msi.sh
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
  for name in "${names[@]}"; do
    printf '  %-12s %s\n' "$name${labels[$name]:+ *}" "${descriptions[$name]}"
  done
  echo "* a CTest label of the Release build: once it is built (scripts/build.sh), also"
  echo "  ctest --preset release -L STAGE; ctest --preset release alone runs every label."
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
