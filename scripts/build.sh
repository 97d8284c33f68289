#!/usr/bin/env bash
# Builds one of the builds of CMakePresets.json: release (the default: the two programs and
# the tests, into build/), sanitize (build-sanitize/) or fuzz (build-fuzz/). The build folder
# is configured with the preset when it has not been yet, or when CMake options are given
# (they go to CMake, e.g. -DTOVREL_ASSET_BASE=http://example:80); then it is brought up to
# date. The scripts that need the programs build them through here.
#
#   scripts/build.sh [PRESET] [-DOPTION=VALUE...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=release
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  preset=$1
  shift
fi

# The preset's build folder, as CMakePresets.json names it.
dir=$(python3 - "$root" "$preset" <<'EOF'
import json, sys
root, name = sys.argv[1], sys.argv[2]
with open(root + "/CMakePresets.json") as f:
    presets = {p["name"]: p for p in json.load(f)["configurePresets"]}
if name not in presets:
    sys.exit("build.sh: no preset %r in CMakePresets.json (%s)" % (name, ", ".join(presets)))
print(presets[name]["binaryDir"].replace("${sourceDir}", root))
EOF
)

cd "$root"
if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake --preset "$preset" "$@" >/dev/null
fi
nice cmake --build --preset "$preset"
