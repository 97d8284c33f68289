#!/usr/bin/env python3
"""Converts list files with both programs and writes what check_scripts.js checks of each page.

    check_pages.py BUILD_DIR JOBS_FILE < LIST_PATHS

For each list path (one a line on standard input) and each edition, the program of BUILD_DIR
converts the file.  The page must begin with the head and end with the tail of its edition;
its inline script elements, cut where an HTML parser would end them (at the first "</script"
in any letter case), and its graph section go to JOBS_FILE, one JSON object a line, with the
graph that the list file holds as tests/reference/reference.py reads it: the node ids and
the (source, target) pairs of a valid graph, or the notice or error graph that stands in for
it.  The ids and link ends of a valid graph must also appear in the page escaped as the page
escapes values.  List files the programs must refuse (exit status 1: missing, a folder,
their own page, a folder where the page goes) are counted and left out.
"""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))
import reference  # noqa: E402

SCRIPT_START = re.compile(rb"<script\b[^>]*>", re.IGNORECASE)
SCRIPT_END = re.compile(rb"</script", re.IGNORECASE)


def fixed_part(lines):
    return "".join(line + "\n" for line in lines).encode("utf-8")


HEADS = {ed: fixed_part(reference.head_lines(ed)) for ed in (1, 2)}
TAILS = {ed: fixed_part(reference.tail_lines(ed)) for ed in (1, 2)}


def inline_scripts(page):
    scripts, at = [], 0
    while (start := SCRIPT_START.search(page, at)) is not None:
        end = SCRIPT_END.search(page, start.end())
        stop = len(page) if end is None else end.start()
        body = page[start.end():stop]
        if body.strip():
            scripts.append(body.decode("utf-8", "replace"))
        at = stop
    return scripts


def expected_graph(data, path):
    """What the graph section must build: node ids and edge ends, in order."""
    try:
        classes, relations, nodes, links = reference.read_model(data, path)
    except reference.Fatal:
        return "notice", ["Subject", "Object"], [["Subject", "Object"]]
    findings = reference.validate(classes, relations, nodes, links)
    if findings:
        numbers = [str(n) for n in range(1, len(findings) + 1)]
        return "error", ["Error"] + numbers, [["Error", n] for n in numbers]
    return "valid", [n["id"] for n in nodes], [[k["source"], k["target"]] for k in links]


def missing_values(page, kind, nodes, edges):
    if kind != "valid":
        return []
    text = page.decode("utf-8", "replace")
    wanted = ["id: '%s'," % reference.js_text(i) for i in nodes]
    for source, target in edges:
        wanted.append("from: '%s',\n\t\t\tto: '%s'," % (reference.js_text(source),
                                                     reference.js_text(target)))
    return [w for w in wanted if w not in text]


def refusal_expected(path):
    """Whether the programs must refuse the list file, as reference.py does."""
    page = reference.page_path(path)
    return reference.same_file(path, page) or not os.path.isfile(path) or os.path.isdir(page)


def convert(build, edition, path):
    """Runs one program on `path`; returns the page, or None when the program refused it."""
    page_path = reference.page_path(path)
    run = subprocess.run([os.path.join(build, "tovrel%d" % edition), path],
                         capture_output=True)
    if run.returncode == 1 and run.stderr.count(b"\n") == 1 and not run.stdout:
        return None
    if run.returncode != 0 or run.stdout or run.stderr:
        raise RuntimeError("exit status %d, output %r" % (run.returncode, run.stderr[:200]))
    with open(page_path, "rb") as f:
        return f.read()


def check(build, path, jobs):
    """Writes the jobs of both editions of `path`; returns the faults found here."""
    faults, refused = [], 0
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        data = None
    for edition in (2, 1):
        where = "%s (tovrel%d)" % (path, edition)
        try:
            page = convert(build, edition, path)
        except RuntimeError as e:
            faults.append("%s: %s" % (where, e))
            continue
        if (page is None) != refusal_expected(path):
            faults.append("%s: %s" % (where, "refused" if page is None else "not refused"))
            continue
        if page is None:
            refused += 1
            continue
        head, tail = HEADS[edition], TAILS[edition]
        if not page.startswith(head) or not page.endswith(tail):
            faults.append("%s: page does not begin with the head and end with the tail" % where)
            continue
        kind, nodes, edges = expected_graph(data, path)
        faults += ["%s: page lacks %r" % (where, v) for v in missing_values(page, kind, nodes,
                                                                           edges)]
        jobs.write(json.dumps({
            "where": where, "kind": kind, "nodes": nodes, "edges": edges,
            "scripts": inline_scripts(page),
            "section": page[len(head):len(page) - len(tail)].decode("utf-8", "replace"),
        }) + "\n")
    return faults, refused


def main():
    build, jobs_file = sys.argv[1], sys.argv[2]
    faults, pages, refused = [], 0, 0
    with open(jobs_file, "w") as jobs:
        for line in sys.stdin:
            path = line.rstrip("\n")
            found, refused_here = check(build, path, jobs)
            faults += found
            refused += refused_here
            pages += 2 - refused_here
    for fault in faults[:10]:
        print(fault)
    print("check_pages.py: %d pages written, %d conversions refused, %d faults"
          % (pages, refused, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
