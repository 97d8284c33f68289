#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests with MinGW-w64 into build-windows/, runs
# the unit tests and the Windows program tests under Wine with CTest, runs the programs from
# this side on a Korean list file name given with backslashes, then makes the .zip package
# and checks what it holds: the three programs, needing no DLL beyond Windows' own, that
# convert the example to the Linux build's page, the files of the asset tree's list
# (build-windows/asset-tree.txt) and no others, and tovrel-serve.exe, run from the package
# unpacked into a Korean folder with a space, serving every asset byte for byte, refusing
# paths with "..\" and drive letters, and serving the page that tovrel2.exe wrote so that it
# draws in Chromium. Installs the tools on Debian.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/support/lib.sh
. "$root/tests/support/lib.sh"
# wixl and msitools build the .msi, python3-markdown the guides as pages.
"$root/scripts/install-missing.sh" g++-mingw-w64-x86-64-posix googletest wine64 unzip libboost-dev \
  nlohmann-json3-dev curl locales wixl msitools python3-markdown
"$root/scripts/setup-browser.sh"  # Chromium, and vis-network for the asset tree

build=$root/build-windows
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DTOVREL_BUILD_TESTS=ON >/dev/null
nice cmake --build "$build" -j2

# The same Wine set-up as CTest's (CMAKE_CROSSCOMPILING_EMULATOR in cmake/mingw-w64.cmake).
wine=$(sed -n 's/^TOVREL_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winedbg.exe=d
work=$(mktemp -d)
serve_pids=()
# Wine's server outlives the programs; stop ours before removing what it may hold open.
trap 'for pid in "${serve_pids[@]}"; do kill "$pid" 2>/dev/null; done
  timeout 30 "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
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
wine_program=$wine
wine=(timeout 120 "$wine")
assets=$(asset_files "$build")
library=$(asset_library "$build")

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
# The programs sit at the top of the .zip, so that unpacked to C:\tovrel they are where the
# guides say.
unzip -Z1 "$zip" | sort >"$work/zip-content"
for file in tovrel1.exe tovrel2.exe tovrel-serve.exe tovrel-tray.exe README.md README.txt \
  README.html docs/README.ko.html docs/screenshot.png \
  docs/README.ko.md docs/ko-family.png docs/ko-family-error.png examples/family-ko.lst \
  docs/live-findings.png docs/ko-live-findings.png docs/testing.md docs/performance.md \
  examples/family.lst examples/showcase.lst examples/pictures/seoul.jpg examples/pages/hong.html; do
  check grep -qx "$file" "$work/zip-content"
done
# Every picture the guides show, and every example that README.txt names.
while IFS= read -r picture; do check grep -qx "$picture" "$work/zip-content"; done \
  < <(guide_pictures "$root")
names_every_example() {
  local example
  for example in $(grep -o '^examples/[^/]*\.lst$' "$work/zip-content"); do
    unzip -p "$zip" README.txt | grep -qF "${example#examples/}" || { echo "README.txt names no $example"; return 1; }
  done
}
check names_every_example
# The asset tree: the files of its list, and no others.
check diff <(grep '^assets/.*[^/]$' "$work/zip-content") <(sed 's|^|assets/|' <<<"$assets" | sort)
check [ -z "$(grep -v -e '^examples/' -e '^docs/' -e '^assets/' -e '^README.md$' \
  -e '^README.txt$' -e '^README.html$' -e '^tovrel[12].exe$' -e '^tovrel-serve.exe$' \
  -e '^tovrel-tray.exe$' "$work/zip-content")" ]
# The Windows guide is UTF-8 with a byte-order mark and CRLF line ends, for Notepad.
check [ "$(unzip -p "$zip" README.txt | head -c 3 | od -An -tx1 | tr -d ' ')" = efbbbf ]
every_line_ends_in_crlf() { ! unzip -p "$zip" README.txt | grep -qv $'\r$'; }
check every_line_ends_in_crlf
# Unpacked where a user might: a folder with Korean letters, a space and an apostrophe.
unpacked="$work/내 프로그램's 폴더"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
for program in tovrel1 tovrel2 tovrel-serve tovrel-tray; do
  # Only DLLs of Windows itself (bcrypt: its random numbers, since Vista; ole32: the shell's
  # memory, for the user's folders).
  dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/$program.exe" | sed -n 's/^\tDLL Name: //p')
  echo "$program.exe needs: $(echo $dlls)"
  check [ -z "$(echo "$dlls" |
    grep -viE '^(kernel32|msvcrt|shell32|user32|advapi32|bcrypt|ws2_32|mswsock|ole32)\.dll$')" ]
done
# Every program in the package carries its icon, version resource and manifest. Debian's
# python3 runs Debian's pefile, whatever python3 comes first on the PATH.
"$root/scripts/install-missing.sh" python3-pefile
# tovrel-tray.exe also carries the list files' icon and Explorer's words for them, from the
# catalogue.
check /usr/bin/python3 "$root/tests/windows_resources.py" \
  --version "$(basename "$zip" -windows-x64.zip | sed 's/^tovrel-//')" \
  --more tovrel-tray.exe="$root/windows/tray.rc.in" "$unpacked"/*.exe
check "${wine[@]}" "$unpacked/tovrel2.exe" "Z:${unpacked//\//\\}\\examples\\family.lst"
check cmp -s "$unpacked/examples/family.htm" "$root/tests/golden/family2.htm"

# The guides' own steps, word for word: unpacked to C:\tovrel, the command of the README.
drive_c=$WINEPREFIX/drive_c
rm -rf "$drive_c/tovrel" "$drive_c/maps"
mkdir -p "$drive_c/tovrel" "$drive_c/maps"
unzip -q "$zip" -d "$drive_c/tovrel"
cp "$root/examples/family.lst" "$drive_c/maps/family.lst"
check "${wine[@]}" 'C:\tovrel\tovrel2.exe' 'C:\maps\family.lst'
check cmp -s "$drive_c/maps/family.htm" "$root/tests/golden/family2.htm"
for guide in README.md windows/README.txt; do
  check grep -qF 'C:\tovrel\tovrel2.exe C:\maps\family.lst' "$root/$guide"
done
rm -rf "$drive_c/tovrel" "$drive_c/maps"

echo "== tovrel-serve.exe from the package"
# Starts the unpacked tovrel-serve.exe under Wine with the arguments given; sets serve_origin
# to the address its first line names, or fails.
start_serve() {
  local log=$1
  shift
  timeout 600 "$wine_program" "$unpacked/tovrel-serve.exe" "$@" </dev/null >"$log" 2>&1 &
  serve_pids+=($!)
  serve_origin=$(serving_origin "$log" "${serve_pids[-1]}")
}
status_of() { curl -s -o /dev/null -w '%{http_code}' --path-as-is "$serve_origin$1"; }
pages="Z:${unpacked//\//\\}\\examples"
if start_serve "$work/serve.log" --listen 127.0.0.1:0 "$pages"; then
  check grep -q "^  $library from Z:.*assets: " "$work/serve.log"
  while IFS= read -r file; do
    check_asset() { curl -sf "$serve_origin/Graph/vis/$1" | cmp -s - "$build/assets/$1"; }
    check check_asset "$file"
  done <<<"$assets"
  check [ "$(status_of /pages/examples/family.htm)" = 200 ]
  # README.md and the programs sit beside the asset tree and the folder of pages.
  for path in '/Graph/vis/..\README.md' '/Graph/vis/dist\..\..\README.md' \
    '/Graph/vis/..%5CREADME.md' '/Graph/vis/..%5c..%5ctovrel2.exe' '/pages/examples/..\README.md' \
    '/pages/examples/..%5Ctovrel-serve.exe' '/Graph/vis/C:/windows/win.ini' \
    '/Graph/vis/C:%5Cwindows%5Cwin.ini' '/Graph/vis/c:\windows\win.ini' \
    "/Graph/vis/Z:$(sed 's| |%20|g; s|/|%5C|g' <<<"$unpacked")%5CREADME.md" \
    '/pages/examples/C:%2Fwindows%2Fwin.ini' \
    '/Graph/vis/dist/vis.js::$DATA' '/Graph/vis/DIST/VIS.JS.' '/pages/examples/CON' \
    '/pages/examples/nul.htm'; do
    check [ "$(status_of "$path")" = 404 ]
  done
  # A second one on the same port is refused with its one line.
  port=${serve_origin##*:}
  status=0
  "${wine[@]}" "$unpacked/tovrel-serve.exe" --listen "127.0.0.1:$port" </dev/null >/dev/null \
    2>"$work/taken.err" || status=$?
  check [ "$status" -eq 1 ]
  check grep -qxF "tovrel-serve: cannot listen on 127.0.0.1:$port: address in use (is tovrel-serve already running?)" \
    <(tr -d '\r' <"$work/taken.err")
else
  check false
fi

# The page tovrel2.exe wrote, opened from disk, draws against tovrel-serve.exe at the page's
# asset base; where that port is taken on this machine, through the free port above instead.
if ! (exec 3<>/dev/tcp/127.0.0.1/8213) 2>/dev/null && start_serve "$work/serve-8213.log"; then
  check node "$root/browser/tools/check-drawing.mjs" "$unpacked/examples/family.htm"
else
  echo "port 8213 is taken here: the drawing goes to $serve_origin instead"
  check node "$root/browser/tools/check-drawing.mjs" "$unpacked/examples/family.htm" "$serve_origin"
fi
echo "package: $(basename "$zip"), $(stat -c %s "$zip") bytes"
# The guides as pages: each link to a heading leads to one.
check /usr/bin/python3 "$root/tools/guide_html.py" --check "$unpacked/README.html" \
  "$unpacked/docs/README.ko.html"
msi=$(ls "$build"/packages/tovrel-*-windows-x64.msi)
echo "package: $(basename "$msi"), $(stat -c %s "$msi") bytes"

checks_done windows
