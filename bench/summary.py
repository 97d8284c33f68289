#!/usr/bin/env python3
"""Prints the benchmark's summary as a Markdown table, from what bench/run.sh recorded.

Usage: summary.py DATA_DIR NODES...

For each size, DATA_DIR holds big_<nodes>.meta (key=value lines: file sizes, peak memory in
KiB of each run, how nop was run) and the hyperfine exports times_<nodes>.json and, when nop
ran on its own, times_<nodes>_nop.json.
"""

import json
import os
import statistics
import sys

MB = 1e6
MIB = 1 << 20


def read_meta(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def medians(data_dir, nodes):
    """Median wall time in seconds, by command name."""
    found = {}
    for name in ("times_%d.json" % nodes, "times_%d_nop.json" % nodes):
        path = os.path.join(data_dir, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for result in json.load(f)["results"]:
                    found[result["command"]] = result["median"]
    return found


def megabytes(size):
    return ("%.1f" if size >= 10 * MB else "%.2f") % (size / MB)


def memory_limit(list_bytes):
    return 3 * list_bytes + 32 * MIB


def row(nodes, meta, times, previous):
    """Returns the table row of one size, and what the next row compares itself with."""
    list_bytes, page_bytes = int(meta["list_bytes"]), int(meta["page_bytes"])
    tovrel2, cat, nop = times["tovrel2"], times["cat"], times.get("nop")
    peak = max(int(kib) for kib in meta["peak_kib"].split()) * 1024
    limit = memory_limit(list_bytes)
    if nop is None:
        nop_cells = ["skipped", "-"]
    else:
        nop_cells = ["%.3f%s" % (nop, "" if meta["nop"] == "same" else " (1 run)"),
                     "%.2f" % (tovrel2 / nop)]
    growth = "-"
    if previous:
        growth = "×%.1f" % (tovrel2 / previous[0])
        if nop is not None and previous[2] is not None:
            growth += ", nop ×%.1f" % (nop / previous[2])
        growth += " (input ×%.1f)" % (list_bytes / previous[1])
    cells = ["{:,}".format(nodes), "{:,}".format(int(meta["links"])),
             megabytes(list_bytes), megabytes(page_bytes),
             "%.3f" % tovrel2, "%.0f" % (list_bytes / MB / tovrel2),
             "%.0f" % (page_bytes / MB / tovrel2),
             "%.3f" % cat, "%.1f" % (tovrel2 / cat)] + nop_cells + [
             growth, "%.0f" % (peak / MIB), "%.0f" % (limit / MIB),
             "yes" if peak <= limit else "**no**"]
    return "| " + " | ".join(cells) + " |", (tovrel2, list_bytes, nop)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: summary.py DATA_DIR NODES...")
    data_dir = sys.argv[1]
    header = ["nodes", "links", "list MB", "page MB", "tovrel2 s", "in MB/s", "out MB/s",
              "cat s", "tovrel2 ÷ cat", "nop s", "tovrel2 ÷ nop", "time vs previous size",
              "peak MiB", "limit MiB", "within limit"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    previous = None
    notes = set()
    for nodes in map(int, sys.argv[2:]):
        meta = read_meta(os.path.join(data_dir, "big_%d.meta" % nodes))
        line, previous = row(nodes, meta, medians(data_dir, nodes), previous)
        lines.append(line)
        notes.add(meta["runs"])
    print("\n".join(lines))
    print()
    print("Wall times are medians of %s hyperfine runs (tovrel2, cat and nop in one call, "
          "except where nop shows \"1 run\": a single run in its own call). "
          "cat copies the page tovrel2 wrote, in the same folder; nop reads the same graph as "
          "a DOT file and prints it back. MB = 10^6 bytes. Peak memory is the largest "
          "maximum resident set size of tovrel2 over its memory runs; the limit is "
          "3 × list file + 32 MiB." % " or ".join(sorted(notes)))


if __name__ == "__main__":
    main()
