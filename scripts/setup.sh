#!/usr/bin/env bash
# Installs the Debian packages that building and testing the converter need. Run as root
# (or with sudo available) on a fresh machine; a second run only checks.
set -euo pipefail

# libclang-rt-dev holds clang's sanitizer and libFuzzer run-time libraries.
packages=(cmake ninja-build g++ clang libclang-rt-dev clang-format libgtest-dev libicu-dev python3
  util-linux)
missing=()
for package in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = 'install ok installed' ] ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "setup.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
