#!/usr/bin/env python3
"""Turns a saved board into the gold fixture: a level-4 gold item (27 gold) on (40, 8) of
open region 1, where the template has none.
Usage: make_gold_state.py STATE_JSON"""
import json
import os
import sys

GOLD, LEVEL = 9, 4


def main(path):
    with open(path) as f:
        state = json.load(f)
    state["items"][40][8] = GOLD | LEVEL << 16
    with open(path + ".tmp", "w") as f:
        json.dump(state, f)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1])
