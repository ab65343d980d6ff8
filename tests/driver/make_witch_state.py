#!/usr/bin/env python3
"""Turns a saved board into the witch fixture: the witch at level 1 (life 10) on the centre
of region 2, and level-1 magic balls on region 1's cells (40, 7), (39, 7) and (38, 7).
Usage: make_witch_state.py STATE_JSON MAP_TXT"""
import json
import sys

from driver_state import edit_state, pack

BALL = 10


def cell_pos(r, c):
    # 130 x 78 cells, odd rows half a cell to the right, row 0 at the top of the 1955 board.
    return 130 * (c + (1 if r & 1 else 0.5)), 1955 - (100 + 78 * (r + 1) / 2)


def region_centre(island, region):
    pts = [cell_pos(r, c) for r, row in enumerate(island["map"]) for c, n in enumerate(row)
           if n & 1 and (n >> 8) & 0xFF == region]
    return sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)


def main(path, map_path):
    with open(map_path) as f:
        island = json.load(f)
    x, y = region_centre(island, 2)

    def witch(state):
        state["wtlevel"], state["wtlife"] = 1, 10
        state["wtposx"], state["wtposy"] = x, y
        for r, c in [(40, 7), (39, 7), (38, 7)]:
            state["items"][r][c] = pack(BALL, 0, 1)
            state["times"][r][c] = 0

    edit_state(path, witch)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
