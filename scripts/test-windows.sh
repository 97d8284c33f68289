#!/usr/bin/env bash
# Builds the Windows programs with MinGW-w64 and runs them under Wine: a Korean list file
# name given with backslashes, a page replaced in place, and a list file whose page is
# itself by the file system's case-insensitive test. Installs both tools on Debian.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing=()
for package in g++-mingw-w64-x86-64-posix wine64; do
  [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = 'install ok installed' ] ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=$root/build-windows
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVREL_BUILD_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_EXE_LINKER_FLAGS=-static >/dev/null
cmake --build "$build"

work=$(mktemp -d)
export WINEDEBUG=-all WINEPREFIX=$work/prefix
# A first start prepares the prefix; the time limit keeps a stuck Wine from holding up CI.
wine=(timeout 300 /usr/lib/wine/wine64)
# Wine's server outlives the programs by a few seconds; stop ours before removing its prefix.
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/maps.v2"
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

list="$work/maps.v2/가족.목록.lst"
cp "$root/examples/family.lst" "$list"
echo 'old page' >"$work/maps.v2/가족.htm"
windowsPath="Z:${list//\//\\}"
check "${wine[@]}" "$build/tovrel2.exe" "$windowsPath"
check cmp -s "$work/maps.v2/가족.htm" "$root/tests/golden/family2.htm"
check "${wine[@]}" "$build/tovrel1.exe" "$windowsPath"
check cmp -s "$work/maps.v2/가족.htm" "$root/tests/golden/family1.htm"

cp "$root/examples/family.lst" "$work/maps.v2/own.HTM"
status=0
(cd "$work" && "${wine[@]}" "$build/tovrel2.exe" 'maps.v2\own.HTM' 2>"$work/err") || status=$?
check [ "$status" -eq 1 ]
check grep -q "^tovrel2: list file is its own page: 'maps.v2\\\\own.HTM': " "$work/err"
check cmp -s "$work/maps.v2/own.HTM" "$root/examples/family.lst"
check [ -z "$(find "$work/maps.v2" -name '*.tmp')" ]

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
