#!/usr/bin/env python3
"""The language files against the keys the game looks up: the inventory's key list and the
tutorial keys of every level file must be in all seven files, and format values must hold
exactly one %d and no other %."""

import glob
import json
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "content"))

import keys  # noqa: E402
import manifest as M  # noqa: E402

FORMATS = ["Level", "Streak:", "%d Continue!", "%d Buy", "Magic Island Des"]


def game_key(raw):
    """The key the game looks up for a level tutorial's "key": each backslash followed by
    the letter n (two characters of the parsed text) becomes CR LF."""
    return raw.replace("\\n", "\r\n")


def table(path):
    root = ET.parse(os.path.join(REPO, "Resources", path)).getroot()
    self_check = root.tag == "Dictionaries" and root[0].tag == "Dictionary"
    assert self_check, path
    out = {}
    for e in root[0]:
        out[e.get("Key")] = e.get("Value")  # a later duplicate wins, as in the game
    return out


class TextKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = {f: table(f) for f in M.TEXT_FILES}

    def test_inventory_keys_in_every_language(self):
        wanted = [k for group in keys.KEYS.values() for k in group]
        self.assertGreater(len(set(wanted)), 450)
        for f, t in self.tables.items():
            missing = sorted({k for k in wanted if k not in t})
            self.assertEqual(missing, [], f)

    def test_level_tutorial_keys_in_every_language(self):
        wanted = set()
        for path in glob.glob(os.path.join(REPO, "Resources", "level", "*.txt")):
            with open(path, encoding="utf-8") as fh:
                level = json.load(fh)
            if not isinstance(level, dict):
                continue
            for step in level.get("tutorials", []):
                if "key" in step:
                    wanted.add(game_key(step["key"]))
        self.assertTrue(wanted, "no level has a tutorial")
        for f, t in self.tables.items():
            missing = sorted(k for k in wanted if k not in t)
            self.assertEqual(missing, [], f)

    def test_format_values(self):
        for f, t in self.tables.items():
            for k in FORMATS:
                v = t.get(k, "")
                self.assertEqual(v.count("%d"), 1, (f, k, v))
                self.assertEqual(v.count("%"), 1, (f, k, v))


if __name__ == "__main__":
    unittest.main(verbosity=1)
