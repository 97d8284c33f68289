#!/usr/bin/env python3
"""Writes a Graphviz DOT file that holds what tovrel2's page holds for a valid list file.

Usage: list_to_dot.py LIST_FILE OUT

The benchmark lets Graphviz's `nop` read and pretty-print this file as a peer of the
converter: the same nodes and edges with the same label, tooltip, web address, shape, colour
and picture of each node, and the same label, tooltip and arrow heads of each edge (sequence
edges orange and thick). Values that the page leaves empty are left out. The list file is
assumed valid (the benchmark's files are); an undefined class or relation stops the script.
"""

import sys

SECTION_WORDS = ["PROJECT", "CLASS", "RELATION", "NODE", "LINK", "END"]
NULL = "null"

# vis.js shapes under their Graphviz names; the shapes both know keep their name.
GRAPHVIZ_SHAPES = {
    "database": "cylinder",
    "text": "plaintext",
    "dot": "point",
    "triangleDown": "invtriangle",
    "image": "none",
    "circularImage": "circle",
}

ARROW_KEYWORDS = {"line": "", "both": "from,to", "moving-arrows": "middle,to",
                  "inverse": "from", "sequence": "sequence", "Sequence": "sequence",
                  "SEQUENCE": "sequence"}
# Graphviz has no head in the middle of an edge; "middle,to" keeps the head at the target.
DOT_DIRECTIONS = {"": "none", "from,to": "both", "middle,to": "forward", "from": "back",
                  "to": "forward", "sequence": "forward"}


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def html_escaped(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def fields(words, defaults):
    return words[:len(defaults)] + defaults[len(words):]


def data_lines(path):
    """Yields (section, words) for each data line of the list file, in file order."""
    section = None
    with open(path, encoding="utf-8", newline=None) as f:
        for line in f:
            line = line.strip()
            if len(line) < 2:
                continue
            if line[0] == "#":
                upper = line.upper()
                section = next((w for w in SECTION_WORDS if w in upper), None)
                if section is None:
                    sys.exit("%s: header names no section: %s" % (path, line))
                continue
            yield section, line.replace("'", "@").split()


def read_looks(path):
    """Returns the classes and relations by name; the first entry of a name wins."""
    classes, relations = {}, {}
    for section, words in data_lines(path):
        if section == "CLASS":
            name, color, shape = fields(words, [None, "navy", "ellipse"])
            classes.setdefault(name, (color, shape))
        elif section == "RELATION":
            name, alias, arrow, option = fields(words, [None, NULL, "arrow", "1"])
            relations.setdefault(name, (alias, ARROW_KEYWORDS.get(arrow, "to"), option))
    return classes, relations


def entries(path, wanted, defaults):
    """Yields the NODE or LINK entries of the list file with their defaults filled in."""
    for section, words in data_lines(path):
        if section == wanted and len(words) >= 3:
            yield fields(words, defaults)


def node_statement(node, classes):
    node_id, category, label, url1, url3, option = node
    linked = url1 != NULL
    title = "<u>%s</u>" % html_escaped(label) if linked else html_escaped(label)
    # Options "1" and "2" draw the picture; "0" keeps the class's look with the picture as
    # the tooltip, and any other option draws the picture with that tooltip.
    picture_shape = None
    if url3 != NULL:
        if option in ("1", "2"):
            picture_shape = "image" if option == "1" else "circularImage"
        else:
            title = '<img src="%s"/>' % html_escaped(url3)
            picture_shape = None if option == "0" else "image"
    attributes = {"label": label.replace("_", " ")}
    if picture_shape:
        attributes["shape"] = GRAPHVIZ_SHAPES[picture_shape]
        attributes["image"] = url3
    else:
        color, shape = classes[category]
        attributes["shape"] = GRAPHVIZ_SHAPES.get(shape, shape)
        attributes["color"] = color
    attributes["tooltip"] = title
    if linked:
        attributes["URL"] = url1
    return "\t%s [%s];" % (quoted(node_id), attribute_list(attributes))


def edge_statement(link, relations):
    source, target, name = link
    alias, arrow, option = relations[name]
    if option == "0":
        label, title = "", html_escaped(name)
    elif option == "2":
        label, title = alias, html_escaped(name)
    elif option == "3":
        label, title = "%s(%s)" % (name, alias), html_escaped(name)
    else:
        label, title = name, html_escaped(alias) if alias != NULL else ""
    attributes = {"label": label, "tooltip": title, "dir": DOT_DIRECTIONS[arrow]}
    if arrow == "sequence":
        attributes["color"] = "orange"
        attributes["penwidth"] = "8"
    return "\t%s -> %s [%s];" % (quoted(source), quoted(target), attribute_list(attributes))


def attribute_list(attributes):
    return ", ".join("%s=%s" % (key, quoted(value)) for key, value in attributes.items()
                     if value)


def write_batched(out, statements):
    batch = []
    for statement in statements:
        batch.append(statement)
        if len(batch) == 10000:
            out.write("\n".join(batch) + "\n")
            batch.clear()
    if batch:
        out.write("\n".join(batch) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: list_to_dot.py LIST_FILE OUT")
    path = sys.argv[1]
    # Three passes over the file keep memory small: the looks first, since a node may come
    # before its class, then the nodes, then the links, so that nodes precede edges as in
    # the page.
    classes, relations = read_looks(path)
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        out.write("digraph tovrel {\n\tnode [style=filled, fillcolor=white];\n")
        nodes = entries(path, "NODE", [None, None, None, NULL, NULL, "1"])
        write_batched(out, (node_statement(n, classes) for n in nodes))
        links = entries(path, "LINK", [None, None, None])
        write_batched(out, (edge_statement(l, relations) for l in links))
        out.write("}\n")


if __name__ == "__main__":
    main()
