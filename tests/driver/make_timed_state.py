#!/usr/bin/env python3
"""Turns a saved board into the timed-items fixture: regions 1 and 2 unlocked, a level-3
house (a plan) on (36, 8) and a ripe tree of chain 1 on (37, 10).
Usage: make_timed_state.py STATE_JSON"""
import sys

from driver_state import edit_state, pack


def timed(state):
    state["unlocked"] = [1, 2]
    state["items"][36][8] = pack(5, 1, 3)
    state["times"][36][8] = 0
    state["items"][37][10] = pack(6, 1, 4)
    state["times"][37][10] = 0


if __name__ == "__main__":
    edit_state(sys.argv[1], timed)
