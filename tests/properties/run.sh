#!/usr/bin/env bash
# Checks properties of the pages of the committed fuzz seeds and of COUNT list files made by
# tests/reference/generate.py: every page converted by both programs begins and ends with
# the fixed parts of its edition, its scripts compile (node), and its graph section pushes
# exactly the nodes and edges of the list file, or of the notice or error graph in their
# place.
#
#   tests/properties/run.sh [BUILD_DIR [COUNT [SEED]]]    (defaults: build, 2000, 1)
#
# Installs nodejs from Debian when node is missing (as root).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-2000}
seed=${3:-1}
here=$root/tests/properties

command -v node >/dev/null 2>&1 || "$root/scripts/install-missing.sh" nodejs

work=$build/properties
rm -rf "$work"
mkdir -p "$work/seeds"
start=$(date +%s)
i=0
for seed_file in "$root"/tests/fuzz_corpus/*; do
  mkdir "$work/seeds/$i"
  cp "$seed_file" "$work/seeds/$i/"
  echo "$work/seeds/$i/$(basename "$seed_file")"
  i=$((i + 1))
done >"$work/manifest"
python3 "$root/tests/reference/generate.py" --seed "$seed" --count "$count" \
  --out "$work/generated" >>"$work/manifest"

python3 "$here/check_pages.py" "$build" "$work/jobs" <"$work/manifest"
node "$here/check_scripts.js" "$work/jobs"
echo "properties: $(wc -l <"$work/manifest") list files in $(($(date +%s) - start)) s"
