#!/usr/bin/env python3
"""Writes a large valid list file for timing the converter.

Usage: make_big_list.py N_NODES N_LINKS OUT

The file has a few classes and relations (every arrow keyword, every label option), N_NODES
nodes and N_LINKS links between existing nodes. Nodes mix plain ones, ones with a web address
(some with a query string) and ones with a picture under each picture option, the default
one included; each kind has ASCII and Korean labels, and the plain nodes are separated by
the ideographic space, as Korean input methods type it.
The same arguments always give the same file.
"""

import random
import sys

CLASSES = [
    "Person red box",
    "Place",
    "Thing green star",
    "회사 orange diamond",
    "Event #D2E5FF ellipse",
]
CLASS_NAMES = [line.split()[0] for line in CLASSES]

RELATIONS = [
    "knows",
    "parentOf null sequence 0",
    "livesIn 거주지 both 3",
    "worksAt employer line 2",
    "near null moving-arrows 1",
    "owns 소유 inverse 0",
    "memberOf 소속 arrow 2",
    "follows null SEQUENCE 1",
]
RELATION_NAMES = [line.split()[0] for line in RELATIONS]

SYLLABLES = 0xD7A3 - 0xAC00 + 1  # the precomposed Hangul syllables


def korean_label(i):
    return "".join(chr(0xAC00 + (i * k * 7919) % SYLLABLES) for k in (1, 3, 5)) + "_" + str(i)


def node_line(i):
    node_id = "n%d" % i
    category = CLASS_NAMES[i % len(CLASS_NAMES)]
    label = korean_label(i) if (i // 6) % 2 else "Node_number_%d" % i
    kind = i % 6
    if kind == 0:  # web address, every other one with a query string
        if i % 12:
            return "%s %s %s https://example.org/pages/%d.html" % (node_id, category, label, i)
        return "%s %s %s https://example.org/find?q=%d&lang=ko" % (node_id, category, label, i)
    if kind == 2:  # picture under the default option
        return "%s %s %s null pictures/%d.jpg" % (node_id, category, label, i)
    if kind in (1, 3):  # picture, drawn by option 0 or 2
        return "%s %s %s null pictures/%d.jpg %d" % (node_id, category, label, i, kind - 1)
    if kind == 4:  # web address and picture
        return "%s\t%s\t%s\thttps://example.org/%d\tpictures/%d.png\t2" % (
            node_id, category, label, i, i)
    return "\u3000".join((node_id, category, label))


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_big_list.py N_NODES N_LINKS OUT")
    nodes, links, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    if nodes < 1 and links > 0:
        sys.exit("links need at least one node")
    rng = random.Random(20240601)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("#PROJECT\nbenchmark graph of %d nodes and %d links\n" % (nodes, links))
        f.write("#CLASS\n" + "\n".join(CLASSES) + "\n")
        f.write("#RELATION\n" + "\n".join(RELATIONS) + "\n")
        f.write("#NODE\n")
        batch = []
        for i in range(nodes):
            batch.append(node_line(i))
            if len(batch) == 10000:
                f.write("\n".join(batch) + "\n")
                batch.clear()
        f.write("\n".join(batch) + "\n" if batch else "")
        f.write("#LINK\n")
        batch.clear()
        for _ in range(links):
            batch.append("n%d n%d %s" % (rng.randrange(nodes), rng.randrange(nodes),
                                         rng.choice(RELATION_NAMES)))
            if len(batch) == 10000:
                f.write("\n".join(batch) + "\n")
                batch.clear()
        f.write("\n".join(batch) + "\n" if batch else "")
        f.write("#END\n")


if __name__ == "__main__":
    main()
