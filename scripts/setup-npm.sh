#!/usr/bin/env bash
# Installs the npm packages of browser/ (vis-network, vis-data and esbuild, of which the build
# makes the asset tree's vis.js, vis 4.21.0 as the viewer benchmark's baseline, and
# playwright-core for the browser tests), pinned by browser/package-lock.json,
# with node and npm from Debian when they are missing. A second run only checks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

command -v npm >/dev/null 2>&1 || "$root/scripts/install-missing.sh" nodejs npm

# npm ci wipes and reinstalls node_modules; skip it while the installed tree was made from the
# current lock file.
cd "$root/browser"
stamp=node_modules/.installed-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  npm ci --no-audit --no-fund
  echo "$want" >"$stamp"
fi
