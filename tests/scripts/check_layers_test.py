#!/usr/bin/env python3
"""scripts/check-layers against a small page and one include at a time: what it lets through and
what it stops, with the file, the line and the reason."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

PAGE = """# Layers

## The game's folders

| folder | what it holds | may include | libraries |
|---|---|---|---|
| `engine/core` | core | — | nlohmann |
| `sim` | the simulation | — | — |
| `meta` | records and client | `engine/core` | — |
| `render` | drawing | `sim`, `meta/*View.h`, `engine/core` | — |
| `director` | the game | every game folder | — |

## Folders around the game

| folder | what it holds | may include | libraries |
|---|---|---|---|
| `tests/support` | fixtures | every folder | any |
| `tests` | suites | every folder | GoogleTest |

| library | headers |
|---|---|
| SDL | `SDL*.h`, `SDL2/` |
| nlohmann | `nlohmann/` |
| GoogleTest | `gtest/`, `gmock/` |
"""

# (file, its text, None when it must pass or a piece of the expected complaint)
CASES = [
    ("render/Board.cpp", '#include "sim/Match.h"', None),
    ("render/Board.cpp", '#include "render/Looks.h"', None),
    ("render/Looks.cpp", '#include "meta/ProfileView.h"', None),
    ("render/Looks.cpp", '#include "meta/MetaApi.h"', "render/ may not include meta/"),
    ("render/Looks.cpp", '#include "meta/sub/ProfileView.h"', "render/ may not include meta/"),
    ("sim/Match.cpp", '#include "engine/core/Log.h"', "sim/ may not include engine/core/ (its row: nothing of ours)"),
    ("sim/Match.cpp", "#include <vector>", None),
    ("sim/Match.cpp", "  #  include <SDL.h>", "sim/ may not use SDL"),
    ("sim/Match.cpp", "#include <SDL2/SDL_video.h>", "sim/ may not use SDL"),
    ("sim/Match.cpp", "// #include <SDL.h>\n/* #include <SDL.h>\n #include <SDL.h> */", None),
    ("sim/Match.cpp", '#include "Match.h"', "by their path from the root"),
    ("sim/Match.cpp", '#include "nowhere/Thing.h"', "nowhere/ has no row"),
    ("sim/Match.cpp", '#include "nlohmann/json.hpp"', "sim/ may not use nlohmann"),
    ("meta/MetaJson.h", "#include <nlohmann/json.hpp>", "meta/ may not use nlohmann"),
    ("engine/core/Json.h", "#include <nlohmann/json.hpp>", None),
    ("director/main.cpp", '#include "render/Board.h"', None),
    ("director/main.cpp", '#include "tests/support/Fake.h"', "director/ may not include tests/support/"),
    ("tests/render/deeper/BoardTest.cpp", '#include "tests/support/Fake.h"\n#include <gtest/gtest.h>', None),
    ("tests/render/BoardTest.cpp", "#include <SDL.h>", "tests/ may not use SDL"),
    ("tests/support/Fake.cpp", "#include <SDL.h>", None),
    ("elsewhere/Thing.cpp", "#include <vector>", "no row of docs/ARCHITECTURE.md holds this file's folder"),
]


class CheckLayersTest(unittest.TestCase):
    def run_checker(self, root, files):
        return subprocess.run([sys.executable, SCRIPT, "--root", root, *files], capture_output=True, text=True)

    def write(self, root, path, text):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        return full

    def test_each_include_is_let_through_or_stopped_with_its_place_and_reason(self):
        for path, text, complaint in CASES:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as root:
                self.write(root, "docs/ARCHITECTURE.md", PAGE)
                # A line before the include, so that the reported line is the include's own.
                file = self.write(root, path, "#pragma once\n" + text + "\n")
                result = self.run_checker(root, [file])
                if complaint is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(complaint, result.stdout)
                    self.assertTrue(result.stdout.startswith(path + ":"), result.stdout)
                    if "no row of" not in complaint:
                        self.assertTrue(result.stdout.startswith(path + ":2: #include"), result.stdout)

    def test_every_problem_is_reported_not_only_the_first(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "docs/ARCHITECTURE.md", PAGE)
            a = self.write(root, "sim/A.cpp", '#include <SDL.h>\n#include "meta/MetaApi.h"\n')
            b = self.write(root, "meta/B.cpp", '#include "render/Board.h"\n')
            result = self.run_checker(root, [a, b])
            self.assertEqual(result.returncode, 1)
            self.assertEqual([line.split(": ")[0] for line in result.stdout.splitlines()],
                             ["sim/A.cpp:1", "sim/A.cpp:2", "meta/B.cpp:1"])

    def test_a_table_that_cannot_be_read_stops_the_check(self):
        broken = [
            (PAGE.replace("| — | nlohmann |", "| — | nlohman |"), "library 'nlohman' is not in the library table"),
            (PAGE.replace("`sim`, `meta/*View.h`", "`simulation`, `meta/*View.h`"), "'simulation' has no row of its own"),
            (PAGE.replace("| library | headers |", "| lib | headers |"), "no folder table or no library table"),
        ]
        for page, complaint in broken:
            with self.subTest(complaint=complaint), tempfile.TemporaryDirectory() as root:
                self.write(root, "docs/ARCHITECTURE.md", page)
                file = self.write(root, "sim/A.cpp", "#include <vector>\n")
                result = self.run_checker(root, [file])
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn(complaint, result.stderr)


if __name__ == "__main__":
    unittest.main()
