#!/usr/bin/env bash
# Times tovrel2 against a floor and a peer on generated list files of 10,000, 100,000 and
# 1,000,000 nodes with twice as many links. The floor is `cat` copying the page tovrel2
# wrote; the peer is Graphviz's `nop` reading the same graph as a DOT file and printing it
# back. Per size it prints the median wall time, the throughput, the ratios to both, the
# growth from the size before, and the peak memory against 3 × list file + 32 MiB; the
# summary table also goes to build/bench/summary.md.
#
# Usage: bench/run.sh [--quick] [--no-big-nop] [NODES...]
#   NODES         sizes to run, in nodes (default: $BENCH_SIZES, or 10000 100000 1000000)
#   --quick       a trial: sizes 1000 and 10000 unless given, 2 timed runs, 1 memory run
#   --no-big-nop  leave nop out from 1,000,000 nodes up; otherwise it runs once there, in a
#                 hyperfine call of its own, since one run takes about a minute
# Timings are medians of 5 hyperfine runs after a warm-up (3 from 1,000,000 nodes up); peak
# memory is the largest of 3 runs under GNU time.
# BUILD_DIR (default build-release) holds the Release build of tovrel2. The list files and
# DOT files stay in build/bench/ and are written again only when their generator changes;
# the pages and the other outputs are removed once their size is measured.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

big=1000000
quick=false
big_nop=true
sizes=()
for arg in "$@"; do
  case $arg in
    --quick) quick=true ;;
    --no-big-nop) big_nop=false ;;
    *[!0-9]* | '' | 0) echo "usage: bench/run.sh [--quick] [--no-big-nop] [NODES...]" >&2; exit 2 ;;
    *) sizes+=("$arg") ;;
  esac
done
if [ ${#sizes[@]} -eq 0 ]; then
  if $quick; then sizes=(1000 10000); else read -ra sizes <<<"${BENCH_SIZES:-10000 100000 1000000}"; fi
fi
if $quick; then
  timed_runs=2 big_runs=2 warmup=0 memory_runs=1
else
  timed_runs=5 big_runs=3 warmup=1 memory_runs=3
fi

install_missing() {
  scripts/install-missing.sh graphviz hyperfine time python3 cmake ninja-build g++
}

# Makes the file $1 by running the command that follows with "$1.part" added as its last
# argument, then renames it, so that an interrupted run leaves no half file in the cache.
write_cached() {
  local out=$1
  shift
  "$@" "$out.part"
  mv "$out.part" "$out"
}

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

expect_counts() {  # what nodes links actual_nodes actual_links
  [ "$2 $3" = "$4 $5" ] || fail "$1 holds $4 nodes and $5 edges, not $2 and $3"
}

install_missing
build=${BUILD_DIR:-build-release}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVREL_BUILD_TESTS=OFF
fi
cmake --build "$build" -j2 --target tovrel2
tovrel2=$build/tovrel2

data=build/bench
mkdir -p "$data"
for nodes in "${sizes[@]}"; do
  links=$((2 * nodes))
  base=$data/big_${nodes}_${links}
  runs=$([ "$nodes" -ge "$big" ] && echo "$big_runs" || echo "$timed_runs")
  list=$base.lst page=$base.htm copy=$base.copy.htm dot=$base.dot nop_out=$base.nop.dot
  started=$SECONDS
  echo
  echo "== $nodes nodes, $links links"

  if [ ! -f "$list" ] || [ bench/make_big_list.py -nt "$list" ]; then
    echo "writing $list"
    write_cached "$list" python3 bench/make_big_list.py "$nodes" "$links"
  fi
  if [ ! -f "$dot" ] || [ "$list" -nt "$dot" ] || [ bench/list_to_dot.py -nt "$dot" ]; then
    echo "writing $dot"
    write_cached "$dot" python3 bench/list_to_dot.py "$list"
  fi
  # shellcheck disable=SC2046 # two numbers
  expect_counts "$dot" "$nodes" "$links" $(awk -f bench/count_dot.awk "$dot")

  # Peak memory; these runs also write the page that cat copies and warm the file cache.
  peaks=()
  for _ in $(seq "$memory_runs"); do
    /usr/bin/time -f %M -o "$base.peak" "$tovrel2" "$list"
    peaks+=("$(cat "$base.peak")")
  done
  rm -f "$base.peak"
  expect_counts "$page" "$nodes" "$links" \
    "$(grep -cx $'\t\tnodesArray.push({' "$page")" "$(grep -cx $'\t\tedgesArray.push({' "$page")"

  # tovrel2, cat and nop in one hyperfine call, so that their ratios come from one stretch
  # of the machine's load; at the big sizes nop gets one run of its own, or none.
  rm -f "$data/times_${nodes}_nop.json"
  commands=(-n tovrel2 "$tovrel2 $list" -n cat "cat $page > $copy")
  nop_mode=same
  if [ "$nodes" -ge "$big" ]; then
    nop_mode=$($big_nop && echo once || echo skipped)
  fi
  [ "$nop_mode" = same ] && commands+=(-n nop "nop $dot > $nop_out")
  hyperfine --runs "$runs" --warmup "$warmup" --export-json "$data/times_$nodes.json" \
    "${commands[@]}"
  if [ "$nop_mode" = once ]; then
    echo "nop at $nodes nodes: a single run in a hyperfine call of its own"
    hyperfine --runs 1 --export-json "$data/times_${nodes}_nop.json" -n nop "nop $dot > $nop_out"
  fi
  if [ "$nop_mode" != skipped ]; then
    # shellcheck disable=SC2046 # two numbers
    expect_counts "nop's output" "$nodes" "$links" $(awk -f bench/count_dot.awk "$nop_out")
  fi
  cmp -s "$page" "$copy" || fail "the copy of $page differs from it"

  cat >"$data/big_$nodes.meta" <<EOF
links=$links
list_bytes=$(wc -c <"$list")
page_bytes=$(wc -c <"$page")
peak_kib=${peaks[*]}
nop=$nop_mode
runs=$runs
EOF
  rm -f "$page" "$copy" "$nop_out"
  echo "$nodes nodes took $((SECONDS - started)) s"
done

version=$(git rev-parse --short HEAD 2>/dev/null || echo "an unknown commit")
git diff --quiet HEAD -- . 2>/dev/null || version+=" with changes"
cpu=$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)
{
  echo "tovrel2 at $version, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores of ${cpu:-unknown}"
  echo
  python3 bench/summary.py "$data" "${sizes[@]}"
} >"$data/summary.md"
echo
cat "$data/summary.md"
