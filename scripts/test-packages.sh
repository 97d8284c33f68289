#!/usr/bin/env bash
# Checks the Linux packages made from build/ (built here if need be): `cmake --install` into a
# temporary prefix, and the .deb that CPack makes, with the programs in /usr/bin, the README,
# the Korean guide, the notes on testing and performance and the examples under
# /usr/share/doc/tovrel, the asset tree under /usr/share/tovrel/assets (the files of the
# build's list build/asset-tree.txt, and no others), a systemd user unit for tovrel-serve,
# the run-time libraries as dependencies, the packaged tovrel2 converting the example into
# the golden page and the packaged tovrel-serve serving the asset tree beside it. As root,
# the .deb is also installed for real, tried and removed again. (The Windows .zip is checked
# by scripts/test-windows.sh.)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/support/lib.sh
. "$root/tests/support/lib.sh"
"$root/scripts/setup.sh"
"$root/scripts/install-missing.sh" dpkg-dev curl

build=$root/build
# Packages are made from a Release build, whatever build/ was configured as before.
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release

work=$(mktemp -d)
serve_pid=
trap '[ -z "$serve_pid" ] || kill "$serve_pid" 2>/dev/null; rm -rf "$work"' EXIT
# Runs the tovrel2 under `prefix` on a copy of the packaged example, against the golden page.
check_conversion() {
  local prefix=$1 run
  run=$(mktemp -d "$work/run.XXXXXX")
  cp "$prefix/share/doc/tovrel/examples/family.lst" "$run/"
  "$prefix/bin/tovrel2" "$run/family.lst" &&
    cmp -s "$run/family.htm" "$root/tests/golden/family2.htm"
}
# The files of the build's asset tree, by its list.
assets=$(asset_files "$build")
library=$(asset_library "$build")
# The asset tree installed in the folder $1 holds the files of the list, and no others.
holds_the_asset_tree() {
  diff <(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort) <(sort <<<"$assets")
}
# Starts the tovrel-serve under `prefix` on a free loopback port, checks that it says it serves
# the asset tree under `prefix` and that every file of it comes back byte for byte, then stops
# it with Ctrl-C.
check_serving() {
  local prefix=$1 log origin file ok=0
  log=$(mktemp "$work/serve.XXXXXX")
  "$prefix/bin/tovrel-serve" --listen 127.0.0.1:0 >"$log" 2>&1 &
  serve_pid=$!
  if origin=$(serving_origin "$log" "$serve_pid") &&
    grep -qF "  $library from $prefix/share/tovrel/assets: " "$log"; then
    ok=1
    while IFS= read -r file; do
      curl -sf "$origin/Graph/vis/$file" | cmp -s - "$build/assets/$file" || { ok=0; echo "differs: $file"; }
    done <<<"$assets"
  fi
  kill -INT "$serve_pid"
  wait "$serve_pid" || ok=0
  serve_pid=
  [ "$ok" -eq 1 ] || cat "$log"
  [ "$ok" -eq 1 ]
}
unit=lib/systemd/user/tovrel-serve.service
# Checks the user unit as systemd reads it, where systemd is installed.
check_unit() {
  local file=$1 prefix=$2
  grep -qx "ExecStart=$prefix/bin/tovrel-serve" "$file" || return 1
  if command -v systemd-analyze >/dev/null; then
    # verify needs the program it names to exist: a copy of the unit naming this one.
    sed "s|^ExecStart=.*|ExecStart=$3|" "$file" >"$work/tovrel-serve.service"
    systemd-analyze verify "$work/tovrel-serve.service"
  fi
}
installed_files=(bin/tovrel1 bin/tovrel2 bin/tovrel-serve share/doc/tovrel/README.md
  share/doc/tovrel/docs/screenshot.png share/doc/tovrel/examples/family.lst share/doc/tovrel/examples/showcase.lst
  share/doc/tovrel/docs/README.ko.md share/doc/tovrel/docs/ko-family.png
  share/doc/tovrel/docs/ko-family-error.png share/doc/tovrel/examples/family-ko.lst
  share/doc/tovrel/docs/live-findings.png share/doc/tovrel/docs/ko-live-findings.png
  share/doc/tovrel/docs/testing.md share/doc/tovrel/docs/performance.md
  share/doc/tovrel/examples/pictures/seoul.jpg share/doc/tovrel/examples/pages/hong.html
  "$unit")
while IFS= read -r file; do installed_files+=("share/tovrel/assets/$file"); done <<<"$assets"
while IFS= read -r file; do installed_files+=("share/doc/tovrel/$file"); done < <(guide_pictures "$root")

echo "== cmake --install"
cmake --install "$build" --prefix "$work/install" >/dev/null
for file in "${installed_files[@]}"; do check [ -f "$work/install/$file" ]; done
check holds_the_asset_tree "$work/install/share/tovrel/assets"
check check_conversion "$work/install"
check check_serving "$work/install"
check check_unit "$work/install/$unit" "$work/install" "$work/install/bin/tovrel-serve"

echo "== .deb package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/packages/tovrel_*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/deb-content"
for file in "${installed_files[@]}"; do check grep -qx "usr/$file" "$work/deb-content"; done
check [ -z "$(grep -v -e '^usr/bin/\?$' -e '^usr/bin/tovrel[12]$' -e '^usr/bin/tovrel-serve$' \
  -e '^usr/share/\?$' -e '^usr/share/doc/\?$' -e '^usr/share/doc/tovrel/' -e '^usr/share/tovrel/' \
  -e '^usr/lib/\?$' -e '^usr/lib/systemd/\?$' -e '^usr/lib/systemd/user/\?$' -e "^usr/$unit\$" \
  -e '^usr/\?$' "$work/deb-content")" ]
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check grep -q 'libc6' <<<"$depends"
check grep -q 'libstdc++6' <<<"$depends"
check [ -n "$(dpkg-deb -f "$deb" Maintainer)" ]
dpkg -x "$deb" "$work/deb-root"
check holds_the_asset_tree "$work/deb-root/usr/share/tovrel/assets"
check check_conversion "$work/deb-root/usr"
check check_serving "$work/deb-root/usr"
check check_unit "$work/deb-root/usr/$unit" /usr "$work/deb-root/usr/bin/tovrel-serve"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Installed for real, as a user would, then removed again; one run at a time on this machine,
# and only where no tovrel package is installed already.
if [ "$(id -u)" -eq 0 ]; then
  exec 9>/tmp/tovrel-package-test.lock
  flock 9
  if dpkg-query -W -f='${Status}' tovrel 2>/dev/null | grep -q 'install ok installed'; then
    echo "== installed .deb: left out, a tovrel package is installed on this machine already"
  else
    echo "== installed .deb"
    apt_wait=(-o DPkg::Lock::Timeout=600)
    apt-get install -y -q "${apt_wait[@]}" "$deb" >/dev/null
    check [ -x /usr/bin/tovrel-serve ]
    check check_serving /usr
    check check_unit "/usr/$unit" /usr /usr/bin/tovrel-serve
    apt-get remove -y -q "${apt_wait[@]}" tovrel >/dev/null
    check [ ! -e /usr/bin/tovrel-serve ]
  fi
  flock -u 9
fi

checks_done packages
