#!/usr/bin/env python3
"""Checks of level 63's shots (layers_runs.sh offscreen): after each scripted move the jelly
block (rows 2 to 4, columns 4 to 6) loses cells one by one as their last layers go, and the
target bar's jelly count changes on exactly the shots where a jelly cell went."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver_png import load, pixel, report  # noqa: E402

JELLY = [(r, c) for r in range(2, 5) for c in range(4, 7)]
COUNT_BOX = (50, 440, 110, 472)  # image box of the jelly target's count


def centre(r, c):
    """Image point of cell (r, c) of the twelve-column board."""
    return int(224 + 75.6 * c), int(57 + 75.6 * r)


def cleared(shot, r, c):
    """Whether the strip along the cell's left edge shows the blue board, not pink jelly."""
    x, y = centre(r, c)
    strip = [pixel(shot, x - 33, yy) for yy in range(y - 30, y + 30, 3)]
    red = sum(p[0] for p in strip) / len(strip)
    blue = sum(p[2] for p in strip) / len(strip)
    return blue > red + 20


def changed(a, b, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if max(abs(i - j) for i, j in zip(pixel(a, x, y), pixel(b, x, y))) > 60)


def main(*paths):
    shots = [load(p) for p in paths]
    problems = []
    gone = [sum(cleared(s, r, c) for r, c in JELLY) for s in shots]
    print("jelly cells cleared after each move:", gone)
    if gone[0] != 0:
        problems.append("%d jelly cells show no jelly before the first move" % gone[0])
    if any(b < a for a, b in zip(gone, gone[1:])):
        problems.append("a cleared jelly cell came back")
    if gone[-1] - gone[0] < 2:
        problems.append("fewer than two jelly cells went")
    for i in range(1, len(shots)):
        n = changed(shots[i - 1], shots[i], COUNT_BOX)
        went = gone[i] > gone[i - 1]
        print("move %d: %d count pixels changed, jelly cells went: %s" % (i, n, went))
        if went and n < 40:
            problems.append("move %d cleared jelly but the target count stayed" % i)
        if not went and n >= 40:
            problems.append("move %d changed the jelly count without clearing a jelly cell" % i)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
