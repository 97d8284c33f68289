#!/usr/bin/env bash
# Serves the asset server's content and folders of pages on loopback, at the
# default asset base address http://localhost:8213, so that pages written by
# tovrel2 and tovrel1 can be opened in a browser on this machine.
#
#   scripts/serve.sh [PAGES_DIR...]
#
# Published: vis.js 4.21.0 (browser/node_modules/vis/dist, from npm) under
# /Graph/vis/dist/, the preview picture under /Graph/vis/img/tovrel.jpg, and
# each PAGES_DIR under /pages/<its name>/. Without a PAGES_DIR the example list
# files of examples/ are converted by both programs into build/examples/ and
# served as /pages/tovrel2/ and /pages/tovrel1/.
#
# The served tree is made of symbolic links under build/serve/; the server is
# Python's http.server bound to 127.0.0.1 only. Stop it with Ctrl-C.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=8213
tree="$root/build/serve"
dist="$root/browser/node_modules/vis/dist"

if [ ! -f "$dist/vis.js" ]; then
  echo "serve.sh: vis.js is not installed; run scripts/setup-browser.sh (or npm ci in browser/)" >&2
  exit 1
fi
if ! python3 -c "import socket; socket.create_server(('127.0.0.1', $port)).close()" 2>/dev/null; then
  echo "serve.sh: port $port on 127.0.0.1 is in use (is serve.sh already running?)" >&2
  exit 1
fi

pages=()
names=()
if [ $# -eq 0 ]; then
  if [ ! -x "$root/build/tovrel2" ] || [ ! -x "$root/build/tovrel1" ]; then
    echo "serve.sh: building the programs" >&2
    "$root/scripts/build.sh" >&2
  fi
  for program in tovrel2 tovrel1; do
    out="$root/build/examples/$program"
    rm -rf "$out"
    mkdir -p "$out"
    cp -R "$root/examples/." "$out/"
    for list in "$out"/*.lst; do
      (cd "$out" && "$root/build/$program" "$(basename "$list")")
    done
    pages+=("$out")
    names+=("$program")
  done
else
  for dir in "$@"; do
    if [ ! -d "$dir" ]; then
      echo "serve.sh: $dir is not a folder" >&2
      exit 1
    fi
    dir=$(cd "$dir" && pwd)
    name=$(basename "$dir")
    # Two folders of the same name are told apart by a number.
    base=$name
    n=2
    while printf '%s\n' "${names[@]}" | grep -qxF -- "$name"; do
      name="$base-$n"
      n=$((n + 1))
    done
    pages+=("$dir")
    names+=("$name")
  done
fi

rm -rf "$tree"
mkdir -p "$tree/Graph/vis/img" "$tree/pages"
ln -s "$dist" "$tree/Graph/vis/dist"
ln -s "$root/assets/tovrel.jpg" "$tree/Graph/vis/img/tovrel.jpg"
for i in "${!pages[@]}"; do
  ln -s "${pages[$i]}" "$tree/pages/${names[$i]}"
done

echo "Serving on http://localhost:$port/ (127.0.0.1 only); Ctrl-C stops."
echo "Assets: http://localhost:$port/Graph/vis/dist/vis.js"
for i in "${!pages[@]}"; do
  echo "Pages from ${pages[$i]}:"
  echo "  http://localhost:$port/pages/$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "${names[$i]}")/"
  while IFS= read -r -d '' page; do
    python3 -c 'import sys, urllib.parse; print("  http://localhost:%s/pages/%s" % (sys.argv[1], urllib.parse.quote(sys.argv[2])))' \
      "$port" "${names[$i]}/${page#"${pages[$i]}"/}"
  done < <(find "${pages[$i]}" -maxdepth 1 -name '*.htm' -print0 | sort -z)
done

exec python3 -u -m http.server "$port" --bind 127.0.0.1 --directory "$tree"
