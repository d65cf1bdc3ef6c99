#!/usr/bin/python3
"""Holds the project's include graph to its plan.

usage: include_graph_test.py ROOT

Reads every #include "..." of the C++ sources under ROOT and fails, naming
the includes at fault, on:
  - an include that is not a project file named from the root (the house
    style, and what makes the graph below exact);
  - an include cycle between modules (a module is a .h/.cpp pair);
  - a folder of libsortlog/ including one above it in the order below;
    common/ is below every one and includes only itself, bench/ is never
    included by libsortlog/ nor by the program sortlog/ (which links no TBB);
  - libsortlog/stats/ including any project header outside itself: the
    statistics are a leaf that knows nothing of the log.
The unit tests beside their unit (libsortlog/*/tests/, bench/tests/,
common/tests/) may use the shared test helpers and the benchmark's writer;
they are held to the no-cycle rule only.
"""

import os
import re
import sys

# sortlog's library, lowest first; folders of one rank may not include each
# other.
LIBRARY_RANKS = {
    "stats": 0,
    "format": 0,
    "io": 1,
    "input": 1,
    "model": 2,
    "compare": 3,
    "report": 4,
    "text": 5,
    "chart": 5,
    "cli": 6,
}

SOURCE_SUFFIXES = (".h", ".cpp", ".cpp.in", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def module_of(path):
    for suffix in SOURCE_SUFFIXES:
        if path.endswith(suffix):
            return path[: -len(suffix)]
    return path


def project_sources(root):
    """Relative paths of every source, build trees and hidden folders left out."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d
            for d in subfolders
            if not d.startswith(".")
            and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return [path.replace(os.sep, "/") for path in found]


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def cycles(graph):
    """The strongly connected components of more than one module (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    found = []
    counter = [0]

    def visit(start):
        # Iterative, so that a deep chain cannot exhaust Python's recursion.
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def library_folder(path):
    """The libsortlog folder of a library source, None for anything else
    (tests included)."""
    parts = path.split("/")
    if parts[0] != "libsortlog" or len(parts) < 3 or "tests" in parts[2:-1]:
        return None
    return parts[1]


def is_unit_test(path):
    """A source in a tests/ folder beside its unit, as common/tests/."""
    return "tests" in path.split("/")[1:-1]


def layering_fault(path, target):
    """Why path may not include target, or None."""
    if is_unit_test(path):
        return None
    top = path.split("/")[0]
    target_top = target.split("/")[0]
    if top == "common" and target_top != "common":
        return "common/ is below everything and includes only itself"
    if top == "sortlog" and target_top not in ("libsortlog", "common"):
        return "sortlog/ includes only libsortlog/ and common/"
    folder = library_folder(path)
    if folder is None:
        return None
    if folder not in LIBRARY_RANKS:
        return "libsortlog/%s/ has no place in the library's order" % folder
    if folder == "stats":
        if not target.startswith("libsortlog/stats/"):
            return "the statistics include only the standard library and themselves"
        return None
    if target_top == "common":
        return None
    if target_top != "libsortlog":
        return "libsortlog/ includes only itself and common/"
    target_folder = target.split("/")[1]
    if target_folder == folder:
        return None
    if target_folder not in LIBRARY_RANKS:
        return "libsortlog/%s/ has no place in the library's order" % target_folder
    if LIBRARY_RANKS[target_folder] >= LIBRARY_RANKS[folder]:
        return "libsortlog/%s/ is not below libsortlog/%s/" % (target_folder, folder)
    return None


def main(arguments):
    if len(arguments) != 2:
        print("usage: include_graph_test.py ROOT", file=sys.stderr)
        return 2
    root = arguments[1]
    sources = project_sources(root)
    if not sources:
        print("no sources under %s" % root, file=sys.stderr)
        return 1
    faults = []
    graph = {}
    for path in sources:
        module = module_of(path)
        graph.setdefault(module, set())
        for number, target in includes_of(root, path):
            where = "%s:%d: #include \"%s\"" % (path, number, target)
            if not os.path.isfile(os.path.join(root, target)):
                faults.append("%s: not a project file named from the root" % where)
                continue
            why = layering_fault(path, target)
            if why:
                faults.append("%s: %s" % (where, why))
            if module_of(target) != module:
                graph[module].add(module_of(target))
    for component in cycles(graph):
        faults.append("include cycle between modules: " + ", ".join(component))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%d sources, %d modules: no cycle, every include in its place"
          % (len(sources), len(graph)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
