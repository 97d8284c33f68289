#!/usr/bin/env bash
# Installs the Debian packages that building and testing the programs need, and the npm
# packages of browser/. Run as root (or with sudo available) on a fresh machine; a second run only checks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# libclang-rt-dev holds clang's sanitizer and libFuzzer run-time libraries; libbenchmark-dev
# is Google Benchmark, for bench/micro; libboost-dev has Boost.Beast and Boost.Asio, which
# tovrel-serve is built on, and nettle-dev the keyed hash of its proof that another
# tovrel-serve is this user's; nlohmann-json3-dev reads JSON in the tests.
"$root/scripts/install-missing.sh" cmake ninja-build g++ clang libclang-rt-dev clang-format \
  libgtest-dev libicu-dev libbenchmark-dev libboost-dev nettle-dev nlohmann-json3-dev python3 \
  util-linux
# The build bundles vis.js for the asset tree of tovrel-serve from browser/node_modules.
"$root/scripts/setup-npm.sh"
