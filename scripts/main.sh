#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds both programs, converts
# the example list files with each of them, and serves the pages with the vis.js assets on
# this machine's loopback address until you press Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/setup-browser.sh"
"$root/scripts/build.sh" "$root/build"

# Each program writes its page beside the list file, so each edition gets its own folder.
pages=$root/build/pages
for program in tovrel2 tovrel1; do
  rm -rf "${pages:?}/$program"
  mkdir -p "$pages/$program"
  cp -R "$root/examples/." "$pages/$program/"
  for list in "$pages/$program"/*.lst; do
    "$root/build/$program" "$list"
    echo "main.sh: $program made ${list%.lst}.htm"
  done
done

exec "$root/scripts/serve.sh" "$pages"
