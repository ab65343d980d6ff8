#!/usr/bin/env python3
"""Turns a saved board into the freed-animal fixture: the cage on (40, 9) of open region 1
holds animal 2, and chain 2's top key lies beside it on (40, 8).
Usage: make_freed_state.py STATE_JSON"""
import json
import os
import sys

KEY, CAGE = 3, 4
CHAIN = 2
TOP_KEY_LEVEL = 4  # chain 2's last key


def pack(t, chain, level, extra=0):
    n = t | chain << 8 | level << 16 | extra << 24
    return n - (1 << 32) if n >= 1 << 31 else n


def main(path):
    with open(path) as f:
        state = json.load(f)
    items = state["items"]
    items[40][9] = pack(CAGE, CHAIN, 0)
    items[40][8] = pack(KEY, CHAIN, TOP_KEY_LEVEL)
    with open(path + ".tmp", "w") as f:
        json.dump(state, f)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1])
