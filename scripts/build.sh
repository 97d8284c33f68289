#!/usr/bin/env bash
# Builds the two programs and the tests into build/ (or the folder given), Release.
# Extra arguments go to CMake, e.g. -DTOVREL_ASSET_BASE=http://example:80.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir"
