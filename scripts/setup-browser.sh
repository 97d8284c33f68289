#!/usr/bin/env bash
# Installs what the browser tests need on a Debian machine: Chromium, the CJK
# fonts the pages ask for, Python (its http.server serves the test trees of
# browser/lib/harness.mjs) and, through setup-npm.sh, the npm packages of
# browser/ (vis-network for the asset tree, playwright-core to drive Chromium). Run
# as root on a fresh machine; a second run only checks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# npm comes with some builds of Node.js and is a package of its own in Debian: ask for the
# packages only when there is no npm, since Debian's would replace such a Node.js.
packages=(chromium fonts-noto-cjk python3)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
"$root/scripts/install-missing.sh" "${packages[@]}"

"$root/scripts/setup-npm.sh"
