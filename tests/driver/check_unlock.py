#!/usr/bin/env python3
"""Checks of the unlock run (island_unlock_runs.sh): region 1's three chain-1 keys became the
top key, which flew to the cage at (40, 9); the chain-1 animal stands there, its keys are
gone, and the screenshots show the flight and then the freed animal where the camera
brought the cage."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "content"))
import png2ppm  # noqa: E402

ANIMAL, KEY, CAGE = 1, 3, 4
# Where the camera, centred on the cage's cell, draws the animal (image rows top down).
ANIMAL_BOX = (595, 370, 690, 460)
BODY = (233, 161, 59)  # the chain-1 animal's body colour


def kind(state, r, c):
    n = state["items"][r][c]
    return n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF


def load(path):
    with open(path, "rb") as f:
        return png2ppm.decode(f.read())


def body_pixels(shot):
    w, h, bpp, rows = shot
    x0, y0, x1, y1 = ANIMAL_BOX
    n = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            p = rows[y][x * bpp:x * bpp + 3]
            if abs(p[0] - BODY[0]) < 40 and abs(p[1] - BODY[1]) < 40 and abs(p[2] - BODY[2]) < 50:
                n += 1
    return n


def differing(a, b):
    w, h, bpp, r1 = a
    _, _, _, r2 = b
    n = 0
    for y in range(0, h, 4):
        for x in range(0, w, 4):
            p = r1[y][x * bpp:x * bpp + 3]
            q = r2[y][x * bpp:x * bpp + 3]
            if max(abs(int(i) - int(j)) for i, j in zip(p, q)) > 48:
                n += 1
    return n, (w // 4) * (h // 4)


def main(state_path, merged, flying, freed):
    problems = []
    with open(state_path) as f:
        s = json.load(f)
    if kind(s, 40, 9) != (ANIMAL, 1, 0):
        problems.append("no chain-1 animal on the cage's cell (40, 9): %s" % (kind(s, 40, 9),))
    for r in range(len(s["items"])):
        for c in range(len(s["items"][r])):
            t, i, _ = kind(s, r, c)
            if t in (KEY, CAGE) and i == 1:
                problems.append("a chain-1 %s is left at (%d, %d)" % ("key" if t == KEY else "cage", r, c))
    if s.get("animal") != 1:
        problems.append("the board's animal is %s, not 1" % s.get("animal"))
    shots = {n: load(p) for n, p in (("merged", merged), ("flying", flying), ("freed", freed))}
    bodies = {n: body_pixels(shot) for n, shot in shots.items()}
    print("animal body pixels: %s" % bodies)
    if bodies["freed"] < 4000:
        problems.append("no animal drawn where the cage stood (%d body pixels)" % bodies["freed"])
    if bodies["flying"] > 2500:
        problems.append("the animal stands there while the key still flies")
    for a, b in (("merged", "flying"), ("flying", "freed")):
        n, total = differing(shots[a], shots[b])
        print("%s -> %s: %d of %d samples differ" % (a, b, n, total))
        if n < total // 20:
            problems.append("%s and %s show the same picture" % (a, b))
    for p in problems:
        print("problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
