#!/usr/bin/env bash
# Checks the .msi of a Windows build (scripts/test-windows.sh makes it) under Wine, in a prefix
# of its own: that it asks for no administrator and holds no path of this machine; a quiet
# install per user with its files, Start menu entries, Run key, association and entry among
# the installed programs; tovrel-tray started by it serving the user's folder of examples on
# the asset port (where that port is free here); a list file opened through its association;
# and an uninstall that leaves nothing of it and the user's folder as the user left it.
#
#   scripts/test-msi.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/support/lib.sh
. "$root/tests/support/lib.sh"
build=$(cd "$1" && pwd)
msi=$(ls "$build"/packages/tovrel-*-windows-x64.msi)
version=$(basename "$msi" -windows-x64.msi | sed 's/^tovrel-//')

echo "== The .msi: $(basename "$msi"), $(stat -c %s "$msi") bytes"
# Bit 8 of the summary's word count: elevated privileges are not needed.
source_flags=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
check [ $((source_flags & 8)) -eq 8 ]
work=$(mktemp -d)
msiextract -C "$work/extracted" "$msi" >/dev/null
check [ -n "$(find "$work/extracted" -name tovrel-tray.exe)" ]
no_build_path() { ! grep -r -a -q -e "$root" -e "$build" "$msi" "$work/extracted"; }
check -n "no path of the build machine" no_build_path

wine=$(sed -n 's/^TOVREL_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$build/msi-prefix WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winedbg.exe=d
# A new prefix each run: what an earlier run installed would hide what this one does.
timeout 30 "$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap 'timeout 30 "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
"$wineserver" -p
timeout 300 "$wine" wineboot --init >/dev/null 2>&1
timeout 60 "$wine" cmd /c exit
user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)
home=$WINEPREFIX/drive_c/users/$user
# Wine links Documents to this machine's home folder: the user's folder is the prefix's own.
for folder in Documents 'My Documents'; do
  [ -L "$home/$folder" ] && rm "$home/$folder"
done
mkdir -p "$home/Documents"
installed=$home/AppData/Local/Programs/tovrel
menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/tovrel"
windows_msi="Z:${msi//\//\\}"
reg_value() { timeout 60 "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
  sed -n "s/^ *$3 *REG_[A-Z_]* *//p"; }
reg_default() { timeout 60 "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'; }
# Wine keeps the entries of per-user installs among the machine's.
tovrel_products() {
  for root_key in HKCU HKLM; do
    timeout 60 "$wine" reg query "$root_key\Software\Microsoft\Windows\CurrentVersion\Uninstall" /s \
      2>/dev/null | tr -d '\r' | grep -c 'DisplayName *REG_SZ *tovrel$' || true
  done | awk '{ n += $1 } END { print n + 0 }'
}
# The processes of this prefix that run a program of the install (other prefixes of this
# machine may run the same).
installed_running() {
  local pid
  for pid in $(pgrep -f 'Programs.tovrel.tovrel-(serve|tray).exe'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
serves_examples() { curl -sf -m 5 http://localhost:8213/ | grep -q 'href="/pages/tovrel/family.htm"'; }
port_free=true
if (exec 3<>/dev/tcp/127.0.0.1/8213) 2>/dev/null; then
  port_free=false
  echo "port 8213 is taken here: tovrel-serve of the install is not waited for"
fi

echo "== Installed quietly, per user"
check timeout 300 "$wine" msiexec /i "$windows_msi" /qn
for file in tovrel2.exe tovrel1.exe tovrel-serve.exe tovrel-tray.exe README.html README.txt \
  docs/README.ko.html assets/dist/vis.js examples/family.lst; do
  check -n "installed $file" [ -f "$installed/$file" ]
done
for entry in tovrel-serve 'tovrel pages' 'tovrel guide' 'tovrel guide (Korean)' 'tovrel for Windows'; do
  check -n "Start menu: $entry" [ -f "$menu/$entry.lnk" ]
done
tray='C:\users\'"$user"'\AppData\Local\Programs\tovrel\tovrel-tray.exe'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
check [ "$(reg_value "$run_key" tovrel-serve tovrel-serve)" = "\"$tray\"" ]
classes='HKCU\Software\Classes'
check [ "$(reg_default "$classes\\.lst")" = tovrel.ListFile ]
check [ "$(reg_default "$classes\\tovrel.ListFile\\shell\\open\\command")" = "\"$tray\" \"%1\"" ]
check [ "$(reg_default "$classes\\tovrel.ListFile\\shell\\make\\command")" = \
  "\"${tray%tovrel-tray.exe}tovrel2.exe\" \"%1\"" ]
check [ "$(reg_value "$classes\\tovrel.ListFile\\shell\\make" MUIVerb MUIVerb)" = "@$tray,-101" ]
check [ "$(tovrel_products)" = 1 ]
# Started at once, it made the user's folder with the examples and their pages.
if $port_free; then
  check -n "tovrel-serve of the install serves Documents\\tovrel" wait_for serves_examples
  check [ -f "$home/Documents/tovrel/family.htm" ]
  # A list file opened through its association gets its live page. Wine's shell reads no
  # association of the user's own (HKCU\Software\Classes), so the command is run as
  # Explorer would run it.
  mkdir -p "$WINEPREFIX/drive_c/maps"
  cp "$root/examples/family.lst" "$WINEPREFIX/drive_c/maps/가족.lst"
  open_command=$(reg_default "$classes\tovrel.ListFile\shell\open\command")
  program=${open_command#\"}
  program=${program%%\"*}
  check [ "$open_command" = "\"$program\" \"%1\"" ]
  timeout 600 "$wine" "$program" 'C:\maps\가족.lst' </dev/null >/dev/null 2>&1 &
  live_page_served() {
    grep -q '/live/[0-9a-f]*/%EA%B0%80%EC%A1%B1.htm' "$home/AppData/Local/tovrel/tovrel-serve.log"
  }
  check -n "a list file opened in Explorer has its live page" wait_for live_page_served
fi
# The user's own edit, which the uninstall may not touch.
echo '#NODE' >>"$home/Documents/tovrel/family.lst"
cp "$home/Documents/tovrel/family.lst" "$work/edited.lst"

echo "== Uninstalled"
check timeout 300 "$wine" msiexec /x "$windows_msi" /qn /l*v "C:\\uninstall.log"
check -n "no file left in Programs\\tovrel" [ ! -e "$installed" ]
check -n "no Start menu folder left" [ ! -e "$menu" ]
check -n "no log left" [ ! -e "$home/AppData/Local/tovrel" ]
check [ -z "$(reg_value "$run_key" tovrel-serve tovrel-serve)" ]
for key in .lst tovrel.ListFile; do
  check -n "no key $key left" bash -c "! timeout 60 '$wine' reg query '$classes\\$key' >/dev/null 2>&1"
done
check -n "no key Software\\tovrel left" \
  bash -c "! timeout 60 '$wine' reg query 'HKCU\\Software\\tovrel' >/dev/null 2>&1"
check [ "$(tovrel_products)" = 0 ]
check -n "no program of the install left running" bash -c "! $(declare -f installed_running); installed_running"
check cmp -s "$home/Documents/tovrel/family.lst" "$work/edited.lst"

checks_done msi
