#!/usr/bin/env bash
# Serves vis.js and folders of pages with tovrel-serve at the default asset base address,
# http://localhost:8213, so that pages written by tovrel2 and tovrel1 can be opened in a
# browser on this machine.
#
#   scripts/serve.sh [PAGES_DIR...]
#
# Published: vis.js (vis-network) under /Graph/vis/dist/, the preview picture under
# /Graph/vis/img/tovrel.jpg (the asset tree beside build/tovrel-serve), and each PAGES_DIR
# under /pages/<its name>/. Without a PAGES_DIR the example list files of examples/ are
# converted by both programs into build/examples/ and served as /pages/tovrel2/ and
# /pages/tovrel1/. tovrel-serve prints the address of every page; Ctrl-C stops it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

for program in tovrel2 tovrel1 tovrel-serve; do
  if [ ! -x "$build/$program" ]; then
    echo "serve.sh: building the programs" >&2
    "$root/scripts/build.sh" >&2
    break
  fi
done

pages=("$@")
if [ $# -eq 0 ]; then
  for program in tovrel2 tovrel1; do
    out="$build/examples/$program"
    rm -rf "$out"
    mkdir -p "$out"
    cp -R "$root/examples/." "$out/"
    for list in "$out"/*.lst; do
      (cd "$out" && "$build/$program" "$(basename "$list")")
    done
    pages+=("$out")
  done
fi

exec "$build/tovrel-serve" "${pages[@]}"
