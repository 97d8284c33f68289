#!/usr/bin/env python3
"""An independent second implementation of the page, used to cross-check the converter.

    reference.py EDITION LIST_PATH
    reference.py check LIST_PATH

EDITION is 1 or 2.  The page that the converter of that edition would write for LIST_PATH
goes to standard output as bytes; nothing is written next to the list file.  For the file
faults (a list file that cannot be read, a list file that would be its own page, a page
that cannot be created) one line goes to standard error, nothing to standard output, and
the exit status is 1.  With "check", the findings of LIST_PATH with their lines go to
standard output as tovrel-serve --check prints them, with the exit status it gives.

It was written from the description of the page and the list file format only, without
looking at the converter's code, so that the two can be compared byte for byte
(tests/reference/compare.sh).
"""

import os
import re
import sys

ASSET_BASE = "http://localhost:8213"

# ---------------------------------------------------------------------------------------
# Page template

T1, T2, T3, T4, T5, T6, T7 = ("\t" * n for n in range(1, 8))

HEAD = [
    "\ufeff<!--Veskaline, Tarquenor-->",
    "<html>",
    "<head>",
    T1 + "<title>Veskaline</title>",
    T1 + "<meta charset='UTF-8'/>",
    T1 + "<meta property='og:title' content='Veskaline'/>",
    T1 + "<meta property='og:image' content='" + ASSET_BASE + "/Graph/vis/img/tovrel.jpg'/>",
    T1 + "<meta name='description' content='vis.js Network API Script'/>",
    T1 + "<meta name='author' content='Tarquenor'/>",
    T1 + "<script type='text/javascript' src='" + ASSET_BASE
    + "/Graph/vis/dist/vis.js'></script>",
    T1 + "<link href='" + ASSET_BASE
    + "/Graph/vis/dist/vis.css' rel='stylesheet' type='text/css' />",
    T1 + "<link href='" + ASSET_BASE
    + "/Graph/vis/dist/vis-network.min.css' rel='stylesheet' type='text/css'/>",
    T1 + "<style type='text/css'>",
    T2 + "#mynetwork {",
    T3 + "border: 1px solid lightgray;",
    T3 + "width:100%;",
    None,  # the canvas height, by edition
    T2 + "}",
    T1 + "</style>",
    "",
    T1 + "<script type='text/javascript'>",
    T1,
    T1 + "var nodesArray = [], edgesArray = [];",
    T1 + "var network = null;",
    "",
    T1 + "function destroy() {",
    T2 + "if (network !== null) {",
    T3 + "network.destroy();",
    T3 + "network = null;",
    T3 + "nodesArray = [];",
    T3 + "edgesArray = [];" + T2,
    T2 + "} ",
    T1 + "}" + T1,
    "",
    T1 + "function draw() {",
    "",
    T2 + "destroy();",
    "",
]

NODE_FONT = "\ud568\ucd08\ub86c\ubc14\ud0d5"
EDGE_FONT = "\ub9d1\uc740 \uace0\ub515"

# (second edition only?, text)
TAIL = [
    (False, T2 + "var nodes = new vis.DataSet(nodesArray);"),
    (False, T2 + "var edges = new vis.DataSet(edgesArray);"),
    (False, T2),
    (False, T2 + "// create a network"),
    (False, T2 + "var container = document.getElementById('mynetwork');"),
    (False, T2 + "var data = { nodes: nodes, edges: edges };"),
    (False, T2),
    (False, T2 + "var options = {"),
    (False, T3 + "nodes: { size: 30, margin: 5,"),
    (False, T4 + "color: { background: 'white',"),
    (False, T5 + "highlight: { border: 'gold', background: '#D2E5FF' },"),
    (False, T5 + "hover: { border: 'gold', background: '#D2E5FF' },"),
    (False, T4 + "},"),
    (False, T4 + "font: { face: '" + NODE_FONT + "', color: 'black', size: 15 },"),
    (False, T4 + "labelHighlightBold: true,"),
    (False, T4 + "shadow: false"),
    (False, T3 + "},"),
    (False, ""),
    (False, T3 + "edges: { length: 300, width: 1,"),
    (False, T4 + "color: { color: 'lightgray', highlight: 'grey', opacity: 1.0 },"),
    (False, T4 + "font: { face: '" + EDGE_FONT + "', align: 'bottom', size: 12, color: 'darkcyan', "
     "strokeWidth: 5, strokeColor: 'white' },"),
    (False, T4 + "smooth: { enabled: true, type: 'dynamic', roundness: 0.5 }"),
    (False, T3 + "},"),
    (False, T3 + "layout: { randomSeed: 100,"),
    (False, T4 + "hierarchical: { "),
    (False, T5 + "enabled: "),
    (False, T6 + "directionInput.value == 'UD' || directionInput.value == 'LR'"),
    (False, T7 + "? true"),
    (False, T7 + ": false,"),
    (False, T5 + "direction: directionInput.value,"),
    (False, T5 + "sortMethod: 'directed'"),
    (False, T4 + "}"),
    (False, T3 + "},"),
    (False, ""),
    (False, T3 + "interaction: { navigationButtons: true },"),
    (False, T3 + "physics: { stabilization: false }"),
    (False, T2 + "};"),
    (False, T2),
    (False, T2 + "// initialize your network!"),
    (False, T2 + "network = new vis.Network(container, data, options);"),
    (False, T2),
    (False, T2 + "// select a node to open a related web page."),
    (False, "    \tnetwork.on('selectNode', function(params) {"),
    (False, T3 + "var sel = params.nodes[0];"),
    (False, T3 + "var rows = nodesArray.length;"),
    (False, T3 + "for (var i = 0; i < rows; i++) {"),
    (False, T4 + "if (sel==nodesArray[i].id) {"),
    (False, T5 + "var destination=nodesArray[i].url;"),
    (False, T5 + "if( !nodesArray[i].url || nodesArray[i].url=='')break;"),
    (False, T5 + "else window.open(encodeURI(decodeURI(nodesArray[i].url)), '_self');"),
    (False, T4 + "}"),
    (False, T3 + "}"),
    (False, T2 + "});"),
    (False, T1 + "}"),
    (False, "    </script>"),
    (False, "</head>"),
    (False, ""),
    (False, "<body onload='draw();'>"),
    (False, ""),
    (False, T1 + "<div id='mynetwork'></div>"),
    (False, ""),
    (False, T1 + "<div  id='layout-selection' style='text-align:right;font-size:150%;'>"),
    (True, T2 + "<input type='button' id='btn-Normal' value='\u2ff4' />"),
    (True, T2 + "<input type='button' id='btn-Vertical' value='\u2ff3' />"),
    (True, T2 + "<input type='button' id='btn-Horizontal' value='\u2ff2' />"),
    (False, T2 + "<input type='hidden' id='direction' value='Normal' />"),
    (False, T1 + "</div>"),
    (False, ""),
    (False, T1 + "<script language='JavaScript'>" + T1),
    (False, T2 + "var directionInput = document.getElementById('direction');"),
    (False, ""),
    (True, T2 + "var btnUD = document.getElementById('btn-Vertical');"),
    (True, T2 + "btnUD.onclick = function () {"),
    (True, T3 + "directionInput.value = 'UD';"),
    (True, T3 + "draw();"),
    (True, T2 + "};"),
    (True, T2 + "var btnLR = document.getElementById('btn-Horizontal');"),
    (True, T2 + "btnLR.onclick = function () {"),
    (True, T3 + "directionInput.value = 'LR';"),
    (True, T3 + "draw();"),
    (True, T2 + "};"),
    (True, T2 + "var btnNormal = document.getElementById('btn-Normal');"),
    (True, T2 + "btnNormal.onclick = function () {"),
    (True, T3 + "directionInput.value = 'Normal';"),
    (True, T3 + "draw();"),
    (True, T2 + "};"),
    (False, T1 + "</script>"),
    (False, "</body>"),
    (False, "</html>"),
]


def head_lines(edition):
    lines = list(HEAD)
    lines[16] = T3 + ("height: 90%;" if edition == 2 else "height:100%;")
    return lines


def tail_lines(edition):
    return [text for second_only, text in TAIL if edition == 2 or not second_only]


# ---------------------------------------------------------------------------------------
# Escaping of inserted values

def _ascii_lower(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def js_text(value):
    """A value made safe inside a single-quoted script string within an HTML script element."""
    out = []
    for i, c in enumerate(value):
        o = ord(c)
        if c == "\\":
            out.append("\\\\")
        elif c == "'":
            out.append("\\'")
        elif o < 0x20 or o == 0x7F:
            out.append("\\x%02x" % o)
        elif o == 0x2028:
            out.append("\\u2028")
        elif o == 0x2029:
            out.append("\\u2029")
        elif c == "<" and _ascii_lower(value[i + 1:i + 8]).startswith(("/script", "script", "!--")):
            out.append("\\x3c")
        else:
            out.append(c)
    return "".join(out)


def html_text(value):
    return (value.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


# ---------------------------------------------------------------------------------------
# Statements

class Section:
    """The graph section: node and edge statements, one line at a time."""

    def __init__(self):
        self.lines = []

    def statement(self, array, props):
        self.lines.append(T2 + array + ".push({")
        for indent, fmt, value in props:
            if value is not None:
                fmt = fmt.replace("{0}", js_text(value))
            self.lines.append("\t" * indent + fmt)
        self.lines.append(T2 + "});")
        self.lines.append("")

    def node(self, props):
        self.statement("nodesArray", props)

    def edge(self, props):
        self.statement("edgesArray", props)


def notice_graph(section, title, issue, message):
    section.node([(3, "id: 'Subject',", None), (3, "label: '{0}',", title),
                  (3, "shape: 'circle',", None),
                  (3, "color: {background: 'white', border: 'red'}", None)])
    section.node([(3, "id: 'Object',", None), (3, "label: '{0}',", issue),
                  (3, "shape: 'box'", None)])
    section.edge([(3, "from: 'Subject',", None), (3, "to: 'Object',", None),
                  (3, "label: '{0}',", message), (3, "arrows: ''", None)])


# ---------------------------------------------------------------------------------------
# Reading the list file

WHITE = set(chr(c) for c in list(range(0x09, 0x0E)) + list(range(0x1C, 0x20))
            + [0x20, 0x85, 0xA0, 0x1680] + list(range(0x2000, 0x200B))
            + [0x2028, 0x2029, 0x202F, 0x205F, 0x3000])

SECTION_WORDS = ["PROJECT", "CLASS", "RELATION", "NODE", "LINK", "END"]

ARROWS = {"line": "", "both": "from,to", "moving-arrows": "middle,to", "inverse": "from",
          "sequence": "sequence", "Sequence": "sequence", "SEQUENCE": "sequence"}


def trim(line):
    a, b = 0, len(line)
    while a < b and line[a] in WHITE:
        a += 1
    while b > a and line[b - 1] in WHITE:
        b -= 1
    return line[a:b]


def words(line):
    out, cur = [], []
    for c in line:
        if c in WHITE:
            if cur:
                out.append("".join(cur))
                cur = []
        else:
            cur.append(c)
    if cur:
        out.append("".join(cur))
    return out


def split_lines(text):
    """Lines ended by LF, CR LF or CR; no other character ends a line."""
    out, start, i, n = [], 0, 0, len(text)
    while i < n:
        c = text[i]
        if c == "\n" or c == "\r":
            out.append(text[start:i])
            if c == "\r" and i + 1 < n and text[i + 1] == "\n":
                i += 1
            start = i + 1
        i += 1
    if start < n:
        out.append(text[start:])
    return out


def field(ws, i, default):
    return ws[i] if i < len(ws) else default


class Fatal(Exception):
    def __init__(self, title, issue, message, line, column=0):
        super().__init__(title)
        self.args3 = (title, issue, message)
        self.place = (line, column)  # the line from 1; the column in bytes, or 0


LINE_END = re.compile(rb"\r\n|\r|\n")


def byte_place(data, at):
    """The line and column (from 1, in bytes) of data[at]."""
    ends = list(LINE_END.finditer(data, 0, at))
    start = ends[-1].end() if ends else 0
    return len(ends) + 1, at - start + 1


def read_model(data, list_path):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as bad:
        # A path that is not UTF-8 itself shows its bad bytes as U+FFFD.
        shown = os.fsencode(list_path).decode("utf-8", errors="replace")
        raise Fatal("Encoding Error!", shown.replace("\\", "/"), "enconding is Not UTF-8",
                    *byte_place(data, bad.start))
    classes, relations, nodes, links = [], [], [], []
    state = None
    for number, raw in enumerate(split_lines(text), 1):
        line = trim(raw)
        if len(line) < 2:
            continue
        if line[0] == "#":
            # Full case mapping.  Python 3.11 carries Unicode 14.0 while the converter
            # follows 15.0; the upper-case forms of all code points agree between the two
            # (checked against ICU 72 with "uconv -x Any-Upper"), so nothing is left out.
            upper = line.upper()
            state = next((w for w in SECTION_WORDS if w in upper), None)
            if state is None:
                raise Fatal("Syntax Error!", upper, "invalid Section name", number)
            continue
        ws = words(line.replace("'", "@"))
        if state == "CLASS":
            classes.append({"name": ws[0], "color": field(ws, 1, "navy"),
                            "shape": field(ws, 2, "ellipse"), "line": number})
        elif state == "RELATION":
            relations.append({"name": ws[0], "alias": field(ws, 1, "null"),
                              "arrow": ARROWS.get(field(ws, 2, "arrow"), "to"),
                              "option": field(ws, 3, "1"), "line": number})
        elif state == "NODE" and len(ws) >= 3:
            nodes.append({"id": ws[0], "category": ws[1], "label": ws[2],
                          "url1": field(ws, 3, "null"), "url3": field(ws, 4, "null"),
                          "option": field(ws, 5, "1"), "line": number})
        elif state == "LINK" and len(ws) >= 3:
            links.append({"source": ws[0], "target": ws[1], "relation": ws[2],
                          "line": number})
    return classes, relations, nodes, links


# ---------------------------------------------------------------------------------------
# Validation

def validate(classes, relations, nodes, links):
    findings = []  # (wrong, message, shape, the lines it is about)
    lines_of_id = {}
    for n in nodes:
        lines_of_id.setdefault(n["id"], []).append(n["line"])
    ordered = sorted(nodes, key=lambda n: n["id"])
    for before, here in zip(ordered, ordered[1:]):
        if here["id"] == before["id"]:
            findings.append((here["id"], "ID is not unique", "star", lines_of_id[here["id"]]))
    for n in nodes:
        if "@" in n["label"]:
            findings.append((n["label"], "invalid label", "square", [n["line"]]))
    class_names = {c["name"] for c in classes}
    for n in nodes:
        if n["category"] not in class_names:
            findings.append((n["category"], "invalid Class name", "triangle", [n["line"]]))
    relation_names = {r["name"] for r in relations}
    node_ids = {n["id"] for n in nodes}
    for ln in links:
        if ln["relation"] not in relation_names:
            findings.append((ln["relation"], "invalid Relation name", "box", [ln["line"]]))
    for ln in links:
        if ln["source"] not in node_ids:
            findings.append((ln["source"], "invalid Source name", "ellipse", [ln["line"]]))
    for ln in links:
        if ln["target"] not in node_ids:
            findings.append((ln["target"], "invalid Target name", "ellipse", [ln["line"]]))
    return findings


def error_graph(section, findings):
    section.node([(3, "id: 'Error',", None), (3, "label: 'Syntax Error!',", None),
                  (3, "shape: 'circle',", None),
                  (3, "color: {background: 'white', border: 'red'}", None)])
    for number, (wrong, _message, shape, _lines) in enumerate(findings, 1):
        section.node([(3, "id: '{0}',", str(number)), (3, "label: '{0}',", wrong),
                      (3, "shape: '{0}'", shape)])
    for number, (_wrong, message, _shape, _lines) in enumerate(findings, 1):
        section.edge([(3, "from: 'Error',", None), (3, "to: '{0}',", str(number)),
                      (3, "label: '{0}',", message), (3, "arrows: ''", None)])


# ---------------------------------------------------------------------------------------
# Drawing a valid model

SAFE_SCHEMES = {"http", "https", "ftp", "file", "mailto", "tel"}


def unsafe_address(address):
    """True when `address`, with its %XX escapes decoded once (as bytes, then read as UTF-8)
    and U+0000..U+0020 removed, begins with a scheme other than the six above: the page
    would run it or open what it may not, so the node is drawn without it."""
    raw = re.sub(rb"%([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                 address.encode("utf-8"))
    seen = "".join(c for c in raw.decode("utf-8", errors="replace") if c > "\x20")
    m = re.match(r"[A-Za-z][A-Za-z0-9+.-]*:", seen)
    return m is not None and _ascii_lower(m.group()[:-1]) not in SAFE_SCHEMES


def draw(section, classes, relations, nodes, links):
    for n in nodes:
        label = n["label"]
        if n["url1"] != "null" and not unsafe_address(n["url1"]):
            title, address = "<u>" + html_text(label) + "</u>", n["url1"]
        else:
            title, address = html_text(label), ""
        shown = label.replace("_", " ")
        picture = n["url3"]
        image_shape = None
        if picture != "null":
            option = n["option"]
            if option == "1":
                image_shape = "image"
            elif option == "2":
                image_shape = "circularImage"
            else:
                # "0", and any other code, which is drawn as a plain picture
                title = '<img src="' + html_text(picture) + '"/>'
                if option != "0":
                    image_shape = "image"
        if image_shape is None:
            cls = next(c for c in classes if c["name"] == n["category"])
            section.node([(3, "id: '{0}',", n["id"]), (3, "label: '{0}',", shown),
                          (3, "title: '{0}',", title), (3, "shape: '{0}',", cls["shape"]),
                          (3, "color: {background: 'white',", None),
                          (4, "border: '{0}'", cls["color"]), (4, "},", None),
                          (3, "url: '{0}'", address)])
        else:
            section.node([(3, "id: '{0}',", n["id"]), (3, "label: '{0}',", shown),
                          (3, "title: '{0}',", title), (3, "shape: '{0}',", image_shape),
                          (3, "image: '{0}',", picture), (3, "url: '{0}'", address)])
    for ln in links:
        rel = next(r for r in relations if r["name"] == ln["relation"])
        name, alias, option = rel["name"], rel["alias"], rel["option"]
        if option == "0":
            label, title = "", name
        elif option == "2":
            label, title = alias, name
        elif option == "3":
            label, title = name + "(" + alias + ")", name
        else:
            label, title = name, ("" if alias == "null" else alias)
        props = [(3, "from: '{0}',", ln["source"]), (3, "to: '{0}',", ln["target"]),
                 (3, "label: '{0}',", label), (3, "title: '{0}',", html_text(title))]
        if rel["arrow"] == "sequence":
            props += [(3, "arrows: 'to',", None), (3, "width: 8,", None),
                      (3, "color: { color: 'orange', highlight: 'gold', opacity: 1.0 },", None),
                      (3, "smooth: {", None), (4, "type: 'cubicBezier',", None),
                      (4, "forceDirection: 'vertical',", None), (4, "roundness: 0,", None),
                      (3, "},", None)]
        else:
            props.append((3, "arrows: '{0}',", rel["arrow"]))
        section.edge(props)


# ---------------------------------------------------------------------------------------
# The page

def page_path(list_path):
    cut = list_path.rfind("/") + 1
    directory, name = list_path[:cut], list_path[cut:]
    dot = name.find(".")
    base = name if dot < 0 else name[:dot]
    return directory + base + ".htm"


def graph_section(data, list_path):
    section = Section()
    try:
        model = read_model(data, list_path)
    except Fatal as fatal:
        notice_graph(section, *fatal.args3)
        return section.lines
    findings = validate(*model)
    if findings:
        error_graph(section, findings)
    else:
        draw(section, *model)
    return section.lines


def page(edition, data, list_path):
    lines = head_lines(edition) + graph_section(data, list_path) + tail_lines(edition)
    return "".join(line + "\n" for line in lines).encode("utf-8")


# ---------------------------------------------------------------------------------------
# The findings with their lines, as tovrel-serve --check prints them

MOST_SHOWN = 100


def without_controls(text):
    return "".join("?" if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F else c for c in text)


def printable_path(path):
    """The path as a console line shows it: controls, and each byte that is not UTF-8, as "?"."""
    raw = os.fsencode(path)
    shown, at = "", 0
    while at < len(raw):
        try:
            shown += raw[at:].decode("utf-8")
            break
        except UnicodeDecodeError as bad:
            shown += raw[at:at + bad.start].decode("utf-8") + "?" * (bad.end - bad.start)
            at += bad.end
    return without_controls(shown)


# How tovrel-serve tells a list file saved in another of Notepad's encodings to be saved again.
SAVED_AS = {
    "UTF-16": "the file is saved as UTF-16 (Notepad's \"Unicode\"): save it as UTF-8 "
              "(Notepad: \"Save As\", Encoding UTF-8)",
    "CP949": "the file is saved as CP949 (Notepad's \"ANSI\" on a Korean Windows): save it as "
             "UTF-8 (Notepad: \"Save As\", Encoding UTF-8)",
}


def saved_encoding(data):
    """What a list file (after a UTF-8 byte-order mark) was saved as instead of UTF-8, by
    Python's own codecs: "UTF-16" for UTF-16's mark or a NUL in every other byte of the first
    line, "CP949" for text that is not UTF-8 but decodes as code page 949 with Hangul in it."""
    first = data.split(b"\n", 1)[0]
    if data.startswith((b"\xff\xfe", b"\xfe\xff")) or (
            len(first) >= 2 and (not any(first[0::2]) or not any(first[1::2]))):
        return "UTF-16"
    try:
        data.decode("utf-8")
        return None
    except UnicodeDecodeError:
        pass
    try:
        text = data.decode("cp949")
    except UnicodeDecodeError:
        return None
    hangul = any(0xAC00 <= ord(c) <= 0xD7A3 or 0x3131 <= ord(c) <= 0x318E for c in text)
    return "CP949" if hangul else None


def placed_findings(data, list_path):
    """(what, lines, column) for the notice or each finding; none for a sound list file."""
    try:
        model = read_model(data, list_path)
    except Fatal as fatal:
        title, _issue, message = fatal.args3
        line, column = fatal.place
        what = title + " " + message
        saved = saved_encoding(data[3:] if data.startswith(b"\xef\xbb\xbf") else data)
        if saved:
            what += "; " + SAVED_AS[saved]
        return [(what, [line], column)]
    return [(wrong + ": " + message, lines, 0) for wrong, message, _shape, lines in validate(*model)]


def console_lines(data, list_path):
    path = printable_path(list_path)
    findings = placed_findings(data, list_path)
    out, left, previous = [], len(findings), None
    for finding in findings:
        what, lines, column = finding
        if len(lines) > 1 and finding == previous:  # the same repeated id: its lines are out
            left -= 1
            continue
        previous = finding
        shown = 0
        for line in lines:
            if len(out) == MOST_SHOWN:
                break
            out.append("%s:%d%s: %s" % (path, line, ":%d" % column if column else "",
                                        without_controls(what)))
            shown += 1
        if shown == len(lines):
            left -= 1
        if len(out) == MOST_SHOWN:
            break
    if left:
        out.append("%s: %d more findings" % (path, left))
    if not findings:
        out.append(path + ": no findings")
    return out, 1 if findings else 0


def same_file(a, b):
    if a == b:
        return True
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def main(argv):
    if len(argv) < 3:
        print("usage: reference.py EDITION LIST_PATH | check LIST_PATH", file=sys.stderr)
        return 2
    if argv[1] == "check":
        with open(argv[2], "rb") as f:
            lines, status = console_lines(f.read(), argv[2])
        sys.stdout.buffer.write("".join(line + "\n" for line in lines).encode("utf-8"))
        return status
    edition, list_path = int(argv[1]), argv[2]
    target = page_path(list_path)
    if same_file(list_path, target):
        print("list file would be replaced by its own page: " + list_path, file=sys.stderr)
        return 1
    try:
        with open(list_path, "rb") as f:
            data = f.read()
    except OSError as e:
        print("cannot read list file: %s" % e, file=sys.stderr)
        return 1
    if os.path.isdir(target):
        print("cannot create page: " + target, file=sys.stderr)
        return 1
    sys.stdout.buffer.write(page(edition, data, list_path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
