#!/usr/bin/env bash
# Installs the Debian packages that building and testing the converter need. Run as root
# (or with sudo available) on a fresh machine; a second run only checks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# libclang-rt-dev holds clang's sanitizer and libFuzzer run-time libraries; libbenchmark-dev
# is Google Benchmark, for bench/micro.
"$root/scripts/install-missing.sh" cmake ninja-build g++ clang libclang-rt-dev clang-format \
  libgtest-dev libicu-dev libbenchmark-dev python3 util-linux
