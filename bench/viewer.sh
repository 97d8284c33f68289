#!/usr/bin/env bash
# The viewer benchmark: the pages that tovrel2 writes for generated list files, drawn in
# headless Chromium by vis 4.21.0, by stock vis-network 10.1.5 (the asset tree's bundle made
# without the patches, into build/bench/stock/) and by the asset tree's patched vis-network,
# one after the other in one run (bench/viewer.mjs). For random graphs of N nodes and 1.5 N
# links (bench/make_big_list.py) the free layout; for family trees (bench/make_family_list.py)
# the free layout and the Vertical and Horizontal buttons. It measures the first drawing,
# frames per second while moving, the time to rest (from the navigation, or from a button's
# click to the tree drawn and to its rest), the frames and main-thread time at rest, the
# resting layouts' overlaps and spread of edge lengths beside stock vis-network's own
# stabilize() on the same page, and the peak heap, with the machine's load beside each row.
# Prints the tables and writes them to build/bench/viewer-summary.md, every figure to
# build/bench/viewer-results.json.
#
# Usage: bench/viewer.sh [--quick] [--sizes N,...] [--families N,...] [--tree-families N,...]
#          [--views free,UD,LR] [--libraries KEY,...] [--library KEY=DIST]...
#          [--rest-limit S] [--old-rest-limit S] [--first-limit S] [--no-reference]
#   --sizes          random graphs, in the free layout (default 2000,5000)
#   --families       family trees in all three views (default 200,1000)
#   --tree-families  family trees in the Vertical and Horizontal views alone (default 3000)
#   --views          of free, UD (Vertical) and LR (Horizontal): the views measured
#   --libraries      of old (vis 4.21.0), stock, tree, and the KEYs of --library: the columns
#   --library        another build's dist/ folder as one more column, say main's before a change
#   --rest-limit     seconds the rest is waited for after the drawing (default 300)
#   --old-rest-limit the same for vis 4.21.0 (default 60)
#   --first-limit    seconds a first drawing or a tree is waited for (default 300)
#   --no-reference   without stabilize()'s layouts
#   --quick          family 1000 alone, the rest waited for 60 s (vis 4.21.0 30 s)
# An empty list (--sizes '') measures none of that kind. VIEWER_DIST puts another build of the
# asset tree's dist/ in the tree's place. A full run takes about 100 minutes while nothing
# comes to rest (the limits), --quick about 10.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup-browser.sh
[ -x build/tovrel2 ] && [ -s build/assets/dist/vis.js ] || scripts/build.sh
node browser/vis-bundle/build.mjs build/bench/stock --stock
exec node bench/viewer.mjs "$@"
