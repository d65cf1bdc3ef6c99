#!/usr/bin/python3
"""sortlog --html in headless Chromium: the page loads with no console message
and no request outside the file, no text leaves the viewport at 1280, 1000 and
400 pixels wide, no word of a table is broken across lines at 1280 and 1000,
and the numbers of its tables are the CSV's. A copy of the
page with a planted outside image and a too-wide word must fail each check,
so that the checks are known to work.
    html_test.py SORTLOG REAL_LOGS_DIR
Skipped (77) where Chromium is missing, unless CI is set."""
import csv
import io
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sortlog, logs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message)


chromium = shutil.which("chromium") or shutil.which("chromium-browser")
if chromium is None:
    print("chromium is not installed")
    sys.exit(1 if os.environ.get("CI") else 77)

# The test's own page loads the report in a frame of the given width and
# writes what it measured into itself, for --dump-dom to print.
HARNESS = """<!DOCTYPE html><html><body style="margin:0">
<iframe id="f" style="width:%dpx;height:900px;border:0"></iframe>
<pre id="result"></pre>
<script>
const f = document.getElementById('f');
f.onload = () => {
  const d = f.contentDocument, w = f.contentWindow;
  const out = {resources: w.performance.getEntriesByType('resource').map(e => e.name),
               outside: [], tables: [], broken: []};
  const walker = d.createTreeWalker(d.documentElement, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const n = walker.currentNode;
    if (!n.textContent.trim() || n.parentElement.closest('head, style, title')) continue;
    const r = d.createRange();
    r.selectNodeContents(n);
    for (const b of r.getClientRects()) {
      if (b.width > 0 && (b.right > w.innerWidth + 0.5 || b.left < -0.5)) {
        out.outside.push(n.textContent.trim().slice(0, 40) + ' at ' + b.left + '..' + b.right);
      }
    }
  }
  // A cell of one word on more than one line: a table squeezed below its words.
  for (const c of d.querySelectorAll('td, th')) {
    const text = c.textContent.trim();
    if (!text || /\s/.test(text)) continue;
    const r = d.createRange();
    r.selectNodeContents(c);
    if (new Set([...r.getClientRects()].map(b => Math.round(b.top))).size > 1) out.broken.push(text);
  }
  for (const t of d.querySelectorAll('table')) {
    out.tables.push([...t.rows].map(row => [...row.cells].map(c => c.textContent)));
  }
  document.getElementById('result').textContent = JSON.stringify(out);
};
f.src = '%s';
</script></body></html>"""


def measure(directory, page, width):
    """What the harness measured, and Chromium's console lines."""
    harness = os.path.join(directory, "harness_%d.html" % width)
    with open(harness, "w") as h:
        h.write(HARNESS % (width, page))
    profile = tempfile.mkdtemp(dir=directory)
    run = subprocess.run(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + profile, "--allow-file-access-from-files",
         "--enable-logging=stderr", "--v=0", "--virtual-time-budget=10000",
         "--window-size=1400,1000", "--dump-dom", "file://" + harness],
        capture_output=True, text=True, timeout=300)
    found = re.search(r'<pre id="result">(.*?)</pre>', run.stdout, re.S)
    if not found or not found.group(1):
        return None, run.stderr
    text = found.group(1).replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
    return json.loads(text), run.stderr


def console_lines(stderr):
    return [line for line in stderr.splitlines() if ":CONSOLE" in line]


def check_page(directory, page, what):
    """Every fault the page shows, at both widths."""
    faults = []
    for width in (1280, 1000, 400):
        measured, stderr = measure(directory, page, width)
        if measured is None:
            faults.append(f"{what} at {width}: the harness measured nothing: {stderr[-2000:]}")
            continue
        outside = [r for r in measured["resources"] if not r.endswith("/" + page)]
        if outside:
            faults.append(f"{what} at {width}: requests {outside}")
        if console_lines(stderr):
            faults.append(f"{what} at {width}: console {console_lines(stderr)}")
        if measured["outside"]:
            faults.append(f"{what} at {width}: text leaves the viewport: "
                          f"{measured['outside'][:5]}")
        # Under 40em the headings sit in a hidden 1-pixel box, and rows are lists.
        if measured["broken"] and width > 640:
            faults.append(f"{what} at {width}: words broken in a table: {measured['broken'][:5]}")
    return faults, measured


def run(*arguments, cwd=None):
    return subprocess.run([sortlog, *arguments], check=True, capture_output=True,
                          text=True, cwd=cwd).stdout


def medians_from_csv(text):
    """Per size: runs, failures and the median times and speedup, as the
    table writes them, from the CSV's entries."""
    sizes = {}
    for row in csv.DictReader(io.StringIO(text)):
        s = sizes.setdefault(row["size"] or row["position"], {"runs": set(), "fails": 0,
                                                             "seq": [], "par": [], "sp": []})
        s["runs"].add(row["run"])
        if row["status"] != "passed":
            s["fails"] += 1
        else:
            s["seq"].append(float(row["sequential_s"]))
            s["par"].append(float(row["parallel_s"]))
            s["sp"].append(float(row["speedup"]))
    rows = {}
    for size, s in sizes.items():
        def median(values, decimals):
            return "%.*f" % (decimals, statistics.median(values)) if values else "-"
        rows[size] = [size, str(len(s["runs"])), str(s["fails"]), median(s["seq"], 6),
                      median(s["par"], 6), median(s["sp"], 2)]
    return rows


busy = os.path.join(logs, "busy.txt")
idle = os.path.join(logs, "idle.txt")
with tempfile.TemporaryDirectory() as scratch:
    # One log: its table's numbers are the CSV's.
    run("--html", "one.html", busy, cwd=scratch)
    faults, measured = check_page(scratch, "one.html", "one log")
    for f in faults:
        fail(f)
    if measured:
        expected = medians_from_csv(run("--csv", busy))
        table = measured["tables"][0]
        if len(table) != 19:
            fail(f"the size table has {len(table)} rows")
        for row in table[1:]:
            if row[:6] != expected.get(row[0]):
                fail(f"row {row[:6]} is not the CSV's {expected.get(row[0])}")
        if not any(len(t) == 18 and t[0] == ["run", "size", "suspect because"]
                   for t in measured["tables"]):
            fail("no table of the 17 suspect entries")

    # A comparison: its table's changes are the comparison CSV's.
    run("--compare", idle, "--html", "compare.html", busy, cwd=scratch)
    faults, measured = check_page(scratch, "compare.html", "comparison")
    for f in faults:
        fail(f)
    if measured:
        def change(value):
            return "-" if value == "" else "%+.1f%%" % (float(value) * 100)
        expected = {r["size"]: [r["size"], r["baseline_runs"], r["runs"], change(r["change"]),
                                "[%s, %s]" % (change(r["change_low"]), change(r["change_high"])),
                                change(r["sequential_change"]), change(r["parallel_change"]),
                                r["verdict"]]
                    for r in csv.DictReader(io.StringIO(run("--compare", idle, "--csv", busy)))}
        table = measured["tables"][0]
        if len(table) != 20:
            fail(f"the comparison table has {len(table)} rows")
        for row in table[1:]:
            shown = row[:5] + row[6:]
            if shown != expected.get(row[0]):
                fail(f"comparison row {shown} is not the CSV's {expected.get(row[0])}")

    # A scaling sweep: the page fits, and its table of f is the CSV's.
    sweep = [os.path.join(logs, "scaling", f"cpus-{c}", "test log.txt") for c in (1, 2)]
    run("--scaling", "--html", "scaling.html", *sweep, cwd=scratch)
    faults, measured = check_page(scratch, "scaling.html", "scaling")
    for f in faults:
        fail(f)
    if measured:
        fits = {}
        for r in csv.DictReader(io.StringIO(run("--scaling", "--csv", *sweep))):
            fits[r["size"]] = [r["size"], "%.3f" % float(r["serial_fraction"]),
                               "[%.3f, %.3f]" % (float(r["serial_fraction_low"]),
                                                 float(r["serial_fraction_high"]))]
        table = [t for t in measured["tables"] if t and t[0][:2] == ["size", "serial fraction f"]]
        if len(table) != 1 or len(table[0]) != 19:
            fail(f"no table of f at the 18 sizes: {[t[:1] for t in measured['tables']]}")
        else:
            for row in table[0][1:]:
                if row[:3] != fits.get(row[0]):
                    fail(f"f row {row[:3]} is not the CSV's {fits.get(row[0])}")

    # The checks themselves: a planted outside image and a word too wide for
    # a phone must each be caught.
    with open(os.path.join(scratch, "one.html")) as page:
        planted = page.read().replace(
            "</main>", '<img src="http://192.0.2.1/x.png"><p>' + "W" * 80 + "</p></main>")
    with open(os.path.join(scratch, "planted.html"), "w") as page:
        page.write(planted.replace("overflow-wrap: anywhere;", ""))
    faults, _ = check_page(scratch, "planted.html", "planted")
    if not any("console" in f or "requests" in f for f in faults):
        fail(f"a planted outside image went unnoticed: {faults}")
    if not any("leaves the viewport" in f for f in faults):
        fail(f"a planted wide word went unnoticed: {faults}")

sys.exit(1 if failures else 0)
