#!/usr/bin/env bash
# Save to redraw of tovrel-serve's live page: in headless Chromium, the time from a save of
# the list file to the drawing of the network that shows it, the median and the 95th
# percentile over 50 saves, for each scenario of bench/live.mjs (the live page of
# examples/family.lst in 1 and in 20 tabs, with a label changed, a node added or 2,000 nodes
# added on every save; and 20 saves of a label in a family tree of 2,000 people shown in the
# Vertical view). Prints the table and writes it to build/bench/live-summary.md.
#
# Usage: bench/live.sh [--saves N] [--only TEXT] [--no-rest] [TOVREL_SERVE]
#   TOVREL_SERVE  the program to time (default build/tovrel-serve, built when missing)
#   --saves N     saves per scenario (default 50), after one that is not counted
#   --only TEXT   only the scenarios whose name holds TEXT ("20 tabs", "label change", "Vertical")
#   --no-rest     each save as soon as the last is drawn, not once the tabs' networks are at
#                 rest (at most 5 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: bench/live.sh [--saves N] [--only TEXT] [--no-rest] [TOVREL_SERVE]" >&2
  exit 2
}
saves=50 serve= only= rest=rest
while [ $# -gt 0 ]; do
  case $1 in
    --saves) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; saves=$2; shift 2 ;;
    --only) [ $# -ge 2 ] || usage; only=$2; shift 2 ;;
    --no-rest) rest=no-rest; shift ;;
    -*) usage ;;
    *) serve=$(realpath -- "$1"); shift ;;
  esac
done
cd "$root"
scripts/setup-browser.sh
if [ -z "$serve" ]; then
  serve=$root/build/tovrel-serve
  [ -x "$serve" ] || scripts/build.sh
fi
[ -x "$serve" ] || { echo "live.sh: no program at $serve" >&2; exit 1; }

summary=build/bench/live-summary.md
node bench/live.mjs "$serve" "$summary" "$saves" "$only" "$rest"
echo
cat "$summary"
echo "(written to $summary)"
