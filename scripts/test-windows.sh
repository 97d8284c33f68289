#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests with MinGW-w64 into build-windows/, runs
# the unit tests and the Windows program tests under Wine with CTest, runs the programs from
# this side on a Korean list file name given with backslashes, then makes the .zip package
# and checks what it holds: both programs, needing no DLL beyond Windows' own, that convert
# the example to the Linux build's page. Installs the tools on Debian.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-missing.sh" g++-mingw-w64-x86-64-posix googletest wine64 unzip

build=$root/build-windows
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DTOVREL_BUILD_TESTS=ON >/dev/null
nice cmake --build "$build" -j2

# The same Wine set-up as CTest's (CMAKE_CROSSCOMPILING_EMULATOR in cmake/mingw-w64.cmake).
wine=$(sed -n 's/^TOVREL_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winedbg.exe=d
work=$(mktemp -d)
# Wine's server outlives the programs; stop ours before removing what it may hold open.
trap 'timeout 30 "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
# One server for the whole run: otherwise each program waits for the last one's to go. A
# server left by an interrupted run would keep it from starting.
mkdir -p "$WINEPREFIX"
timeout 30 "$wineserver" -k 2>/dev/null || true
"$wineserver" -p
# Each Wine run is bounded, so that a stuck Wine cannot hold up CI.
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 "$wine" wineboot --init
timeout 60 "$wine" cmd /c exit

echo "== Unit and program tests under Wine"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 --timeout 120

echo "== Windows programs run from Linux, and the .zip package"
wine=(timeout 120 "$wine")
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

mkdir -p "$work/maps.v2"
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

(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/packages/tovrel-*-windows-x64.zip)
unzip -Z1 "$zip" | sed 's|^[^/]*/||' | sort >"$work/zip-content"
for file in tovrel1.exe tovrel2.exe README.md docs/screenshot.png examples/family.lst \
  examples/showcase.lst examples/pictures/seoul.jpg examples/pages/hong.html; do
  check grep -qx "$file" "$work/zip-content"
done
check [ -z "$(grep -v -e '^examples/' -e '^docs/' -e '^README.md$' -e '^tovrel[12].exe$' \
  "$work/zip-content")" ]
# Unpacked where a user might: a folder with Korean letters, a space and an apostrophe.
unpacked="$work/내 프로그램's 폴더"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
unpacked=$(echo "$unpacked"/tovrel-*)
for program in tovrel1 tovrel2; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/$program.exe" | sed -n 's/^\tDLL Name: //p')
  echo "$program.exe needs: $(echo $dlls)"
  check [ -z "$(echo "$dlls" | grep -viE '^(kernel32|msvcrt|shell32|user32|advapi32)\.dll$')" ]
done
# Every program in the package carries its icon, version resource and manifest. Debian's
# python3 runs Debian's pefile, whatever python3 comes first on the PATH.
"$root/scripts/install-missing.sh" python3-pefile
check /usr/bin/python3 "$root/tests/windows_resources.py" \
  --version "$(basename "$zip" -windows-x64.zip | sed 's/^tovrel-//')" "$unpacked"/*.exe
check "${wine[@]}" "$unpacked/tovrel2.exe" "Z:${unpacked//\//\\}\\examples\\family.lst"
check cmp -s "$unpacked/examples/family.htm" "$root/tests/golden/family2.htm"
echo "package: $(basename "$zip"), $(stat -c %s "$zip") bytes"

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
