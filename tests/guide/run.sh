#!/usr/bin/env bash
# Checks the Korean guide against the English texts and the programs' messages
# (check_guide.py), after the tests of the check itself.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python3 "$here/check_guide_test.py"
python3 "$here/check_guide.py" "$here/../../docs/README.ko.md"
