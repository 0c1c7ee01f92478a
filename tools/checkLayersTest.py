#!/usr/bin/env python3
"""Tests of checkLayers.py: each case builds a small src/ tree in a temporary
folder and states which includes the check must refuse."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checkLayers  # noqa: E402

# (files and what they include, whether the check refuses the tree); an include
# written "<...>" is written with angle brackets, any other in quotes
CASES = {
    "downward includes": ({"model/a.h": ["platform/p.h"], "history/h.h": ["model/a.h"],
                           "app/s.h": ["history/h.h"], "ui/main/w.h": ["app/s.h", "platform/widgets/d.h"],
                           "games/g/g.cpp": ["history/h.h", "games/shared/s.h", "games/registry.h"],
                           "games/g/main.cpp": ["ui/main/w.h", "games/g/g.h"]}, False),
    "game data reaching into a window": ({"games/g/gProfile.cpp": ["ui/main/w.h"]}, True),
    "game data using the widgets": ({"games/g/gProfile.cpp": ["platform/widgets/d.h"]}, True),
    "game data reaching into the session": ({"games/shared/s.h": ["app/s.h"]}, True),
    "model reaching up into a feature": ({"model/a.h": ["history/h.h"]}, True),
    "feature reaching up into app": ({"zone/z.h": ["app/s.h"]}, True),
    "app reaching into a window": ({"app/s.h": ["ui/main/w.h"]}, True),
    "earlier feature including a later one": ({"formulas/f.h": ["evaluation/e.h"]}, True),
    "later feature including an earlier one": ({"results/r.h": ["formulas/f.h", "history/h.h"]}, False),
    "trends reading the history, the votes and the model": ({"trends/t.h": ["history/h.h", "results/r.h",
                                                                             "model/a.h"]}, False),
    "a feature reaching into the trends": ({"results/r.h": ["trends/t.h"]}, True),
    "core using the widgets": ({"results/r.h": ["platform/widgets/d.h"]}, True),
    "platform using its widgets": ({"platform/p.h": ["platform/widgets/d.h"]}, True),
    "one game including another": ({"games/a/a.cpp": ["games/b/b.h"]}, True),
    "shared games folder including a game": ({"games/shared/s.cpp": ["games/a/a.h"]}, True),
    "windows including each other": ({"ui/main/w.h": ["ui/search/s.h"], "ui/search/s.cpp": ["ui/main/w.h"]}, True),
    "windows including one way": ({"ui/main/w.h": ["ui/search/s.h"]}, False),
    "folder outside the layers": ({"misc/m.h": ["model/a.h"]}, True),
    "angle include reaching up": ({"model/catalogue.cpp": ["<ui/main/frmMain.h>"]}, True),
    "angle includes of system headers and a lower layer": ({"history/h.cpp": ["<QString>", "<vector>", "<model/a.h>"]},
                                                           False),
}


def build_tree(root, files):
    every = set(files)
    for includes in files.values():
        # a bare name lies beside its includer, or is a system header
        every.update(inc.strip("<>") for inc in includes if "/" in inc)
    for path in every:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            for inc in files.get(path, []):
                f.write(f"#include {inc}\n" if inc.startswith("<") else f'#include "{inc}"\n')


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, (files, refused) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                build_tree(root, files)
                problems = checkLayers.check(root)
                self.assertEqual(bool(problems), refused, problems)

    def test_cycle_names_its_folders(self):
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, {"ui/a/a.h": ["ui/b/b.h"], "ui/b/b.h": ["ui/c/c.h"], "ui/c/c.h": ["ui/a/a.h"]})
            problems = checkLayers.check(root)
            self.assertEqual(len(problems), 1, problems)
            for folder in ("ui/a/", "ui/b/", "ui/c/"):
                self.assertIn(folder, problems[0])

    def test_include_beside_the_file(self):
        # "kernels.inc" resolves next to the including file, as the compiler reads it.
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, {"evaluation/e.cpp": ["kernels.inc"], "evaluation/kernels.inc": []})
            self.assertEqual(checkLayers.check(root), [])


if __name__ == "__main__":
    unittest.main()
