#!/bin/sh
# Times both programs on a generated list file of 1,000,000 nodes and 2,000,000 links and
# prints the wall time, the peak memory and the size of the page.
#
# Usage: bench/run.sh [N_NODES [N_LINKS]]
# BUILD_DIR (default build-release) holds a Release build made here when it is missing or
# out of date; the list file and its page go to build/bench/.
set -eu

cd "$(dirname "$0")/.."
nodes=${1:-1000000}
links=${2:-2000000}
build=${BUILD_DIR:-build-release}
data=build/bench
list=$data/big_${nodes}_${links}.lst
page=$data/big_${nodes}_${links}.htm

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVREL_BUILD_TESTS=OFF
fi
cmake --build "$build" -j2 --target tovrel1 tovrel2

mkdir -p "$data"
if [ ! -f "$list" ]; then
  echo "writing $list"
  python3 bench/make_big_list.py "$nodes" "$links" "$list"
fi
echo "list file: $(wc -c <"$list") bytes, $(wc -l <"$list") lines"

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 1 --runs 5 \
    -n tovrel2 "$build/tovrel2 $list" \
    -n tovrel1 "$build/tovrel1 $list"
else
  echo "hyperfine not found (apt-get install hyperfine); timing one run each"
fi

for program in tovrel2 tovrel1; do
  /usr/bin/time -f "$program: %e s wall, %U s user, %S s system, %M KiB peak memory" \
    "$build/$program" "$list"
  echo "$program: page $(wc -c <"$page") bytes"
done
