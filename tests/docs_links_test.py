#!/usr/bin/env python3
"""Every relative link of README.md and docs/*.md reaches a file, and, where
it names a heading of a Markdown page (page.md#heading, #heading), a heading
of that page, by the anchor GitHub gives it.
  docs_links_test.py SOURCE_DIR
First the checker itself is tried on a small made-up tree with known faults,
so that a checker that finds nothing cannot pass. Where cmark-gfm, GitHub's
Markdown parser, is installed (always in CI), the links read here must be the
links it finds."""

import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import urllib.parse

FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the target may carry a "title".
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def prose_lines(text):
    """(line number, line) outside fenced code, with code spans blanked."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def slug(heading):
    """GitHub's anchor of a heading: its text without markup, lower case,
    punctuation dropped, blanks as hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    kept = "".join(c for c in text.lower()
                   if c.isalnum() or c in " -_" or unicodedata.category(c).startswith("M"))
    return kept.replace(" ", "-")


def anchors(path):
    """The anchors of a page's headings; a repeated heading gets -1, -2..."""
    seen = {}
    found = set()
    fenced = False
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if FENCE.match(line):
                fenced = not fenced
                continue
            heading = HEADING.match(line)
            if fenced or not heading:
                continue
            base = slug(heading.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
    return found


def pages_of(root):
    docs = os.path.join(root, "docs")
    pages = [os.path.join(root, "README.md")]
    if os.path.isdir(docs):
        pages += sorted(os.path.join(docs, n) for n in os.listdir(docs) if n.endswith(".md"))
    return pages


def relative(target):
    return target and not re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:|^//", target)


def links(page):
    """(line number, target) of each relative link of a page."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    return [(number, urllib.parse.unquote(link.group(1)))
            for number, line in prose_lines(text)
            for link in LINK.finditer(line) if relative(link.group(1))]


def parser_links(page):
    """The relative links cmark-gfm finds in a page."""
    rendered = subprocess.run(["cmark-gfm", page], stdout=subprocess.PIPE, check=True).stdout
    targets = re.findall(r'(?:href|src)="([^"]*)"', rendered.decode("utf-8"))
    return [urllib.parse.unquote(html.unescape(t)) for t in targets if relative(html.unescape(t))]


def broken_links(root):
    """'page:line: target (why)' for each relative link that does not resolve."""
    broken = []
    for page in pages_of(root):
        for number, target in links(page):
            path, _, fragment = target.partition("#")
            where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            name = f"{os.path.relpath(page, root)}:{number}: {target}"
            if not os.path.exists(where):
                broken.append(f"{name} (no such file)")
            elif fragment and where.endswith(".md") and fragment not in anchors(where):
                broken.append(f"{name} (no such heading)")
    return broken


def made_up_tree(root):
    os.mkdir(os.path.join(root, "docs"))
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Top\n\n## `--compare BASELINE`: has it changed?\n\n"
                "[ok](docs/a.md#a-heading) [ok](#--compare-baseline-has-it-changed) "
                "![ok](docs/a.md) [web](https://example.org/x) `[code](missing.md)`\n"
                "[gone](docs/missing.md) [gone](#no-heading)\n"
                "```\n[in a block](missing.md)\n```\n")
    with open(os.path.join(root, "docs", "a.md"), "w", encoding="utf-8") as f:
        f.write("# A heading\n\n[ok](../README.md#top) [gone](../README.md#a-heading)\n")


def main():
    failures = 0
    if shutil.which("cmark-gfm"):
        for page in pages_of(sys.argv[1]):
            mine = sorted(target for _, target in links(page))
            theirs = sorted(parser_links(page))
            if mine != theirs:
                print(f"FAILED: {page}: the links read here {mine} are not cmark-gfm's {theirs}")
                failures += 1
    elif os.environ.get("CI"):
        print("FAILED: cmark-gfm is missing; install cmark-gfm")
        failures += 1
    with tempfile.TemporaryDirectory() as scratch:
        made_up_tree(scratch)
        found = broken_links(scratch)
        expected = ["README.md:6: docs/missing.md (no such file)",
                    "README.md:6: #no-heading (no such heading)",
                    "docs/a.md:3: ../README.md#a-heading (no such heading)"]
        if found != expected:
            print("FAILED: on the made-up tree the checker found", found, "not", expected)
            failures += 1
    for link in broken_links(sys.argv[1]):
        print(f"FAILED: {link}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
