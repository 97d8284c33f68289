#!/usr/bin/env bash
# Installs those of the Debian packages named that are not installed yet (as root, or with
# sudo); does nothing when all are there.
set -euo pipefail
missing=()
for package in "$@"; do
  [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = 'install ok installed' ] ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "install-missing.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install of this machine (a second test run, unattended upgrades) holds dpkg's lock for
# a while: wait for it instead of failing.
wait_lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${wait_lock[@]}" update -q
"${sudo[@]}" apt-get "${wait_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
