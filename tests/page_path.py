#!/usr/bin/env python3
"""Prints the path of the page that each list path on standard input gives, one a line.

    page_path.py < LIST_PATHS > PAGE_PATHS

The page goes beside the list file, named after the list file up to its first "." plus
".htm": "maps/family.old.lst" gives "maps/family.htm", "family" gives "family.htm". The
helpers that look for the pages the programs wrote take the rule from here
(tests/reference/compare.sh, browser/lib/harness.mjs); tests/reference/reference.py, an
independent converter, keeps a rule of its own. Paths are POSIX paths, taken as bytes.
"""

import sys


def page_path(list_path):
    cut = list_path.rfind(b"/") + 1
    name = list_path[cut:]
    dot = name.find(b".")
    return list_path[:cut] + (name if dot < 0 else name[:dot]) + b".htm"


def main():
    for line in sys.stdin.buffer:
        sys.stdout.buffer.write(page_path(line.rstrip(b"\n")) + b"\n")


if __name__ == "__main__":
    main()
