#!/usr/bin/env python3
"""Turns a saved board into the castle fixture: chain 1's grey castle with its master on
(34, 9), three built level-5 houses on (38, 4), (39, 4) and (40, 4) that merge into its
piece, and two built level-4 houses on (36, 5) and (37, 5) to feed it.
Usage: make_castle_state.py STATE_JSON"""
import sys

from driver_state import edit_state, pack

HOUSE = 5
PART_EXTRA = 253
BUILT = {5: 181, 4: 61}  # past the build time of that level


def castle(state):
    items, times = state["items"], state["times"]
    # The master on an even row: its parts are down-left, down-right and two rows down.
    for k, (r, c) in enumerate([(34, 9), (35, 8), (35, 9), (36, 9)]):
        items[r][c] = pack(HOUSE, 1, 6, PART_EXTRA + k - 1 if k else 0)
        times[r][c] = 0
    for (r, c), level in [((38, 4), 5), ((39, 4), 5), ((40, 4), 5), ((36, 5), 4), ((37, 5), 4)]:
        items[r][c] = pack(HOUSE, 1, level)
        times[r][c] = BUILT[level]


if __name__ == "__main__":
    edit_state(sys.argv[1], castle)
