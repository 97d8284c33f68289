#!/usr/bin/env python3
"""Checks that a translated guide (docs/README.ko.md) says nothing the English texts do not.

Every command, file name and English text that the guide quotes must appear in README.md,
in windows/README.txt, in the example list files, or among the messages of the programs, so
that a change to the programs or the English README shows up here as a guide to bring up to
date. What the guide quotes:

- inline code (`...`), each span on one line;
- each line of a fenced code block, without a trailing "# comment"; a block of list-file text
  (info string "lst") is not looked up, and one that names a file ("lst examples/x.lst") must
  be that file, whole;
- text in double quotes ("...", and the Korean quotation marks) that holds no Hangul: the
  Korean words of the guide itself (Windows' Korean menu names, say) are not looked up;
- the targets of links: a relative file must exist and be one that the packages ship beside
  the guide (README.md, docs/, examples/), and an anchor must name a heading.

A quoted text is found when it occurs in one of the English texts (white space of any length
matching any other), names a file of the tree, or is made of the programs' message strings:
the string literals of their C++ sources, joined in order, and the texts of their catalogues
(system/catalogue_*.inc, English and Korean), where "..." in the guide stands for what the
program fills in ("{0}" in a catalogue). "family-ko" may stand where the English texts say "family":
the Korean example takes the place of examples/family.lst.

    tests/guide/check_guide.py [GUIDE]      default docs/README.ko.md; exits 1 on a fault
"""
import os
import re
import sys
from dataclasses import dataclass, field

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ENGLISH_TEXTS = ["README.md", "windows/README.txt"]
PROGRAM_SOURCES = ["driver", "listfile", "page", "render", "serve", "system", "validation"]
# What the packages install beside README.md; links to anything else break once installed.
SHIPPED = ["README.md", "docs/", "examples/"]
ALIASES = [("family-ko", "family")]

HANGUL = re.compile("[\u1100-\u11ff\u3130-\u318f\uac00-\ud7af]")
QUOTED = re.compile('"([^"]+)"|\u201c([^\u201d]+)\u201d|\u2018([^\u2019]+)\u2019')
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*(```+)\s*(.*)$")
COMMENT = re.compile(r"(^|\s)#\s.*$")
PLACEHOLDER = re.compile(r"\{\d+\}")


@dataclass
class Quote:
    line: int  # 1-based
    text: str  # for a listing, the file it must be
    kind: str  # "code", "block", "quote", "link" or "listing"
    body: list = field(default_factory=list)  # a listing's lines


def squeeze(text):
    """The text with each run of white space made one space."""
    return re.sub(r"\s+", " ", text)


def extract(markdown):
    """The quotes of a guide, in order, and the faults of its form ([(line, reason)])."""
    quotes, faults = [], []
    fence = None  # the backticks that opened the code block the line is in
    block_kind, block_start, listing = "", 0, None
    for number, line in enumerate(markdown.split("\n"), 1):
        opened = FENCE.match(line)
        if fence is not None:
            if opened and opened.group(1) == fence and not opened.group(2):
                if listing is not None:
                    quotes.append(listing)
                fence, listing = None, None
            elif listing is not None:
                listing.body.append(line)
            elif block_kind != "lst":
                command = COMMENT.sub("", line).strip()
                if command:
                    quotes.append(Quote(number, command, "block"))
            continue
        if opened:
            fence, block_start = opened.group(1), number
            words = opened.group(2).split()
            block_kind = words[0] if words else ""
            if block_kind == "lst" and len(words) > 1:
                listing = Quote(number, words[1], "listing")
            continue
        if line.count("`") % 2:
            faults.append((number, "inline code that goes on past the end of its line"))
        for span in CODE_SPAN.finditer(line):
            quotes.append(Quote(number, span.group(2).strip(), "code"))
        prose = CODE_SPAN.sub(" ", line)
        if prose.count('"') % 2:
            faults.append((number, "a quotation that goes on past the end of its line"))
        for found in QUOTED.finditer(prose):
            text = next(g for g in found.groups() if g is not None)
            if not HANGUL.search(text):
                quotes.append(Quote(number, text, "quote"))
        for target in LINK.findall(prose):
            quotes.append(Quote(number, target, "link"))
    if fence is not None:
        faults.append((block_start, "a code block that is never closed"))
    return quotes, faults


def char_literal_starts(source, i):
    """Whether the quote at `i` opens a character literal (L'&' too), not a digit separator
    (1'000, 0xFF'FF)."""
    word = re.search(r"\w*$", source[:i]).group()
    return word in ("", "L", "u", "U", "u8")


def cpp_literals(source):
    """The string literals of a C++ source, in order, with adjacent ones joined; comments and
    character literals are skipped."""
    literals, joined, i = [], None, 0
    escapes = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'"}
    while i < len(source):
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = len(source) if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i) + 2
        elif source.startswith('R"', i) and (i == 0 or not source[i - 1].isalnum()):
            delimiter = source[i + 2 : source.index("(", i)]
            end = source.index(")" + delimiter + '"', i)
            i = end + len(delimiter) + 2
        elif source[i] == "'" and char_literal_starts(source, i):
            i = source.index("'", i + 3 if source[i + 1] == "\\" else i + 2) + 1
        elif source[i] == '"':
            text, i = [], i + 1
            while source[i] != '"':
                if source[i] == "\\":
                    text.append(escapes.get(source[i + 1], source[i + 1]))
                    i += 2
                else:
                    text.append(source[i])
                    i += 1
            i += 1
            if joined is None:
                joined = ""
            joined += "".join(text)
            continue
        elif source[i].isspace():
            i += 1
            continue
        else:
            i += 1
        if joined is not None:
            literals.append(joined)
            joined = None
    if joined is not None:
        literals.append(joined)
    return literals


def made_of(piece, literals):
    """Whether `piece` lies inside one literal, or is the end of one literal followed by
    whole literals and then the start of another, as a message put together from them reads."""
    if any(piece in literal for literal in literals):
        return True
    # Where the piece may go on after the end of a literal.
    open_at = {cut for literal in literals
               for cut in range(1, min(len(literal) + 1, len(piece)))
               if literal.endswith(piece[:cut])}
    seen = set(open_at)
    while open_at:
        rest = piece[open_at.pop():]
        for literal in literals:
            if literal.startswith(rest):
                return True
            if rest.startswith(literal):
                after = len(piece) - len(rest) + len(literal)
                if after not in seen:
                    seen.add(after)
                    open_at.add(after)
    return False


class Sources:
    def __init__(self, root):
        self.root = root
        self.texts = []
        for name in ENGLISH_TEXTS:
            text = read(os.path.join(root, name))
            self.texts += [squeeze(text), squeeze(text.replace("`", ""))]
        examples = os.path.join(root, "examples")
        for name in sorted(os.listdir(examples)):
            if name.endswith(".lst"):
                self.texts.append(squeeze(read(os.path.join(examples, name))))
        self.literals = []
        for folder in PROGRAM_SOURCES:
            for dirpath, _, names in os.walk(os.path.join(root, folder)):
                for name in sorted(names):
                    if name.endswith((".cc", ".h")) and not name.endswith(("_test.cc", "_fuzzer.cc")):
                        source = read(os.path.join(dirpath, name))
                        self.literals += [squeeze(x) for x in cpp_literals(source) if x.strip()]
                    elif re.match(r"catalogue_\w+\.inc$", name):
                        source = read(os.path.join(dirpath, name))
                        self.literals += [squeeze(piece) for text in cpp_literals(source)
                                          for piece in PLACEHOLDER.split(text) if piece.strip()]
        self.anchors = {}

    def is_file(self, text, beside):
        if any(c.isspace() for c in text) or not re.search(r"[./\\]", text):
            return False
        text = text.replace("\\", "/")
        return any(os.path.exists(os.path.join(base, text))
                   for base in (self.root, os.path.join(self.root, "examples"), beside))

    def found(self, text, beside):
        for candidate in [text] + [text.replace(a, b) for a, b in ALIASES if a in text]:
            wanted = squeeze(candidate).strip()
            if not wanted:
                return True
            if any(wanted in t for t in self.texts) or self.is_file(candidate, beside):
                return True
            pieces = [p for p in wanted.split("...") if p.strip()]
            if pieces and all(made_of(p, self.literals) for p in pieces):
                return True
        return False


def read(path):
    with open(path, encoding="utf-8-sig") as f:
        return f.read()


def slug(heading):
    """The anchor that GitHub gives a heading."""
    text = re.sub(r"`", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(markdown):
    return {slug(m.group(1)) for m in re.finditer(r"^#+\s+(.*)$", markdown, re.M)}


def check_link(target, guide_dir, guide_text, root):
    path, _, anchor = target.partition("#")
    if re.match(r"^[a-z]+:", path):
        return None
    if path:
        full = os.path.normpath(os.path.join(guide_dir, path))
        if not os.path.exists(full):
            return "a link to a file that does not exist"
        shipped = os.path.relpath(full, root).replace(os.sep, "/") + ("/" if os.path.isdir(full) else "")
        if not any(shipped == s or (s.endswith("/") and shipped.startswith(s)) for s in SHIPPED):
            return "a link to a file that the packages do not ship beside the guide"
        text = read(full) if full.endswith(".md") else None
    else:
        text = guide_text
    if anchor and (text is None or anchor not in anchors(text)):
        return "a link to a heading that does not exist"
    return None


def check(guide, root=ROOT):
    """The faults of a guide, as lines "path:line: reason: text"."""
    text = read(guide)
    guide_dir = os.path.dirname(os.path.abspath(guide))
    shown = os.path.relpath(guide, root) if os.path.abspath(guide).startswith(root) else guide
    quotes, faults = extract(text)
    sources = Sources(root)
    lines = [f"{shown}:{n}: {reason}" for n, reason in faults]
    for q in quotes:
        reason = None
        if q.kind == "link":
            reason = check_link(q.text, guide_dir, text, root)
        elif q.kind == "listing":
            path = os.path.join(root, q.text)
            if not os.path.isfile(path) or read(path).rstrip("\n") != "\n".join(q.body).rstrip("\n"):
                reason = "a listing that is not the file it names"
        elif not sources.found(q.text, guide_dir):
            reason = "not in README.md, windows/README.txt, the examples or the programs' messages"
        if reason:
            lines.append(f"{shown}:{q.line}: {reason}: {q.text}")
    return lines


def main(argv):
    guide = argv[1] if len(argv) > 1 else os.path.join(ROOT, "docs", "README.ko.md")
    faults = check(guide)
    for line in faults:
        print(line)
    print(f"check_guide: {os.path.basename(guide)}: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
