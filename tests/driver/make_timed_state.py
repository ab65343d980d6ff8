#!/usr/bin/env python3
"""Turns a saved board into the timed-items fixture: regions 1 and 2 unlocked, a level-3
house (a plan) on (36, 8) and a ripe tree of chain 1 on (37, 10).
Usage: make_timed_state.py STATE_JSON"""
import json
import sys


def pack(t, chain, level, extra=0):
    n = t | chain << 8 | level << 16 | extra << 24
    return n - (1 << 32) if n >= 1 << 31 else n


def main(path):
    with open(path) as f:
        state = json.load(f)
    state["unlocked"] = [1, 2]
    state["items"][36][8] = pack(5, 1, 3)
    state["times"][36][8] = 0
    state["items"][37][10] = pack(6, 1, 4)
    state["times"][37][10] = 0
    with open(path + ".tmp", "w") as f:
        json.dump(state, f)
    import os
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1])
