#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds both programs, then
# serve.sh converts the example list files with each of them and serves the pages with the
# vis.js assets on this machine's loopback address until you press Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/setup-browser.sh"
"$root/scripts/build.sh"
exec "$root/scripts/serve.sh"
