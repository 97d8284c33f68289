#!/usr/bin/env bash
# Runs the program tests of a build as the user "nobody", so that the faults made with
# permission bits really happen: root, which CI runs as, ignores those bits.
#
#   tests/run_as_nobody.sh [BUILD_DIR]      (as root; default build/)
#
# Run by anyone else, it does nothing and exits with status 77, which CTest counts as skipped
# (the test program_tests_as_nobody of tests/stages/).
#
# nobody may not reach the clone (CI clones under /root), so the tests and both programs run
# from a copy in a fresh folder under /tmp, with the golden pages and the example list file
# that the tests read beside them. Fails when any test was skipped, so that a permission case
# cannot quietly go untried.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "run_as_nobody.sh: skipped: only root can run the tests as nobody" >&2
  exit 77
fi

stage=$(mktemp -d /tmp/tovrel-nobody.XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/bin" "$stage/source/tests" "$stage/source/examples"
cp "$build/program_tests" "$build/tovrel1" "$build/tovrel2" "$stage/bin/"
cp -r "$root/tests/golden" "$stage/source/tests/"
cp "$root/examples/family.lst" "$stage/source/examples/"
chmod -R a+rX "$stage"

cd "$stage"
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
  env TOVREL_TEST_PROGRAM_DIR="$stage/bin" TOVREL_TEST_SOURCE_DIR="$stage/source" \
  "$stage/bin/program_tests" --gtest_brief=1 | tee "$stage/log"
if grep -q '^\[  SKIPPED \]' "$stage/log"; then
  echo "run_as_nobody.sh: tests were skipped as nobody" >&2
  exit 1
fi
