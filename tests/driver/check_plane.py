#!/usr/bin/env python3
"""Checks of the plane run (plane_runs.sh): level 37 started with the plane start item, whose
stock goes from 3 to 2. After the goal popup the plane (a small drop under a white paper
plane) stands at (0, 6), where a plain drop was, and on no other cell; 1.3 s after the swap
that matches it, it has left its cell and its trail crosses the gap between the two boards."""
import sys

from driver_png import count, differing, load, report
from driver_state import read_store

PLANE_CELL = (0, 6)
ROWS = (0, 1, 2, 3, 5, 6, 7, 8)  # row 4 is the gap; column 0 lies under the left panel
GAP = (190, 326, 1090, 394)  # image box of the empty row between the boards


def cell_box(r, c, inset=8):
    """Image box of level 37's cell (r, c), row 0 at the top."""
    x, y = 224 + 75.6 * c, 57 + 75.6 * r
    return int(x - 37 + inset), int(y - 37 + inset), int(x + 37 - inset), int(y + 37 - inset)


def white(shot, box):
    return count(shot, box, lambda p: min(p) > 225)


def main(settings_txt, log_path, goal, plane, flight):
    problems = []
    stored = read_store(settings_txt)
    print("stored: %s" % stored)
    if stored.get("booster1") != "2":
        problems.append("the plane's stock is not 2 after one was taken into the level")
    with open(log_path) as f:
        if "sendLevelLog(II)V 37 0" not in f.read():
            problems.append("the log lacks level 37's start")

    g, p, m = load(goal), load(plane), load(flight)
    before = white(g, cell_box(*PLANE_CELL))
    marked = [(r, c) for r in ROWS for c in range(1, 12) if white(p, cell_box(r, c)) >= 20]
    print("white plane pixels at %s under the goal popup: %d; cells showing a plane after it: %s"
          % (PLANE_CELL, before, marked))
    if before:
        problems.append("a plane already stands at %s under the goal popup" % (PLANE_CELL,))
    if marked != [PLANE_CELL]:
        problems.append("not one plane at %s after the goal popup: %s" % (PLANE_CELL, marked))
    left = white(m, cell_box(*PLANE_CELL))
    trail = differing(p, m, GAP, 2, 40)[0]
    print("mid-flight: %d plane pixels left at %s, %d gap samples changed" % (left, PLANE_CELL, trail))
    if left:
        problems.append("the plane is still on its cell 1.3 s after the swap")
    if trail < 30:
        problems.append("no plane flying across the gap between the boards")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
