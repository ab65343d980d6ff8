#!/usr/bin/env python3
"""Turns a saved board into the glass fixture: a level-3 chest on region 1's cell (40, 7),
the chain-1 key that stood there gone.
Usage: make_glass_state.py STATE_JSON"""
import json
import os
import sys

BOX = 11


def main(path):
    with open(path) as f:
        state = json.load(f)
    state["items"][40][7] = BOX | 3 << 16
    state["times"][40][7] = 0
    with open(path + ".tmp", "w") as f:
        json.dump(state, f)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1])
