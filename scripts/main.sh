#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed (the npm packages too), builds the
# programs, then serve.sh converts the example list files with tovrel2 and tovrel1 and
# serves the pages with tovrel-serve on this machine's loopback address until you press
# Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/scripts/serve.sh"
