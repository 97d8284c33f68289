#!/usr/bin/env python3
"""Prints the benchmark's summary as a Markdown table, from what bench/run.sh recorded.

Usage: summary.py DATA_DIR NODES...

For each size, DATA_DIR holds big_<nodes>.meta (key=value lines: file sizes, peak memory in
KiB and page faults of tovrel2 and of the baseline, page faults of the floors, how nop was
run) and the hyperfine exports times_<nodes>.json and, when nop ran on its own,
times_<nodes>_nop.json.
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


def results(data_dir, nodes):
    """Hyperfine's result (median wall time, mean user and system time...) by command name."""
    found = {}
    for name in ("times_%d.json" % nodes, "times_%d_nop.json" % nodes):
        path = os.path.join(data_dir, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for result in json.load(f)["results"]:
                    found[result["command"]] = result
    return found


def medians(found):
    """Median wall time in seconds, by command name."""
    return {command: result["median"] for command, result in found.items()}


def megabytes(size):
    return ("%.1f" if size >= 10 * MB else "%.2f") % (size / MB)


def memory_limit(list_bytes):
    return 3 * list_bytes + 32 * MIB


def row(nodes, meta, times, previous):
    """Returns the table row of one size, and what the next row compares itself with."""
    list_bytes, page_bytes = int(meta["list_bytes"]), int(meta["page_bytes"])
    tovrel2, cat, nop = times["tovrel2"], times["cat"], times.get("nop")
    peak = int(meta["peak_kib"]) * 1024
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


def ratio(value, to):
    return "%.2f" % (value / to) if to > 0 else "-"


def time_rows(nodes, meta, found):
    """The rows of the time table of one size: a row per program, the floors last."""
    cat = found["cat"]
    baseline = found.get("baseline")
    programs = [("tovrel2", meta["faults"], meta["peak_kib"])]
    if baseline:
        programs.append(("baseline", meta["baseline_faults"], meta["baseline_peak_kib"]))
    programs += [("cat", meta["cat_faults"], None), ("cat+mv", meta["cat_mv_faults"], None)]
    rows = []
    for name, faults, peak_kib in programs:
        result = found[name]
        cells = ["{:,}".format(nodes), name, "%.3f" % result["median"], "%.3f" % result["user"],
                 "%.3f" % result["system"], "{:,}".format(int(faults)),
                 "%.0f" % (int(peak_kib) / 1024) if peak_kib else "-",
                 ratio(result["median"], cat["median"]), ratio(result["system"], cat["system"]),
                 ratio(result["median"], baseline["median"]) if baseline else "-"]
        rows.append("| " + " | ".join(cells) + " |")
    return rows


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: summary.py DATA_DIR NODES...")
    data_dir = sys.argv[1]
    header = ["nodes", "links", "list MB", "page MB", "tovrel2 s", "in MB/s", "out MB/s",
              "cat s", "tovrel2 ÷ cat", "nop s", "tovrel2 ÷ nop", "time vs previous size",
              "peak MiB", "limit MiB", "within limit"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    time_header = ["nodes", "program", "wall s", "user s", "system s", "page faults", "peak MiB",
                   "wall ÷ cat", "system ÷ cat", "wall ÷ baseline"]
    time_lines = ["| " + " | ".join(time_header) + " |", "|" + "---|" * len(time_header)]
    previous = None
    notes = set()
    for nodes in map(int, sys.argv[2:]):
        meta = read_meta(os.path.join(data_dir, "big_%d.meta" % nodes))
        found = results(data_dir, nodes)
        line, previous = row(nodes, meta, medians(found), previous)
        lines.append(line)
        time_lines += time_rows(nodes, meta, found)
        notes.add(meta["runs"])
    print("\n".join(lines))
    print()
    print("Wall times are medians of %s hyperfine runs (tovrel2, cat and nop in one call, "
          "except where nop shows \"1 run\": a single run in its own call). "
          "cat copies the page tovrel2 wrote, in the same folder; nop reads the same graph as "
          "a DOT file and prints it back. MB = 10^6 bytes. Peak memory is the largest "
          "maximum resident set size of tovrel2 over its memory runs; the limit is "
          "3 × list file + 32 MiB." % " or ".join(sorted(notes)))
    print()
    print("\n".join(time_lines))
    print()
    print("The same runs: median wall time, mean user and system time, in seconds. cat+mv writes "
          "the copy into a temporary file and renames it over the copy, as tovrel2 replaces its "
          "page. Page faults (minor and major) and peak memory are the largest of the GNU time "
          "runs; those of cat and cat+mv include the shell that runs them.")


if __name__ == "__main__":
    main()
