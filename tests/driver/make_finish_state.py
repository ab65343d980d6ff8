#!/usr/bin/env python3
"""Turns a saved board into the finish-now fixture: regions 1 and 2 unlocked and a level-4
house of chain 1 on (36, 8) one second into its 60 s build.
Usage: make_finish_state.py STATE_JSON"""
import sys

from driver_state import edit_state, pack


def finish(state):
    state["unlocked"] = [1, 2]
    state["items"][36][8] = pack(5, 1, 4)
    state["times"][36][8] = 1


if __name__ == "__main__":
    edit_state(sys.argv[1], finish)
