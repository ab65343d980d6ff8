#!/usr/bin/env python3
"""Turns a saved board into the freed-animal fixture: the cage on (40, 9) of open region 1
holds animal 2, and chain 2's top key lies beside it on (40, 8).
Usage: make_freed_state.py STATE_JSON"""
import sys

from driver_state import edit_state, pack

KEY, CAGE = 3, 4
CHAIN = 2
TOP_KEY_LEVEL = 4  # chain 2's last key


def freed(state):
    items = state["items"]
    items[40][9] = pack(CAGE, CHAIN, 0)
    items[40][8] = pack(KEY, CHAIN, TOP_KEY_LEVEL)


if __name__ == "__main__":
    edit_state(sys.argv[1], freed)
