#!/usr/bin/env python3
"""Converts large and odd list files with tovrel2, checks the pages and prints the growth of time.

    large_inputs.py BUILD_DIR WORK_DIR [--full]

Each kind of list file is made at a size N and at 10 N, converted by BUILD_DIR/tovrel2, and
checked: exit status 0 and nothing printed, the page begins with the head and ends with the
tail of the second edition, and the graph section holds what the kind must give.  Pages of
list files of up to 8 MB are also compared byte for byte with tests/reference/reference.py.
The user time of 10 N over that of N is printed as a figure, not checked: a tenfold input
should take about ten times as long, and a quadratic step in the converter's own work would
show a hundredfold (user time, since the system time of copying a page of a gigabyte into
the page cache, and so the wall time, vary threefold between runs on a shared machine).
Without --full every size is a tenth of the full one (which is 200 MB for the graph, a line
of 50 MB, 1,000,000 copies of one node id, 50 MB of white space, 100,000 copies of the
headers).
"""

import filecmp
import json
import os
import subprocess
import sys
import time

REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference",
                         "reference.py")
sys.path.insert(0, os.path.dirname(REFERENCE))
import reference  # noqa: E402

MB = 1 << 20
REFERENCE_LIMIT = 8 * MB
HEAD = "".join(line + "\n" for line in reference.head_lines(2)).encode("utf-8")
TAIL = "".join(line + "\n" for line in reference.tail_lines(2)).encode("utf-8")
NODE_OPEN = b"\n\t\tnodesArray.push({\n"
EDGE_OPEN = b"\n\t\tedgesArray.push({\n"
DUPLICATE = b"\t\t\tlabel: 'ID is not unique',\n"

CLASSES = "#CLASS\nPerson red box\nPlace\n\ud55c\uad6d #D2E5FF star\n"
RELATIONS = ("#RELATION\nknows null line 0\nbornIn birthplace arrow 3\n"
             "parentOf null sequence 1\nlikes \ubcc4\uba85 both 2\n")
WHITE = ("\t\x0b\x0c\x1c\x1d\x1e\x1f \u0085\u00a0\u1680"
         + "".join(map(chr, range(0x2000, 0x200b))) + "\u2028\u2029\u202f\u205f\u3000")


def node_line(i):
    kind = i % 4
    if kind == 0:
        return "n%d Person Hong_Gildong_%d pages/%d.html\n" % (i, i, i)
    if kind == 1:
        return "n%d Place Seoul_%d null pictures/%d.jpg %d\n" % (i, i, i, i % 3)
    if kind == 2:
        return "n%d \ud55c\uad6d \ud64d\uae38\ub3d9_%d\n" % (i, i)
    return "n%d\tPerson\u3000</script>_%d\n" % (i, i)


def graph(size):
    """A valid graph of about `size` bytes: nodes, and twice as many links between them."""
    nodes = max(1, size // 85)
    relations = ["knows", "bornIn", "parentOf", "likes"]
    parts = [CLASSES, RELATIONS, "#NODE\n"]
    parts += [node_line(i) for i in range(nodes)]
    parts.append("#LINK\n")
    parts += ["n%d n%d %s\n" % (i % nodes, (i * 7 + 1) % nodes, relations[i % 4])
              for i in range(2 * nodes)]
    parts.append("#END\n")
    return "".join(parts).encode("utf-8"), {"nodes": nodes, "edges": 2 * nodes}


def long_line(size):
    """One node line of `size` bytes: a long label, then words beyond the fields."""
    label = ("\ud64d_ab<!--".encode("utf-8") * (size // 30 + 1))[: size // 3 - 2]
    surplus = ("\u3000x\ty".encode("utf-8") * (size // 6 + 1))[: size - len(label)]
    line = b"n1 Person " + label + b"c null null 1 w" + surplus
    return CLASSES.encode("utf-8") + b"#NODE\n" + line + b"\n", {"nodes": 1, "edges": 0}


def repeated_id(copies):
    """`copies` nodes of one id: copies - 1 findings of a repeated id."""
    data = ("#CLASS\nPerson\n#NODE\n" + "p1 Person Hong_Gildong\n" * copies).encode("utf-8")
    return data, {"nodes": copies, "edges": copies - 1, "duplicates": copies - 1}


def white_space(size):
    """Nothing but white space of every kind, between line ends of every kind."""
    unit = "".join(w + w + end for w, end in zip(WHITE, ["\n", "\r\n", "\r"] * len(WHITE)))
    data = (unit * (size // len(unit.encode("utf-8")) + 1)).encode("utf-8")
    return data, {"nodes": 0, "edges": 0}


def headers(copies):
    """Every section header in several spellings, `copies` times."""
    unit = ("#PROJECT\n#class\n#Relations\n#NODE\n#links\n#END\n#project notes\n#CLASS list\n"
            "#relation\n#Linked nodes\n#LINK\n#Legend\n")
    return (unit * copies).encode("utf-8"), {"nodes": 0, "edges": 0}


# name, maker, the full sizes N and 10 N, unit of the size
KINDS = [
    ("graph", graph, 20 * MB, "bytes"),
    ("long line", long_line, 5 * MB, "bytes"),
    ("repeated id", repeated_id, 100000, "copies"),
    ("white space", white_space, 5 * MB, "bytes"),
    ("headers", headers, 10000, "copies"),
]


def count(path, pattern):
    """Occurrences of `pattern` in the file, read in pieces."""
    total, tail = 0, b""
    with open(path, "rb") as f:
        while piece := f.read(4 * MB):
            block = tail + piece
            total += block.count(pattern)
            cut = len(block) - len(pattern) + 1
            total -= block[cut:].count(pattern) if cut > 0 else 0
            tail = block[max(cut, 0):]
    return total


def convert_once(program, list_path, output):
    """Converts; returns the wall, user and system times and the peak memory in MiB."""
    start = time.perf_counter()
    with open(output, "wb") as out:
        process = subprocess.Popen([program, list_path], stdout=out, stderr=out)
        _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    with open(output, "rb") as f:
        printed = f.read(300)
    if process.returncode != 0 or printed:
        raise AssertionError("exit status %d, output %r" % (process.returncode, printed))
    return seconds, usage.ru_utime, usage.ru_stime, usage.ru_maxrss / 1024


def convert(program, list_path, output):
    """Converts a few times, at least 0.3 s in all, so that small inputs are timed as well as
    large.  Returns the shortest wall time, the mean user and system times (the kernel splits
    a process's time between the two in whole clock ticks, so one short run can show none),
    and the peak memory."""
    wall, user, system, peak, runs = None, 0.0, 0.0, 0, 0
    while runs < 50 and (runs == 0 or runs * wall < 0.3):
        seconds, run_user, run_system, peak = convert_once(program, list_path, output)
        wall = seconds if wall is None else min(wall, seconds)
        user += run_user
        system += run_system
        runs += 1
    return wall, user / runs, system / runs, peak


def check_page(page, list_size, list_path, expect):
    faults = []
    with open(page, "rb") as f:
        if f.read(len(HEAD)) != HEAD:
            faults.append("page does not begin with the head")
        f.seek(-len(TAIL), os.SEEK_END)
        if f.read() != TAIL:
            faults.append("page does not end with the tail")
    # A statement's opening line follows the empty line of the one before, or of the head.
    nodes = count(page, NODE_OPEN)
    if nodes != expect["nodes"]:
        faults.append("%d node statements, not %d" % (nodes, expect["nodes"]))
    edges = count(page, EDGE_OPEN)
    if edges != expect["edges"]:
        faults.append("%d edge statements, not %d" % (edges, expect["edges"]))
    if "duplicates" in expect and count(page, DUPLICATE) != expect["duplicates"]:
        faults.append("not %d findings of a repeated id" % expect["duplicates"])
    if list_size <= REFERENCE_LIMIT:
        expected = page + ".reference"
        with open(expected, "wb") as out:
            subprocess.run([sys.executable, REFERENCE, "2", list_path], stdout=out, check=True)
        if not filecmp.cmp(page, expected, shallow=False):
            faults.append("page differs from reference.py's")
        os.remove(expected)
    return faults


def make(name, size, list_path):
    """Writes the list file in a process of its own, so that this one stays small: a child
    forked from a large process would count its parent's memory in its peak."""
    made = subprocess.run([sys.executable, __file__, "--make", name, str(size), list_path],
                          check=True, capture_output=True, text=True)
    return json.loads(made.stdout)


def write_list_file(name, size, list_path):
    data, expect = next(maker for kind, maker, _, _ in KINDS if kind == name)(size)
    with open(list_path, "wb") as f:
        f.write(data)
    print(json.dumps(expect))


def main():
    if sys.argv[1] == "--make":
        write_list_file(sys.argv[2], int(sys.argv[3]), sys.argv[4])
        return 0
    build, work = sys.argv[1], sys.argv[2]
    scale = 10 if "--full" in sys.argv[3:] else 1
    program = os.path.join(build, "tovrel2")
    os.makedirs(work, exist_ok=True)
    failed = False
    print("%-12s %8s %8s %8s %8s %8s %8s %6s" % ("kind", "list MB", "copies", "wall s",
                                                 "user s", "sys s", "peak MiB", "ratio"))
    for name, _, base, unit in KINDS:
        times = []
        for size in (base * scale // 10, base * scale):
            stem = os.path.join(work, name.replace(" ", "_"))
            list_path, page = stem + ".lst", stem + ".htm"
            expect = make(name, size, list_path)
            list_size = os.path.getsize(list_path)
            try:
                wall, user, system, peak = convert(program, list_path, stem + ".out")
                faults = check_page(page, list_size, list_path, expect)
            except AssertionError as e:
                wall, user, system, peak, faults = 0.0, 0.0, 0.0, 0, [str(e)]
            times.append(user)
            ratio = "%6.1f" % (times[1] / times[0]) if len(times) == 2 and times[0] else ""
            print("%-12s %8.1f %8s %8.3f %8.3f %8.3f %8.0f %s" % (
                name, list_size / MB, size if unit == "copies" else "", wall, user, system,
                peak, ratio), flush=True)
            for fault in faults:
                print("  FAIL: " + fault)
            failed |= bool(faults)
            for path in (list_path, page, stem + ".out"):
                if os.path.exists(path):
                    os.remove(path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
