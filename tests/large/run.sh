#!/usr/bin/env bash
# Converts large and odd list files with a Release build's tovrel2, checks the pages and
# prints how the time grows with the size (see large_inputs.py).
#
#   tests/large/run.sh [BUILD_DIR] [--full]     (default build/; --full for the full sizes,
#                                               a 200 MB list file the largest)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
nice python3 "$root/tests/large/large_inputs.py" "$build" "$build/large" "$@"
