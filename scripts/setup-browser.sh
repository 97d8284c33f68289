#!/usr/bin/env bash
# Installs what the browser tests need on a Debian machine: Chromium, the CJK
# fonts the pages ask for, Python (its http.server serves the test trees of
# browser/lib/harness.mjs) and, through setup-npm.sh, the npm packages of
# browser/ (vis.js for the asset tree, playwright-core to drive Chromium). Run
# as root on a fresh machine; a second run only checks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing=()
[ -x /usr/bin/chromium ] || missing+=(chromium)
[ "$(dpkg-query -W -f='${Status}' fonts-noto-cjk 2>/dev/null)" = 'install ok installed' ] ||
  missing+=(fonts-noto-cjk)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup-browser.sh: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  echo "setup-browser.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

"$root/scripts/setup-npm.sh"
