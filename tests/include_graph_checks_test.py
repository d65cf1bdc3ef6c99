#!/usr/bin/python3
"""include_graph_test.py on small trees: it passes a sound one and fails,
naming the fault, on each include the plan forbids."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_graph_test.py")

# A tree that keeps every rule, the unit tests' freedoms included.
SOUND = {
    "common/series.h": [],
    "common/series.cpp": ["common/series.h"],
    "bench/writer.h": ["common/series.h"],
    "libsortlog/stats/intervals.h": [],
    "libsortlog/stats/mann_whitney.h": ["libsortlog/stats/intervals.h"],
    "libsortlog/format/labels.h": [],
    "libsortlog/input/records.h": ["common/series.h"],
    "libsortlog/model/samples.h": ["libsortlog/input/records.h", "libsortlog/format/labels.h"],
    "libsortlog/model/samples.cpp": ["libsortlog/model/samples.h",
                                     "libsortlog/stats/mann_whitney.h"],
    "libsortlog/cli/options.cpp": ["libsortlog/model/samples.h"],
    "libsortlog/input/tests/records_test.cpp": ["bench/writer.h", "tests/helper.h",
                                                "libsortlog/cli/options.h"],
    "libsortlog/cli/options.h": [],
    "common/tests/series_test.cpp": ["common/series.h", "bench/writer.h", "tests/helper.h"],
    "sortlog/main.cpp": ["libsortlog/cli/options.h"],
    "tests/helper.h": [],
}


def write_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write("#pragma once\n#include <vector>\n")
            out.writelines('#include "%s"\n' % target for target in includes)


def check(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        # A build tree's sources are not the project's.
        write_tree(os.path.join(root, "build"), {"libsortlog/stats/x.h": ["nowhere.h"]})
        open(os.path.join(root, "build", "CMakeCache.txt"), "w").close()
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def with_includes(extra):
    files = {path: list(includes) for path, includes in SOUND.items()}
    for path, includes in extra.items():
        files.setdefault(path, []).extend(includes)
    return files


class IncludeGraph(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        status, out = check(SOUND)
        self.assertEqual(status, 0, out)

    def test_each_forbidden_include_fails_and_is_named(self):
        cases = [
            # (added includes, words the report must hold)
            ({"libsortlog/stats/intervals.h": ["libsortlog/model/samples.h"]},
             ["libsortlog/stats/intervals.h:3", "statistics", "include cycle"]),
            ({"libsortlog/stats/intervals.h": ["common/series.h"]},
             ["libsortlog/stats/intervals.h:3", "statistics include only"]),
            ({"libsortlog/stats/intervals.h": ["libsortlog/format/labels.h"]},
             ["statistics include only"]),
            ({"libsortlog/format/labels.h": ["libsortlog/stats/intervals.h"]},
             ["libsortlog/stats/ is not below libsortlog/format/"]),
            ({"libsortlog/input/records.h": ["libsortlog/model/samples.h"]},
             ["libsortlog/model/ is not below libsortlog/input/", "include cycle"]),
            ({"libsortlog/model/samples.cpp": ["libsortlog/cli/options.h"]},
             ["libsortlog/cli/ is not below libsortlog/model/"]),
            ({"libsortlog/model/samples.cpp": ["bench/writer.h"]},
             ["libsortlog/ includes only itself and common/"]),
            ({"common/series.h": ["libsortlog/stats/intervals.h"]},
             ["common/ is below everything"]),
            ({"sortlog/main.cpp": ["bench/writer.h"]},
             ["sortlog/main.cpp:4", "sortlog/ includes only libsortlog/ and common/"]),
            ({"libsortlog/views/page.h": ["libsortlog/model/samples.h"]},
             ["libsortlog/views/ has no place"]),
            ({"libsortlog/model/samples.h": ["samples_detail.h"]},
             ["samples_detail.h", "not a project file named from the root"]),
            # A cycle through .cpp files only, outside the library.
            ({"tests/a.cpp": ["tests/b.h"], "tests/b.cpp": ["tests/a.h"], "tests/a.h": [],
              "tests/b.h": []},
             ["include cycle between modules: tests/a, tests/b"]),
        ]
        for extra, expected in cases:
            with self.subTest(extra=extra):
                status, out = check(with_includes(extra))
                self.assertEqual(status, 1, out)
                for words in expected:
                    self.assertIn(words, out)

    def test_a_module_including_its_own_header_is_no_cycle(self):
        status, out = check(with_includes({"libsortlog/format/labels.cpp":
                                           ["libsortlog/format/labels.h"]}))
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
