#!/usr/bin/env python3
"""Checks of the Rainbow run (rainbow_runs.sh): level 41 started from the island, the
striped red swapped onto the Rainbow; mid-beam and after, the board differs from before."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_level import load, pixel  # noqa: E402

BOARD = (186, 20, 1094, 700)  # image box of level 41's twelve-column board


def changed(a, b, box):
    x0, y0, x1, y1 = box
    n = sum(1 for y in range(y0, y1, 4) for x in range(x0, x1, 4)
            if max(abs(i - j) for i, j in zip(pixel(a, x, y), pixel(b, x, y))) > 40)
    return n, len(range(y0, y1, 4)) * len(range(x0, x1, 4))


def main(log_path, before, beam, after):
    problems = []
    with open(log_path) as f:
        log = f.read()
    if "sendLevelLog(II)V 41 0" not in log:
        problems.append("the log lacks level 41's start")
    a, m, z = load(before), load(beam), load(after)
    x0, y0, x1, y1 = BOARD
    white = [sum(1 for y in range(y0, y1, 4) for x in range(x0, x1, 4) if min(pixel(s, x, y)) > 235)
             for s in (a, m)]
    print("near-white board samples before %d, mid-beam %d" % tuple(white))
    if white[1] < 4 * white[0] + 500:
        problems.append("no beam drawn across the board mid-beam")
    for name, shot, least in (("mid-beam", m, 0.2), ("after", z, 0.4)):
        n, total = changed(a, shot, BOARD)
        print("%s: %d of %d board samples changed" % (name, n, total))
        if n < least * total:
            problems.append("the board %s differs from before the swap in only %d samples" % (name, n))
    for p in problems:
        print("problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
