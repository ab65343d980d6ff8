#!/usr/bin/env python3
"""Turns a saved board into the finish-now fixture: regions 1 and 2 unlocked and a level-4
house of chain 1 on (36, 8) one second into its 60 s build.
Usage: make_finish_state.py STATE_JSON"""
import json
import os
import sys


def pack(t, chain, level, extra=0):
    n = t | chain << 8 | level << 16 | extra << 24
    return n - (1 << 32) if n >= 1 << 31 else n


def main(path):
    with open(path) as f:
        state = json.load(f)
    state["unlocked"] = [1, 2]
    state["items"][36][8] = pack(5, 1, 4)
    state["times"][36][8] = 1
    with open(path + ".tmp", "w") as f:
        json.dump(state, f)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1])
