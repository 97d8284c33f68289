#!/usr/bin/env bash
# Checks the Linux packages made from build/ (built here if need be): `cmake --install` into a
# temporary prefix, and the .deb that CPack makes, with the programs in /usr/bin, the README
# and the examples under /usr/share/doc/tovrel, the run-time libraries as dependencies, and
# the packaged tovrel2 converting the example into the golden page. (The Windows .zip is
# checked by scripts/test-windows.sh.)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/install-missing.sh" dpkg-dev

build=$root/build
# Packages are made from a Release build, whatever build/ was configured as before.
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}
# Runs the tovrel2 under `prefix` on a copy of the packaged example, against the golden page.
check_conversion() {
  local prefix=$1 run
  run=$(mktemp -d "$work/run.XXXXXX")
  cp "$prefix/share/doc/tovrel/examples/family.lst" "$run/"
  "$prefix/bin/tovrel2" "$run/family.lst" &&
    cmp -s "$run/family.htm" "$root/tests/golden/family2.htm"
}
installed_files=(bin/tovrel1 bin/tovrel2 share/doc/tovrel/README.md
  share/doc/tovrel/docs/screenshot.png share/doc/tovrel/examples/family.lst share/doc/tovrel/examples/showcase.lst
  share/doc/tovrel/examples/pictures/seoul.jpg share/doc/tovrel/examples/pages/hong.html)

echo "== cmake --install"
cmake --install "$build" --prefix "$work/install" >/dev/null
for file in "${installed_files[@]}"; do check [ -f "$work/install/$file" ]; done
check check_conversion "$work/install"

echo "== .deb package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/packages/tovrel_*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/deb-content"
for file in "${installed_files[@]}"; do check grep -qx "usr/$file" "$work/deb-content"; done
check [ -z "$(grep -v -e '^usr/bin/\?$' -e '^usr/bin/tovrel[12]$' -e '^usr/share/\?$' \
  -e '^usr/share/doc/\?$' -e '^usr/share/doc/tovrel/' -e '^usr/\?$' "$work/deb-content")" ]
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check grep -q 'libc6' <<<"$depends"
check grep -q 'libstdc++6' <<<"$depends"
check [ -n "$(dpkg-deb -f "$deb" Maintainer)" ]
dpkg -x "$deb" "$work/deb-root"
check check_conversion "$work/deb-root/usr"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

echo "packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
