#!/usr/bin/env bash
# The viewer benchmark: the pages that tovrel2 writes for generated list files (random
# graphs of N nodes and 1.5 N links, bench/make_big_list.py), drawn in headless Chromium by
# vis 4.21.0 and by the asset tree's vis-network in one run (bench/viewer.mjs): time to the
# first drawing, frames per second in the 5 s after it, time until the network stops moving
# (at most 60 s), peak JavaScript heap of the page, and the ratios. Prints the table and
# writes it to build/bench/viewer-summary.md.
#
# Usage: bench/viewer.sh [--sizes N,N,...]
#   --sizes  node counts (default 500,1000,2000,5000,10000; vis 4.21.0 alone takes minutes
#            at 5,000 and more, so --sizes 500,1000,2000 is the quick run)
# VIEWER_FIRST_LIMIT_S (default 300) bounds the wait for a first drawing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: bench/viewer.sh [--sizes N,N,...]" >&2
  exit 2
}
sizes=500,1000,2000,5000,10000
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) [[ ${2:-} =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]] || usage; sizes=$2; shift 2 ;;
    *) usage ;;
  esac
done
cd "$root"
scripts/setup-browser.sh
[ -x build/tovrel2 ] && [ -s build/assets/dist/vis.js ] || scripts/build.sh

pages=build/bench/viewer
mkdir -p "$pages"
IFS=, read -ra counts <<<"$sizes"
for n in "${counts[@]}"; do
  python3 bench/make_big_list.py "$n" $((n * 3 / 2)) "$pages/nodes-$n.lst"
  (cd "$pages" && "$root/build/tovrel2" "nodes-$n.lst")
done

summary=build/bench/viewer-summary.md
node bench/viewer.mjs "$pages" "$summary" "${counts[@]}"
echo
cat "$summary"
echo "(written to $summary)"
