#!/usr/bin/python3
"""sortlog --markdown, rendered by cmark-gfm (GitHub's own Markdown parser):
the HTML tables hold the text output's cells, numbers right-aligned, and the
lines beside the text table are paragraphs. A log named with Markdown's
special characters shows its name as it is.
    markdown_test.py SORTLOG REAL_LOGS_DIR
Skipped (77) where cmark-gfm is missing, unless CI is set."""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

sortlog, logs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message)


class page(html.parser.HTMLParser):
    """Tables as lists of rows of (text, align); paragraphs' text; tags seen."""

    def __init__(self):
        super().__init__()
        self.tables, self.paragraphs, self.tags = [], [], []
        self.cell = self.text = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self.cell = ["", dict(attrs).get("align")]
        elif tag == "p":
            self.text = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.tables[-1][-1].append(tuple(self.cell))
            self.cell = None
        elif tag == "p":
            self.paragraphs.append(self.text)
            self.text = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data
        if self.text is not None:
            self.text += data


def run(*arguments):
    return subprocess.run([sortlog, *arguments], check=True, capture_output=True,
                          text=True).stdout


def rendered(*arguments):
    markdown = run("--markdown", *arguments)
    p = page()
    p.feed(subprocess.run(["cmark-gfm", "-e", "table"], input=markdown, check=True,
                          capture_output=True, text=True).stdout)
    return p


def text_rows(text, first_field):
    """The rows of a text table: lines whose first field is a size or 'all',
    their fields split at blanks, an interval "[a, b]" kept whole."""
    rows = []
    for line in text.splitlines():
        fields = re.findall(r"\[[^\]]*\]|\S+", line)
        if len(fields) >= 9 and re.fullmatch(first_field, fields[0]):
            rows.append(fields)
    return rows


def check_table(what, table, expected_rows, text_columns):
    body = table[1:]
    if len(body) != len(expected_rows):
        fail(f"{what}: {len(body)} rows, not {len(expected_rows)}")
    for row, expected in zip(body, expected_rows):
        cells = [c for c, _ in row]
        if cells != expected:
            fail(f"{what}: row {cells} is not {expected}")
        for i, (_, align) in enumerate(row):
            wanted = "left" if i in text_columns else "right"
            if align != wanted:
                fail(f"{what}: column {i} aligned {align}, not {wanted}")
                break


if shutil.which("cmark-gfm") is None:
    print("cmark-gfm is not installed")
    sys.exit(1 if os.environ.get("CI") else 77)

busy = os.path.join(logs, "busy.txt")
idle = os.path.join(logs, "idle.txt")

# The table of one log: the text table's cells, and its notes as paragraphs.
p = rendered(busy)
text = run(busy)
check_table("table", p.tables[0], text_rows(text, r"\d+"), set())
if [c for c, _ in p.tables[0][0]][6] != "95% interval":
    fail(f"table headings: {p.tables[0][0]}")
if "Noisy at 10 of 18 sizes: spread over 10 % or suspect entries." not in p.paragraphs:
    fail(f"no paragraph of the noisy sizes in {p.paragraphs}")
# The default ideal is this machine's: any count.
if not any(re.fullmatch(r"ideal \d+: the CPUs this process may run on", l) for l in p.paragraphs):
    fail(f"no paragraph of the ideal in {p.paragraphs}")
# The runs, and the suspect entries with their reasons.
runs = [[c for c, _ in row] for row in p.tables[1][1:]]
if runs[0] != ["1", "18", "0", "1.25", "9852435"] or len(runs) != 10:
    fail(f"runs: {runs}")
suspects = p.tables[2][1:]
if len(suspects) != 17 or [c for c, _ in suspects[2]] != [
        "1", "75937",
        "sequential time 1.75 × the others' median; speedup 3.22 above the ideal 2"]:
    fail(f"suspects: {suspects[:3]}")

# The comparison, its headline row last, and its notes.
p = rendered("--compare", idle, busy)
text = run("--compare", idle, busy)
check_table("comparison", p.tables[0], text_rows(text, r"\d+|all"), {8})
if not p.paragraphs or p.paragraphs[0] != "all sizes: -29.1% [-32.4%, -25.6%] lower":
    fail(f"the headline is not first: {p.paragraphs[:1]}")
for line in ("log: 17 of 180 entries (9.4 %) are suspect",
             "18 sizes: 13 lower, 1 within_noise, 4 inconclusive"):
    if line not in p.paragraphs:
        fail(f"no paragraph '{line}' in {p.paragraphs}")

# Several logs side by side: one table, each log's runs, median and interval
# under its name, the text table's rows.
p = rendered(idle, busy)
headings = [c for c, _ in p.tables[0][0]]
if headings != ["size"] + [f"'{n}' {h}" for n in (idle, busy)
                           for h in ("runs", "median", "95% interval")]:
    fail(f"side-by-side headings: {headings}")
side_text = run(idle, busy)
side_rows = [re.findall(r"\[[^\]]*\]|\S+", l) for l in side_text.splitlines()
             if re.match(r"\s*\d+\s+\d+\s", l)]
check_table("side by side", p.tables[0], side_rows, {3, 6})
# Against one baseline: each log's table with its headline row last.
p = rendered("--compare", idle, busy, idle)
text = run("--compare", idle, busy, idle)
if len(p.tables) != 2:
    fail(f"{len(p.tables)} tables against the baseline, not 2")
else:
    rows = text_rows(text, r"\d+|all")
    check_table("first against the baseline", p.tables[0], rows[:19], {8})
    check_table("second against the baseline", p.tables[1], rows[19:38], {8})

# The charts of several logs: well-formed SVG, a series per log.
import xml.etree.ElementTree as ET
with tempfile.TemporaryDirectory() as scratch:
    for arguments, groups, band in (((idle, busy, idle), 3, False),
                                    (("--compare", idle, busy, idle), 2, True)):
        chart = os.path.join(scratch, "chart.svg")
        run("--svg", chart, *arguments)
        root = ET.parse(chart).getroot()
        ns = "{http://www.w3.org/2000/svg}"
        logs_drawn = [g for g in root.iter(ns + "g") if g.get("class") == "log"]
        if len(logs_drawn) != groups or not all(
                g.find(ns + "polygon") is not None and g.find(ns + "path") is not None
                for g in logs_drawn):
            fail(f"{arguments}: {len(logs_drawn)} series, not {groups} each with a band and a line")
        if band != any(r.get("class") == "noise-band" for r in root.iter(ns + "rect")):
            fail(f"{arguments}: the noise band is {'missing' if band else 'drawn'}")

# A long log's overview, with the warnings of a busy machine and entries left out.
with tempfile.TemporaryDirectory() as scratch:
    name = os.path.join(scratch, "a_*b*_[x](y)|<i>&`c`~~d~~.txt")
    with open(name, "w") as log, open(busy) as b, open(idle) as i:
        content = b.read() + i.read()
        log.write(content)
    p = rendered("--exclude-suspect", "--threads", "2", name)
    title = p.paragraphs[0]
    # The name in a code span, quoted as the text quotes it: no link, no
    # emphasis, no HTML.
    if not title.endswith(f"'{name}'") or set(p.tags) & {"a", "em", "i", "del"}:
        fail(f"the log's name is not shown as it is: {title!r}, tags {set(p.tags)}")
    if "20 runs (sortlog --runs lists every one)" not in p.paragraphs:
        fail(f"no overview of the runs: {p.paragraphs}")
    if not any(t.startswith("Suspect entries are left out") for t in p.paragraphs):
        fail(f"what was left out is not said: {p.paragraphs}")
    every = rendered("--runs", "--exclude-suspect", name)
    if len(every.tables[1]) != 21:
        fail(f"--runs lists {len(every.tables[1]) - 1} runs, not 20")

sys.exit(1 if failures else 0)
