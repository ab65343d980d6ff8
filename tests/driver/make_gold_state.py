#!/usr/bin/env python3
"""Turns a saved board into the gold fixture: a level-4 gold item (27 gold) on (40, 8) of
open region 1, where the template has none.
Usage: make_gold_state.py STATE_JSON"""
import sys

from driver_state import edit_state, pack

GOLD, LEVEL = 9, 4


def gold(state):
    state["items"][40][8] = pack(GOLD, 0, LEVEL)


if __name__ == "__main__":
    edit_state(sys.argv[1], gold)
