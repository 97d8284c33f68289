#!/usr/bin/env bash
# Checks the .msi of a Windows build (scripts/test-windows.sh makes it) under Wine, in a prefix
# of its own and on a display of its own (Xvfb): that it asks for no administrator, holds no
# path of this machine and stops tovrel-serve where its files are checked; a quiet install
# per user with its files, Start menu entries, Run key, association and entry among the
# installed programs; tovrel-tray started by it serving the user's folder of examples on the
# asset port (where that port is free here) with its icon in the notification area; a list
# file opened through its association; an upgrade by a newer .msi with the progress bar that
# leaves one tovrel installed and the user's folder as the user left it; an uninstall that
# leaves nothing of it; and the same for an install for every user of the machine.
# Cross-builds the .msi into build-windows/ (as test-windows.sh does) and installs the tools
# on Debian.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/support/lib.sh
. "$root/tests/support/lib.sh"
"$root/scripts/install-missing.sh" g++-mingw-w64-x86-64-posix googletest wine64 libboost-dev \
  curl wixl msitools python3-markdown xvfb x11-utils
"$root/scripts/setup-npm.sh"  # vis-network for the asset tree

build=$root/build-windows
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DTOVREL_BUILD_TESTS=ON >/dev/null
nice cmake --build "$build" -j2 --target tovrel_msi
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
# Each action of the package's own runs where it must, among the standard ones: the folder for
# every user once AppSearch found it was one and before CostFinalize; the stops of a running
# tovrel-serve once the installer knows its files and before it checks them; its start after
# InstallFinalize (wixl misplaces actions sequenced Before or After: the numbers are given).
sequence_of() {
  msiinfo export "$1" InstallExecuteSequence | tr -d '\r' | awk -F'\t' -v action="$2" '$1 == action { print $3 }'
}
runs_between() {
  local at
  at=$(sequence_of "$msi" "$2")
  [ -n "$at" ] && [ "$at" -gt "$(sequence_of "$msi" "$1")" ] &&
    { [ "$3" = end ] || [ "$at" -lt "$(sequence_of "$msi" "$3")" ]; }
}
while read -r after action before; do
  check -n "$action runs after $after and before $before" runs_between "$after" "$action" "$before"
done <<'EOF'
AppSearch PerMachineAgain PerMachineFolder
PerMachineAgain PerMachineFolder CostFinalize
CostFinalize StopServe InstallValidate
FindRelatedProducts StopServe InstallValidate
CostFinalize StopServeForGood InstallValidate
InstallFinalize StartServe end
EOF

wine=$(sed -n 's/^TOVREL_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$build/msi-prefix WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winedbg.exe=d
# A new prefix each run: what an earlier run installed would hide what this one does.
timeout 30 "$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
xvfb_pid=
trap 'timeout 30 "$wineserver" -k 2>/dev/null || true; [ -z "$xvfb_pid" ] || kill "$xvfb_pid"
  rm -rf "$work"' EXIT
# A display of its own, for the progress bar of /qb and the notification area.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
check -n "a display of its own" wait_for test -s "$work/display"
export DISPLAY=:$(cat "$work/display")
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
# The versions of tovrel among the installed programs, one a line. Wine keeps the entries of
# per-user installs among the machine's.
tovrel_versions() {
  for root_key in HKCU HKLM; do
    timeout 60 "$wine" reg query "$root_key\Software\Microsoft\Windows\CurrentVersion\Uninstall" /s \
      2>/dev/null | tr -d '\r'
  done | awk '/^HKEY/ { if (name == "tovrel") print version; name = version = "" }
    $1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { version = $3 }
    END { if (name == "tovrel") print version }'
}
# The processes of this prefix that run a program of the install (other prefixes of this
# machine may run the same).
installed_running() {
  local pid found=1
  for pid in $(pgrep -f 'Programs.tovrel.tovrel-(serve|tray).exe'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "running: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
      found=0
    fi
  done
  return $found
}
serve_log=$home/AppData/Local/tovrel/tovrel-serve.log
serves_examples() { curl -sf -m 5 http://localhost:8213/ | grep -q 'href="/pages/tovrel/family.htm"'; }
# Waits for the tovrel-serve of the install to serve the user's folder; shows its log if not.
serving_examples() {
  wait_for serves_examples && return
  echo "tovrel-serve's log:"
  tail -n 20 "$serve_log" 2>&1
  return 1
}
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
check [ "$(tovrel_versions)" = "$version" ]
# Started at once, it made the user's folder with the examples and their pages.
if $port_free; then
  check -n "tovrel-serve of the install serves Documents\\tovrel" serving_examples
  # Wine shows its notification area as a window of its own once it holds an icon.
  tray_shown() { xwininfo -name 'Wine System Tray' 2>/dev/null | grep -q 'Map State: IsViewable'; }
  check -n "tovrel-tray's icon is in the notification area" wait_for tray_shown
  check -n "tovrel-tray said no fault" bash -c "! grep -q '^tovrel-tray:' '$serve_log'"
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
    grep -q '/live/[0-9a-f]*/%EA%B0%80%EC%A1%B1.htm' "$serve_log"
  }
  check -n "a list file opened in Explorer has its live page" wait_for live_page_served
fi
# The user's own edit, which the uninstall may not touch.
echo '#NODE' >>"$home/Documents/tovrel/family.lst"
cp "$home/Documents/tovrel/family.lst" "$work/edited.lst"

echo "== Upgraded by a newer .msi, with its progress bar"
newer=$work/tovrel-99.0.0-windows-x64.msi
cmake -DBUILD="$build" -DSOURCE="$root" -DVERSION=99.0.0 -DOUTPUT="$newer" \
  -DWIXL="$(sed -n 's/^TOVREL_WIXL:FILEPATH=//p' "$build/CMakeCache.txt")" \
  -DWIXL_HEAT="$(sed -n 's/^TOVREL_WIXL_HEAT:FILEPATH=//p' "$build/CMakeCache.txt")" \
  -DMSIBUILD="$(sed -n 's/^TOVREL_MSIBUILD:FILEPATH=//p' "$build/CMakeCache.txt")" \
  -P "$root/cmake/make_msi.cmake"
windows_newer="Z:${newer//\//\\}"
check timeout 300 "$wine" msiexec /i "$windows_newer" /qb
check [ "$(tovrel_versions)" = 99.0.0 ]
for file in tovrel2.exe tovrel-serve.exe tovrel-tray.exe assets/dist/vis.js; do
  check -n "upgraded: $file" [ -f "$installed/$file" ]
done
check [ "$(reg_value "$run_key" tovrel-serve tovrel-serve)" = "\"$tray\"" ]
check cmp -s "$home/Documents/tovrel/family.lst" "$work/edited.lst"
if $port_free; then
  # The tovrel-serve and tovrel-tray of the older one stopped, the newer one's started.
  one_of_each() { [ "$(installed_running | grep -c -e 'tovrel-serve.exe' -e 'tovrel-tray.exe')" = 2 ]; }
  check -n "one tovrel-tray and its tovrel-serve run after the upgrade" wait_for one_of_each
  check -n "the upgraded tovrel-serve serves Documents\\tovrel" serving_examples
fi

echo "== Uninstalled"
check timeout 300 "$wine" msiexec /x "$windows_newer" /qn /l*v "C:\\uninstall.log"
check -n "no file left in Programs\\tovrel" [ ! -e "$installed" ]
check -n "no Start menu folder left" [ ! -e "$menu" ]
check -n "nothing left in %LOCALAPPDATA%\\tovrel (the log, the secret)" [ ! -e "$home/AppData/Local/tovrel" ]
check [ -z "$(reg_value "$run_key" tovrel-serve tovrel-serve)" ]
for key in .lst tovrel.ListFile; do
  check -n "no key $key left" bash -c "! timeout 60 '$wine' reg query '$classes\\$key' >/dev/null 2>&1"
done
check -n "no key Software\\tovrel left" \
  bash -c "! timeout 60 '$wine' reg query 'HKCU\\Software\\tovrel' >/dev/null 2>&1"
check [ -z "$(tovrel_versions)" ]
nothing_running() { ! installed_running; }
check -n "no program of the install left running" nothing_running
check cmp -s "$home/Documents/tovrel/family.lst" "$work/edited.lst"

echo "== Installed for every user of the machine (ALLUSERS=1), then uninstalled"
machine_folder="$WINEPREFIX/drive_c/Program Files/tovrel"
machine_tray='C:\Program Files\tovrel\tovrel-tray.exe'
machine_run='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
# Wine puts the shortcuts of an install for every user in the user's Start menu, and leaves
# them there at its uninstall, which removes the rest: they are looked for at the install only.
shortcuts() { find "$WINEPREFIX/drive_c" -name 'tovrel pages.lnk' | grep -q .; }
check timeout 300 "$wine" msiexec /i "$windows_msi" /qn ALLUSERS=1
for file in tovrel2.exe tovrel-serve.exe tovrel-tray.exe assets/dist/vis.js examples/family.lst; do
  check -n "installed for every user: $file" [ -f "$machine_folder/$file" ]
done
check -n "nothing in the user's own programs" [ ! -e "$installed" ]
check -n "a Start menu entry" shortcuts
check [ "$(reg_value "$machine_run" tovrel-serve tovrel-serve)" = "\"$machine_tray\"" ]
check [ "$(reg_default 'HKLM\Software\Classes\tovrel.ListFile\shell\open\command')" = \
  "\"$machine_tray\" \"%1\"" ]
check [ -z "$(reg_value "$run_key" tovrel-serve tovrel-serve)" ]
check [ "$(tovrel_versions)" = "$version" ]
# Removed as a user would, without saying again that it was for every user.
check timeout 300 "$wine" msiexec /x "$windows_msi" /qn
check -n "no file left in Program Files" [ ! -e "$machine_folder" ]
check [ -z "$(reg_value "$machine_run" tovrel-serve tovrel-serve)" ]
for key in tovrel.ListFile .lst tovrel; do
  hklm_key='HKLM\Software\'$([ "$key" = tovrel ] || echo 'Classes\')$key
  check -n "no key $hklm_key left" bash -c "! timeout 60 '$wine' reg query '$hklm_key' >/dev/null 2>&1"
done
check [ -z "$(tovrel_versions)" ]

checks_done msi
