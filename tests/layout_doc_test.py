#!/usr/bin/python3
"""Holds docs/layout.md to the tree.

usage: layout_doc_test.py ROOT

Every folder of the sources and every unit in it (a .h/.cpp pair, or a lone
header) must be named in docs/layout.md, in backticks: `name.*`, `name.h`,
`name.cpp` or `folder/`. A unit named there that no longer exists fails too,
so that the page never describes a file that was moved or removed. Tests,
build files and the entry points' main.cpp are left out: the page names
their folders.
"""

import os
import re
import sys

# The folders whose units the page lists one by one.
LISTED = ("common", "bench", "runner", "libsortlog")
UNIT = re.compile(r"`([A-Za-z0-9_/]+?)\.(\*|h|cpp)`")


def units_in_tree(root):
    units, folders = set(), set()
    for top in LISTED:
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs[:] = [d for d in subdirs if d != "tests"]
            relative = os.path.relpath(directory, root)
            folders.add(relative)
            for name in files:
                stem, suffix = os.path.splitext(name)
                if suffix in (".h", ".cpp") and stem != "main":
                    units.add((relative, stem))
    return units, folders


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "docs", "layout.md"), encoding="utf-8") as page:
        text = page.read()
    named = {match.group(1).rsplit("/", 1)[-1] for match in UNIT.finditer(text)}
    units, folders = units_in_tree(root)
    faults = []
    for folder in sorted(folders):
        leaf = folder.rsplit("/", 1)[-1]
        if f"`{leaf}/`" not in text and f"`{folder}/`" not in text:
            faults.append(f"folder {folder}/ is not named")
    for folder, stem in sorted(units):
        if stem not in named:
            faults.append(f"unit {folder}/{stem} is not named")
    stems = {stem for _, stem in units}
    for name in sorted(named - stems):
        # Names of other trees (scripts, tools, tests, fuzz) are not checked.
        if not any(os.path.exists(os.path.join(root, d, name + s))
                   for d in ("tools", "fuzz", "tests", "bench/tests", "common")
                   for s in (".cpp", ".h", ".py", ".sh", ".cmake", ".in")):
            faults.append(f"`{name}.*` is named but no such unit exists")
    for fault in faults:
        print(f"docs/layout.md: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
