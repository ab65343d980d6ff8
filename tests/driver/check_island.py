#!/usr/bin/env python3
"""Checks of the island runs (island_runs.sh): the pan moved the camera, the second run saved
the same board as the first but for its time, and the first screenshot shows ground, shore
and clouds, with light moving on the sea."""
import sys

import driver_png
from driver_state import load_state

SEA = (29, 136, 204)
GLINT = (0.10 * 255, 0.13 * 255, 0.16 * 255)


def main(unpanned, first, second, shot):
    problems = []
    a, b, c = load_state(unpanned), load_state(first), load_state(second)
    if (a["posx"], a["posy"]) == (b["posx"], b["posy"]):
        problems.append("the pan did not move the saved camera")
    if c["lasttime"] <= b["lasttime"]:
        problems.append("the second run did not save later than the first")
    for d in (b, c):
        d.pop("lasttime")
    if b != c:
        keys = [k for k in b if b[k] != c.get(k)]
        problems.append("the second run's state.json differs from the first's in %s" % keys)

    w, h, bpp, rows = driver_png.load(shot)
    sea = glint = white = green = 0
    for line in rows[::4]:
        for x in range(0, w, 4):
            r, g, bl = line[x * bpp], line[x * bpp + 1], line[x * bpp + 2]
            if (r, g, bl) == SEA:
                sea += 1
            elif r > SEA[0] + 2:
                k = (r - SEA[0]) / GLINT[0]
                if k <= 1.05 and abs(g - SEA[1] - k * GLINT[1]) < 4 and abs(bl - SEA[2] - k * GLINT[2]) < 4:
                    glint += 1
            if r > 235 and g > 235 and bl > 235:
                white += 1
            if g > r + 30 and g > bl + 30:
                green += 1
    total = len(rows[::4]) * len(range(0, w, 4))
    print("samples %d: sea %d, lit sea %d, cloud white %d, green ground %d" %
          (total, sea, glint, white, green))
    if sea + glint < total // 50:
        problems.append("little open sea")
    if glint == 0:
        problems.append("no light on the sea")
    if white < total // 50:
        problems.append("no clouds")
    if green < total // 20:
        problems.append("little ground")
    return driver_png.report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
