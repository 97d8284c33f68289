#!/usr/bin/env bash
# Installs what the browser tests need on a Debian machine: Chromium, the CJK
# fonts the pages ask for, Python (its http.server serves the pages) and the
# npm packages of browser/ (vis.js for the asset server, playwright-core to
# drive Chromium). Run as root on a fresh machine; a second run only checks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# npm comes with some builds of Node.js and is a package of its own in Debian: ask for the
# packages only when there is no npm, since Debian's would replace such a Node.js.
packages=(chromium fonts-noto-cjk python3)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
"$root/scripts/install-missing.sh" "${packages[@]}"

# npm ci wipes and reinstalls node_modules; skip it while the installed tree
# was made from the current lock file.
cd "$root/browser"
stamp=node_modules/.installed-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  npm ci --no-audit --no-fund
  echo "$want" >"$stamp"
fi
