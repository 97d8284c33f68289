#!/usr/bin/env bash
# Runs the browser tests: installs what they need (setup-browser.sh), builds
# build/tovrel2 and build/tovrel1, and runs browser/tests/ under node's test
# runner in headless Chromium. Exits non-zero when a test fails.
# Screenshots of the example pages land in build/screenshots/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup-browser.sh"

"$root/scripts/build.sh"

cd "$root/browser"
exec node --test --test-concurrency=2 tests/
