#!/usr/bin/env bash
# Times tovrel2 against a floor and a peer on generated list files of 10,000, 100,000 and
# 1,000,000 nodes with twice as many links. The floor is `cat` copying the page tovrel2
# wrote, and `cat` into a temporary file then `mv` over the copy, as tovrel2 replaces its
# page; the peer is Graphviz's `nop` reading the same graph as a DOT file and printing it
# back. Per size it prints the median wall time, the throughput, the ratios to both, the
# growth from the size before, and the peak memory against 3 × list file + 32 MiB; then the
# wall, user and system time and the page faults of tovrel2, of the baseline when one is
# given, and of the floors. The tables also go to build/bench/summary.md.
#
# Usage: bench/run.sh [--quick] [--no-big-nop] [--baseline PROGRAM] [NODES...]
#   NODES         sizes to run, in nodes (default: $BENCH_SIZES, or 10000 100000 1000000)
#   --quick       a trial: sizes 1000 and 10000 unless given, 2 timed runs, 1 memory run
#   --no-big-nop  leave nop out from 1,000,000 nodes up; otherwise it runs once there, in a
#                 hyperfine call of its own, since one run takes about a minute
#   --baseline PROGRAM  another build of tovrel2 (an earlier commit's, say) timed in the same
#                 hyperfine calls; its pages must be the same as tovrel2's
# Wall times are medians of 5 hyperfine runs after a warm-up (3 from 1,000,000 nodes up),
# user and system times their means; peak memory and page faults are the largest of 3 runs
# under GNU time (`time -v`), 1 run for the floors.
# BUILD_DIR (default build-release) holds the Release build of tovrel2. The list files and
# DOT files stay in build/bench/ and are written again only when their generator changes;
# the pages and the other outputs are removed once their size is measured.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

big=1000000
quick=false
big_nop=true
baseline=
sizes=()
usage() {
  echo "usage: bench/run.sh [--quick] [--no-big-nop] [--baseline PROGRAM] [NODES...]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=true ;;
    --no-big-nop) big_nop=false ;;
    --baseline)
      [ $# -ge 2 ] || usage
      baseline=$2
      shift
      ;;
    *[!0-9]* | '' | 0) usage ;;
    *) sizes+=("$1") ;;
  esac
  shift
done
if [ -n "$baseline" ]; then
  [ -x "$baseline" ] && [ -f "$baseline" ] || { echo "run.sh: no program $baseline" >&2; exit 2; }
  baseline=$(realpath "$baseline")
fi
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

# Runs the command that follows under GNU time -v, $1 times, and prints the largest maximum
# resident set size (KiB) and the largest number of page faults (minor and major) of the runs.
peak_and_faults() {
  local times=$1 out peak=0 faults=0 run_peak run_faults
  shift
  out=$(mktemp)
  for _ in $(seq "$times"); do
    /usr/bin/time -v -o "$out" "$@"
    run_peak=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$out")
    run_faults=$(awk -F': ' '/^\t(Major|Minor) .*page faults/ { n += $2 } END { print n }' "$out")
    [ "$run_peak" -gt "$peak" ] && peak=$run_peak
    [ "$run_faults" -gt "$faults" ] && faults=$run_faults
  done
  rm -f "$out"
  echo "$peak $faults"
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
  part=$base.copy.part baseline_page=$base.baseline.htm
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

  # Peak memory and page faults; these runs also write the page that cat copies and warm the
  # file cache. The baseline goes first, so that the page left is tovrel2's.
  if [ -n "$baseline" ]; then
    read -r baseline_peak baseline_faults < <(peak_and_faults "$memory_runs" "$baseline" "$list")
    mv "$page" "$baseline_page"
  fi
  read -r peak faults < <(peak_and_faults "$memory_runs" "$tovrel2" "$list")
  expect_counts "$page" "$nodes" "$links" \
    "$(grep -cx $'\t\tnodesArray.push({' "$page")" "$(grep -cx $'\t\tedgesArray.push({' "$page")"
  if [ -n "$baseline" ]; then
    cmp -s "$page" "$baseline_page" || fail "the baseline's page of $list differs from tovrel2's"
    rm -f "$baseline_page"
  fi
  read -r _ cat_faults < <(peak_and_faults 1 sh -c 'cat "$1" >"$2"' cat "$page" "$copy")
  read -r _ cat_mv_faults < <(peak_and_faults 1 sh -c 'cat "$1" >"$2" && mv "$2" "$3"' \
    cat+mv "$page" "$part" "$copy")

  # tovrel2, cat and nop in one hyperfine call, so that their ratios come from one stretch
  # of the machine's load; at the big sizes nop gets one run of its own, or none.
  rm -f "$data/times_${nodes}_nop.json"
  commands=(-n tovrel2 "$tovrel2 $list")
  [ -n "$baseline" ] && commands+=(-n baseline "$baseline $list")
  commands+=(-n cat "cat $page > $copy" -n cat+mv "cat $page > $part && mv $part $copy")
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
peak_kib=$peak
faults=$faults
baseline_peak_kib=${baseline_peak:-}
baseline_faults=${baseline_faults:-}
cat_faults=$cat_faults
cat_mv_faults=$cat_mv_faults
nop=$nop_mode
runs=$runs
EOF
  rm -f "$page" "$copy" "$part" "$nop_out"
  echo "$nodes nodes took $((SECONDS - started)) s"
done

version=$(git rev-parse --short HEAD 2>/dev/null || echo "an unknown commit")
git diff --quiet HEAD -- . 2>/dev/null || version+=" with changes"
cpu=$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)
{
  echo "tovrel2 at $version, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores of ${cpu:-unknown}"
  [ -z "$baseline" ] || echo "baseline: $baseline"
  echo
  python3 bench/summary.py "$data" "${sizes[@]}"
} >"$data/summary.md"
echo
cat "$data/summary.md"
