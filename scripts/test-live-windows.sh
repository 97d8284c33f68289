#!/usr/bin/env bash
# Runs tovrel-serve.exe under Wine on a list file in a Korean folder with a space, and checks
# that its live page is served, that a save of the list file is told to a request held open
# for the next change, that the page's WebSocket opens for its own page only, and that a
# broken link is printed with its line. Each is waited for
# with a generous limit; how long the save took to be told is printed, not checked.
# Cross-builds tovrel-serve.exe into build-windows/ (as test-windows.sh does) and installs the
# tools on Debian.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/support/lib.sh
. "$root/tests/support/lib.sh"
"$root/scripts/install-missing.sh" g++-mingw-w64-x86-64-posix googletest wine64 libboost-dev nlohmann-json3-dev curl python3
"$root/scripts/setup-npm.sh"  # vis-network for the asset tree

build=$root/build-windows
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DTOVREL_BUILD_TESTS=ON >/dev/null
nice cmake --build "$build" -j2 --target tovrel-serve

wine=$(sed -n 's/^TOVREL_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winedbg.exe=d
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 "$wine" wineboot --init

work=$(mktemp -d)
serve_pid=
trap '[ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null; rm -rf "$work"' EXIT
folder="$work/가족 지도"
mkdir -p "$folder"
cp "$root/examples/family.lst" "$folder/가족.lst"
windowsPath="Z:${folder//\//\\}\\가족.lst"
port=$(free_port)
timeout 600 "$wine" "$build/tovrel-serve.exe" --no-browser --listen "127.0.0.1:$port" \
  "$windowsPath" >"$work/out.txt" 2>&1 &
serve_pid=$!
# Wine's first start of a program in a fresh prefix may take a minute.
WAIT_SECONDS=120 wait_for grep -q 'stops it' "$work/out.txt" || true
# The address holds a secret part of this run, which the banner gives.
page=$(grep -a -o "http://127.0.0.1:$port/live/[0-9a-f]*/%EA%B0%80%EC%A1%B1.htm" "$work/out.txt" |
  head -n 1)
# Read whole before it is looked at: grep -q leaves at the first match, and a curl still
# writing the page would fail on the closed pipe.
curl -sf "$page" >"$work/page.htm" || true
grep -q 'var tovrelLiveState = {"version":1,"kind":"graph",' "$work/page.htm" ||
  { echo "FAILED: no live page at $page"; cat "$work/out.txt"; exit 1; }
# A request held open for the next change, as the live page sends it; the server answers
# "same" when it has held one for a while with no change, and then it is asked again.
ask_for_change() { curl -sf -m 60 "$page.events?since=1" >"$work/event.txt" || true; }
# "graph 2", "same 1": the kind and version of the event (one JSON object) in event.txt.
event_is() {
  python3 -c 'import json, sys; e = json.load(open(sys.argv[1])); print(e["kind"], e["version"])' \
    "$work/event.txt" 2>/dev/null || echo none
}
ask_for_change &
held=$!
sleep 0.5
sed -i 's/^#LINK$/p3 Person Hong_Sim\n#LINK/' "$folder/가족.lst"
started=$(date +%s%N)
wait "$held"
told=$((($(date +%s%N) - started) / 1000000))
deadline=$((SECONDS + WAIT_SECONDS))
while [ "$(event_is)" = 'same 1' ] && [ "$SECONDS" -lt "$deadline" ]; do
  ask_for_change
  told=$((($(date +%s%N) - started) / 1000000))
done
if [ "$(event_is)" = 'graph 2' ] && grep -q "id: 'p3'" "$work/event.txt"; then
  echo "tovrel-serve.exe told the save of a list file in '가족 지도' after $told ms"
else
  echo "FAILED: the save was not told:"; cat "$work/event.txt" "$work/out.txt"; exit 1
fi
# The live page's WebSocket opens for a page of the server itself, and for no other origin.
upgrade() {
  curl -s -i -m 5 -H 'Connection: Upgrade' -H 'Upgrade: websocket' -H 'Sec-WebSocket-Version: 13' \
    -H 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==' -H "Origin: $1" "$page.events" |
    head -n 1 | tr -d '\r' || true
}
for case in "http://127.0.0.1:$port=HTTP/1.1 101 Switching Protocols" \
  'http://attacker.example=HTTP/1.1 403 Forbidden'; do
  got=$(upgrade "${case%%=*}")
  [ "$got" = "${case#*=}" ] ||
    { echo "FAILED: a WebSocket from ${case%%=*} was answered '$got'"; cat "$work/out.txt"; exit 1; }
done
echo "tovrel-serve.exe opened the live page's WebSocket for its own page only"
# A broken link: its line on the console, as editors read it, with the path as given.
sed -i 's/^#END$/p1 nobody parentOf\n#END/' "$folder/가족.lst"
finding="$windowsPath:17: nobody: invalid Target name"
if wait_for grep -qF "$finding" "$work/out.txt"; then
  echo "tovrel-serve.exe printed: $finding"
else
  echo "FAILED: no line '$finding':"; cat "$work/out.txt"; exit 1
fi
