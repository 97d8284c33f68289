#!/usr/bin/env python3
"""Writes a Markdown guide as a page of its own, which Windows opens in the browser from the
Start menu: README.md as README.html, docs/README.ko.md as docs/README.ko.html.

Headings get the anchors that the guides' own links use, made as GitHub makes them (letters
and digits of any script kept, lower case, each space a "-", other marks dropped), and a link
to another guide (README.md, README.ko.md#...) leads to its page. Pictures keep their
relative addresses, so the page sits beside the Markdown it was made from.

Usage: guide_html.py INPUT.md OUTPUT.html
       guide_html.py --check PAGE.html...   every "#anchor" of the pages is a heading there

Needs Debian's python3-markdown.
"""

import html
import html.parser
import os
import re
import sys
import unicodedata

import markdown


def slug(title, separator="-"):
    text = "".join(
        c for c in title.strip().lower()
        if c in " -_" or unicodedata.category(c)[0] in "LN")
    return text.replace(" ", separator)


def page_link(match):
    target, anchor = match.group(2), match.group(3) or ""
    return match.group(1) + target[: -len(".md")] + ".html" + anchor + match.group(4)


def convert(source, output):
    with open(source, encoding="utf-8-sig") as file:
        text = file.read()
    # A fence's words after the first ("```lst examples/family.lst") would keep Python-Markdown
    # from seeing the fence at all; what the block holds is shown as it is.
    text = re.sub(r"^(```+)[^`\n]*$", r"\1", text, flags=re.MULTILINE)
    body = markdown.markdown(
        text,
        extensions=["tables", "fenced_code", "toc"],
        extension_configs={"toc": {"slugify": slug}},
        output_format="html")
    # Only links to the guides themselves, not addresses of other sites.
    body = re.sub(r'(href=")((?:[^":#]*/)?README(?:\.ko)?\.md)(#[^"]*)?(")', page_link, body)
    title_match = re.search(r"^#\s+(.+)$", text, re.MULTILINE)
    title = title_match.group(1).strip() if title_match else os.path.basename(source)
    language = "ko" if source.endswith(".ko.md") else "en"
    page = (
        "<!DOCTYPE html>\n"
        f'<html lang="{language}">\n<head>\n<meta charset="utf-8">\n'
        '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
        f"<title>{html.escape(title)}</title>\n"
        "<style>\n"
        "body { font-family: 'Segoe UI', 'Malgun Gothic', sans-serif; max-width: 52em;"
        " margin: 2em auto; padding: 0 1em; line-height: 1.5; }\n"
        "pre, code { font-family: Consolas, monospace; background: #f3f3f3; }\n"
        "pre { padding: 0.6em; overflow-x: auto; }\n"
        "table { border-collapse: collapse; } td, th { border: 1px solid #ccc;"
        " padding: 0.2em 0.5em; vertical-align: top; }\n"
        "img { max-width: 100%; }\n"
        "</style>\n</head>\n<body>\n" + body + "\n</body>\n</html>\n")
    with open(output, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


class Anchors(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attributes):
        values = dict(attributes)
        if "id" in values:
            self.ids.add(values["id"])
        if tag == "a" and values.get("href", "").startswith("#"):
            self.links.append(values["href"][1:])


def check(pages):
    broken = 0
    for page in pages:
        parser = Anchors()
        with open(page, encoding="utf-8") as file:
            parser.feed(file.read())
        for anchor in parser.links:
            if anchor not in parser.ids:
                print(f"{page}: no heading for the link #{anchor}")
                broken += 1
    return 1 if broken else 0


def main(arguments):
    if arguments[:1] == ["--check"] and len(arguments) > 1:
        return check(arguments[1:])
    if len(arguments) != 2:
        print(__doc__.strip().split("\n\n")[-2], file=sys.stderr)
        return 2
    convert(arguments[0], arguments[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
